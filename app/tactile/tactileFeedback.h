// The command channel to the finger-tracking controller: turns each feedback
// vector of the scene canvas into one "tfb" command datagram and sends it over
// UDP, together with the global strength chosen in the side panel.
#ifndef TACTILEFEEDBACK_H
#define TACTILEFEEDBACK_H

#include <QObject>
#include <QPair>
#include <QString>
#include <QVector>

#include <cstdint>

struct sk_socket;

class tactileFeedback : public QObject
{
    Q_OBJECT

public:
    // The controller listens on this port.
    static const quint16 defaultControllerPort = 50110;

    // `port` is the controller's port; only tests point it elsewhere.
    explicit tactileFeedback(quint16 port = defaultControllerPort);
    ~tactileFeedback() override;

    bool getInit() const;
    // Commands sent since construction, for the live diagnostics.
    quint64 getSentCount() const;
    void initTFBConnection();
    void endTFBConnection();

signals:
    // Every non-empty feedback vector that reached the sender, with the
    // global strength it went out with, and whether the command was sent
    // (false while the channel is closed or when the send failed).
    void feedbackHandled(QVector<QPair<QPair<unsigned long, int>, double> > fbVector, double strength, bool sent);

public slots:
    void getControllerIp(QString controllerIp);
    void receiveFeedback(QVector<QPair<QPair<unsigned long, int>, double> > fbVector);
    void endTFB();
    void set_strength(double strength);

private:
    QByteArray command(const QVector<QPair<QPair<unsigned long, int>, double> >& fbVector) const;

    sk_socket* socketNode = nullptr;
    quint16 controllerPort;
    QString controllerIp;
    quint16 socketFlags;
    bool init = false;
    double strength = 0.8;
    // The address controllerIp resolved to when the channel was opened.
    uint32_t controllerAddress = 0;
    bool sendErrorShown = false;
    quint64 sentCount = 0;
};

#endif // TACTILEFEEDBACK_H
