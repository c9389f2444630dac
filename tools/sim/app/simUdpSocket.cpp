/*
 * Wraps one IPv4 datagram socket descriptor. openTo resolves a host and creates a socket for
 * sending, and bind creates one and binds it for receiving. sendTo and receive move whole
 * datagrams and retry when a signal interrupts the call. Each failure fills `error` with a
 * sentence built from strerror or gai_strerror, and the destructor closes any descriptor still
 * open.
 */
#include "simUdpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

simUdpSocket::~simUdpSocket()
{
    if (m_descriptor >= 0)
        close(m_descriptor);
}

bool simUdpSocket::open(QString* error)
{
    m_descriptor = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_descriptor < 0) {
        *error = QStringLiteral("cannot create a UDP socket: %1").arg(systemError());
        return false;
    }
    return true;
}

bool simUdpSocket::openTo(const QString& host, quint16 port, sockaddr_in* destination, QString* error)
{
    // Resolving first means a host that cannot be resolved leaves no socket open.
    return resolve(host, port, destination, error) && open(error);
}

bool simUdpSocket::bind(quint32 address, quint16 port, QString* error)
{
    if (!open(error))
        return false;
    // Receive buffers large enough for bursts of datagrams at high rates.
    const int size = 1 << 20;
    // The system may grant a smaller buffer than asked; binding goes on either way.
    setsockopt(m_descriptor, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(address);
    local.sin_port = htons(port);
    if (::bind(m_descriptor, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &local.sin_addr, text, sizeof text);
        if (errno == EADDRINUSE)
            *error = QStringLiteral("UDP port %1 is already in use on %2").arg(port).arg(QLatin1String(text));
        else
            *error = QStringLiteral("cannot listen on UDP %1:%2: %3").arg(QLatin1String(text)).arg(port).arg(systemError());
        // Closing on failure leaves descriptor() at -1 rather than pointing at an unbound socket.
        close(m_descriptor);
        m_descriptor = -1;
        return false;
    }
    return true;
}

quint16 simUdpSocket::localPort() const
{
    sockaddr_in local = {};
    socklen_t size = sizeof local;
    // Returns 0 when the name cannot be read, for example when no socket is open.
    if (getsockname(m_descriptor, reinterpret_cast<sockaddr*>(&local), &size) != 0)
        return 0;
    return ntohs(local.sin_port);
}

bool simUdpSocket::sendTo(const sockaddr_in& to, const QByteArray& datagram, QString* error)
{
    for (;;) {
        const ssize_t sent = sendto(m_descriptor, datagram.constData(), size_t(datagram.size()), 0,
                                    reinterpret_cast<const sockaddr*>(&to), sizeof to);
        // A send shorter than the datagram is reported as cut short; the rest is never sent
        // separately.
        if (sent == ssize_t(datagram.size()))
            return true;
        if (sent < 0 && errno == EINTR)
            continue;
        *error = sent < 0 ? QStringLiteral("cannot send: %1").arg(systemError())
                          : QStringLiteral("cannot send: datagram cut short");
        return false;
    }
}

bool simUdpSocket::receive(QByteArray* datagram, QString* sender, QString* error)
{
    // Room for the largest UDP payload.
    datagram->resize(65536);
    sockaddr_in from = {};
    socklen_t size = sizeof from;
    ssize_t received;
    // The socket is blocking, so the caller waits for it to become readable first, as record does
    // through simStopSignal.
    do {
        received = recvfrom(m_descriptor, datagram->data(), size_t(datagram->size()), 0,
                            reinterpret_cast<sockaddr*>(&from), &size);
    } while (received < 0 && errno == EINTR);
    if (received < 0) {
        *error = QStringLiteral("cannot receive: %1").arg(systemError());
        datagram->clear();
        return false;
    }
    // A zero-length datagram leaves the array empty and still counts as success.
    datagram->resize(int(received));
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
    *sender = QStringLiteral("%1:%2").arg(QLatin1String(text)).arg(ntohs(from.sin_port));
    return true;
}

bool simUdpSocket::resolve(const QString& host, quint16 port, sockaddr_in* address, QString* error)
{
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const int result = getaddrinfo(host.toLocal8Bit().constData(), nullptr, &hints, &found);
    if (result != 0 || !found) {
        *error = QStringLiteral("cannot resolve host \"%1\": %2").arg(host, QString::fromLocal8Bit(gai_strerror(result)));
        return false;
    }
    *address = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    address->sin_port = htons(port);
    freeaddrinfo(found);
    return true;
}
