// A plain IPv4 UDP socket for the simulator's commands: waits on it go
// through simStopSignal, so that Ctrl-C ends any of them at once, and every
// failure comes back as a sentence for the user.
#ifndef SIMUDPSOCKET_H
#define SIMUDPSOCKET_H

#include <QByteArray>
#include <QString>

#include <netinet/in.h>

class simUdpSocket
{
public:
    simUdpSocket() = default;
    ~simUdpSocket();
    simUdpSocket(const simUdpSocket&) = delete;
    simUdpSocket& operator=(const simUdpSocket&) = delete;

    // An unbound socket for sending to `host` (dotted IPv4 address or host
    // name; IPv4 only, like the viewer) at `port`; the system picks the local
    // port.
    bool openTo(const QString& host, quint16 port, sockaddr_in* destination, QString* error);
    // Binds to `address` (host byte order, INADDR_ANY for every interface)
    // and `port`; port 0 lets the system pick one (see localPort()).
    bool bind(quint32 address, quint16 port, QString* error);

    int descriptor() const { return m_descriptor; }
    quint16 localPort() const;

    bool sendTo(const sockaddr_in& to, const QByteArray& datagram, QString* error);
    // Reads the datagram waiting on the socket, with its sender as
    // "address:port".
    bool receive(QByteArray* datagram, QString* sender, QString* error);

private:
    bool open(QString* error);
    static bool resolve(const QString& host, quint16 port, sockaddr_in* address, QString* error);

    int m_descriptor = -1;
};

#endif // SIMUDPSOCKET_H
