// The command channel to the finger-tracking controller: turns each feedback
// vector of the scene canvas into one "tfb" command datagram and sends it over
// UDP, together with the global strength chosen in the side panel. A
// controller given by host name is looked up outside the GUI thread; dotted
// addresses need no look-up. Until the look-up answers, the controller in use
// before keeps its address, so that the zeros that stop its actuators still
// reach it when the look-up fails or the channel closes meanwhile.
//
// Threads: the sender lives in the thread that sends, in the viewer the
// tracking loop's, so that a command leaves within the wake-up that decoded
// its frame. Every member, slot and signal belongs to that thread, except
// getInit(), getSentCount() and failureAnswered(), which any thread may call.
// Qt runs the host look-up in a thread of its own and delivers its answer to
// this object as a queued call. A failure is not shown here but announced
// with failure(), for the GUI thread to show; no further failure is announced
// until failureAnswered().
#ifndef TACTILEFEEDBACK_H
#define TACTILEFEEDBACK_H

#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVector>

#include <atomic>
#include <cstdint>

class QHostInfo;
struct sk_socket;

class tactileFeedback : public QObject
{
    Q_OBJECT

public:
    // The controller listens on this port.
    static const quint16 defaultControllerPort = 50110;

    // What a controller address names: dotted IPv4 text converts at once, a
    // host name must be looked up, and anything else names no controller.
    enum AddressKind { NoAddress, DottedAddress, HostName };
    static AddressKind addressKind(const QString& text);

    // `port` is the controller's port; only tests point it elsewhere.
    explicit tactileFeedback(quint16 port = defaultControllerPort);
    ~tactileFeedback() override;

    bool getInit() const;
    // Commands sent since construction, for the live diagnostics.
    quint64 getSentCount() const;
    void initTFBConnection();
    void endTFBConnection();

signals:
    // The channel is about to close and is still open: the commands that
    // stop the actuators can still go out.
    void aboutToEnd();
    // Every non-empty feedback vector that reached the sender, with the
    // global strength it went out with, and whether the command was sent
    // (false while the channel is closed or when the send failed).
    void feedbackHandled(QVector<QPair<QPair<unsigned long, int>, double> > fbVector, double strength, bool sent);
    // The fingers of a command that the open channel failed to send: the
    // controller was not told them, and whoever keeps what it was told must
    // tell them again.
    void sendFailed(QVector<QPair<QPair<unsigned long, int>, double> > fbVector);
    // The channel could not be opened or closed, or a command not sent: a
    // box with this title and text, critical or for information.
    void failure(QString title, QString text, bool critical);

public slots:
    void getControllerIp(QString controllerIp);
    void receiveFeedback(QVector<QPair<QPair<unsigned long, int>, double> > fbVector);
    void endTFB();
    void set_strength(double strength);
    // The failure announced last has been shown and answered.
    void failureAnswered();

protected:
    // Starts the look-up of a host name; its answer goes to lookedUp() with
    // the same number, in this object's thread. Tests answer it themselves.
    virtual void lookUp(const QString& name, quint64 number);
    void lookedUp(quint64 number, const QHostInfo& info);

private:
    QByteArray command(const QVector<QPair<QPair<unsigned long, int>, double> >& fbVector) const;
    void addressLookedUp(const QHostInfo& info);
    void openTo(uint32_t address);
    void failToOpen();
    void cancelLookup();
    // Sends what waited for the look-up, or announces it as not sent.
    void releaseHeld(bool send);
    // The zeros that waited for the look-up go to the controller still in
    // use; the other strengths keep waiting.
    void sendHeldZeros();
    void announceFailure(const QString& title, const QString& text, bool critical);

    sk_socket* socketNode = nullptr;
    quint16 controllerPort;
    QString controllerIp;
    quint16 socketFlags;
    std::atomic<bool> init{false};
    double strength = 0.8;
    // The address controllerIp resolved to when the channel was opened.
    uint32_t controllerAddress = 0;
    // While controllerIp is being looked up, commands wait for its address:
    // the newest strength of each finger (hand ID, finger index) is held.
    // The channel stays open to the address before until the answer comes,
    // so that a zero held meanwhile can still reach that controller.
    // Each look-up gets a number; an answer to an earlier one is ignored.
    bool lookingUp = false;
    quint64 lookupNumber = 0;
    QMap<QPair<unsigned long, int>, double> held;
    std::atomic<bool> failureUnanswered{false};
    std::atomic<quint64> sentCount{0};
};

#endif // TACTILEFEEDBACK_H
