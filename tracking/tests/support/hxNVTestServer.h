// Test stand-in for the tracking server: takes the tracking facade online on
// a free port and feeds it measurement datagrams from a UDP socket on
// 127.0.0.1, so that tests of everything that reads hxNorva (hand model,
// scene canvas, main window) run against real decoded frames.
//
//     hxNVTestServer server;
//     QVERIFY(server.goOnline());
//     hxNVTestServer::Hand hand;
//     hand.id = 3;
//     hand.fingers.resize(5);
//     QVERIFY(server.feed(hxNVTestServer::datagram(1, {hand})));
//     QVERIFY(hxNorva::getInstance()->isHandVisible(3));
//     server.goOffline();                       // the destructor does it too
//
// It needs a QApplication and drives only the facade singleton
// (hxNorva::getInstance()), so it works the same with or without a main
// window: a window wired to the facade sees connected(), updated() and
// disconnected() as it would with a real server.
//
// goOnline() goes through the facade's connection dialog: it sets the data
// port, unchecks tactile feedback (unless setTactileFeedback(true) asked for
// it, with the controller at 127.0.0.1) and presses OK while
// showConnectionDialog() runs it modally, so tfb_enable (and IpForTFB) are
// emitted as after a user's OK. It then sends the first frame and waits for
// connected().
//
// feed() sends one datagram and runs one poll of the facade itself, so the
// records are decoded and updated() has been emitted when it returns true.
// Mind the facade's poll loop: while Online, the event loop polls whenever a
// datagram waits, and a second without any clears the records (as in the
// program when the server falls silent). Query right after feed(), or call
// hxNorva::pauseUpdate() before running the event loop for longer
// (QTest::qWait, QSignalSpy::wait) when the fed frame must stay.
//
// Datagram text may be written by hand; the builders below format hands with
// all their fields, rotations column by column as the server sends them.
#ifndef HXNVTESTSERVER_H
#define HXNVTESTSERVER_H

#include "hxMatrix.h"
#include "hxVector.h"

#include <QByteArray>
#include <QObject>
#include <QUdpSocket>
#include <QVector>

class hxNVMessageDialog;
class hxNorva;

class hxNVTestServer : public QObject
{
    Q_OBJECT

public:
    struct Finger
    {
        hxVector tipPosition;
        hxMatrix tipRotation = hxMatrix::getIdentityMatrix();
        double tipRadius = 8.0;
        double outerLength = 20.0;
        double middleLength = 25.0;
        double innerLength = 40.0;
        double outerMiddleAngle = 0.0;
        double middleInnerAngle = 0.0;
    };

    struct Hand
    {
        unsigned long id = 1;
        double quality = 1.0;
        int side = 1; // 0 left, 1 right
        hxVector position;
        hxMatrix rotation = hxMatrix::getIdentityMatrix();
        QVector<Finger> fingers; // announced count = fingers.size()
    };

    // Picks a free data port; nothing is bound to it until goOnline().
    explicit hxNVTestServer(QObject* parent = nullptr);
    ~hxNVTestServer() override;

    quint16 dataPort() const;
    hxNorva* norva() const;

    // The tactile feedback setting that acceptConnectionDialog() enters; off
    // at construction. On, the controller address is always 127.0.0.1.
    void setTactileFeedback(bool on);

    // Sets dataPort() and the tactile feedback setting in the connection
    // dialog and presses OK while showConnectionDialog() runs it. Returns when the dialog
    // has closed: the facade is Connecting, or Offline after its init error
    // box (answer it with hxMessageBoxCatcher when a test expects it).
    void acceptConnectionDialog();
    // acceptConnectionDialog(), then sends firstFrame until connected() (at
    // most timeoutMs) and lets the progress dialog close. True when Online.
    bool goOnline(const QByteArray& firstFrame = datagram(0, {}), int timeoutMs = 5000);
    // Goes offline: disconnected() when the facade was Online; an attempt
    // still Connecting is cancelled (no message box).
    void goOffline();

    // Sends one datagram to the data port; true when it left whole.
    bool send(const QByteArray& datagram);
    // Sends one datagram and polls the facade once: true when it was decoded
    // (updated() has been emitted). Needs the facade Online.
    bool feed(const QByteArray& datagram);

    // The facade's progress dialog while it is on screen, else null.
    static hxNVMessageDialog* visibleProgressDialog();

    // "gl N [...]..." with every hand and finger.
    static QByteArray handLine(const QVector<Hand>& hands);
    // "fr <frame>", "ts <frame/100>" and the hand line.
    static QByteArray datagram(quint32 frame, const QVector<Hand>& hands);
    // "[r0 ... r8]": the 3x3 part of rotation, column by column.
    static QByteArray rotationBlock(const hxMatrix& rotation);
    static QByteArray vectorBlock(const hxVector& vector);

private:
    QUdpSocket m_socket;
    quint16 m_dataPort;
    bool m_tactileFeedback;
};

#endif // HXNVTESTSERVER_H
