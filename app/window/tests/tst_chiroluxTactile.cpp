// Tactile feedback through the main window: a controller stand-in listens on
// 127.0.0.1, the user goes online with tactile feedback on, and the commands
// the canvas's feedback causes arrive with the side panel's strength; a finger
// tip sunk into the virtual object causes them; Go Offline and switching
// tactile feedback off end them.

#include "clxGLCanvas.h"
#include "clxWindow.h"
#include "hxGLCanvas.h"
#include "hxNVTestServer.h"
#include "hxNorva.h"
#include "testFeedback.h"
#include "testWindow.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDoubleSpinBox>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QTest>
#include <QUdpSocket>

#include <memory>

namespace {

// Hand 0 at the room origin, where the virtual object demo puts its 50 mm
// box, with the tip of finger 1 (radius 8) on the box's z axis at `tipZ` and
// the other tips far from the box.
QByteArray trackingFrame(quint32 frame, double tipZ)
{
    hxNVTestServer::Hand hand;
    hand.id = 0;
    hand.fingers.resize(5);
    for (int i = 0; i < 5; ++i)
        hand.fingers[i].tipPosition = hxVector(100.0 * (i - 1), 200.0, 0.0);
    hand.fingers[1].tipPosition = hxVector(0.0, 0.0, tipZ);
    return hxNVTestServer::datagram(frame, {hand});
}

// The text of a command as the controller receives it, zero byte included.
QByteArray command(const char* text)
{
    return QByteArray(text, int(qstrlen(text)) + 1);
}

} // namespace

class chiroluxTactileTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { hxGLCanvas::setDefaultFormat(); }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void feedbackReachesTheControllerWithTheStrength();
    void channelEnds_data();
    void channelEnds();
    void fingerTipInTheVirtualObjectDrivesTheController();

private:
    template <typename T>
    T* child(const QString& name) const { return namedChild<T>(window.get(), name); }
    void sendFeedback(const FeedbackVector& vector);
    QByteArray nextCommand();
    bool nothingArrives();
    QByteArray commandWhileTracking(double tipZ);

    std::unique_ptr<QUdpSocket> controller;
    std::unique_ptr<hxNVTestServer> server;
    std::unique_ptr<clxWindow> window;
    quint32 frame = 0;
};

void chiroluxTactileTest::initTestCase()
{
    Q_INIT_RESOURCE(images);
}

void chiroluxTactileTest::init()
{
    QVERIFY(useFreshTestSettings());
    controller.reset(new QUdpSocket);
    QVERIFY(controller->bind(QHostAddress(QHostAddress::LocalHost), 0));
    server.reset(new hxNVTestServer);
    window.reset(new clxWindow(nullptr, controller->localPort()));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void chiroluxTactileTest::cleanup()
{
    server.reset();
    window.reset();
    controller.reset();
}

// As the canvas reports changed finger strengths from its update tick.
void chiroluxTactileTest::sendFeedback(const FeedbackVector& vector)
{
    emit child<clxGLCanvas>("canvas")->feedback(vector);
}

QByteArray chiroluxTactileTest::nextCommand()
{
    if (!controller->hasPendingDatagrams() && !controller->waitForReadyRead(2000))
        return QByteArray();
    return controller->receiveDatagram().data();
}

// The sender sends within the emitting call, so a command would already wait.
bool chiroluxTactileTest::nothingArrives()
{
    return !controller->hasPendingDatagrams() && !controller->waitForReadyRead(200);
}

// Sends frames with the tip of finger 1 at `tipZ` at the tracking rate while
// the event loop runs the viewer, until a command arrives (or 3 s pass).
QByteArray chiroluxTactileTest::commandWhileTracking(double tipZ)
{
    const QDeadlineTimer deadline(3000);
    while (!controller->hasPendingDatagrams() && !deadline.hasExpired()) {
        server->send(trackingFrame(++frame, tipZ));
        QTest::qWait(10);
    }
    return controller->hasPendingDatagrams() ? controller->receiveDatagram().data() : QByteArray();
}

void chiroluxTactileTest::feedbackReachesTheControllerWithTheStrength()
{
    sendFeedback(vectorOf({{0, 1, 0.5}}));
    QVERIFY(nothingArrives());

    server->setTactileFeedback(true);
    QVERIFY(server->goOnline());
    QDoubleSpinBox* strength = child<QDoubleSpinBox>("tfbStrengthSpinBox");
    QVERIFY(strength->isEnabled());
    QCOMPARE(strength->value(), 0.8);

    sendFeedback(vectorOf({{0, 1, 0.37}, {0, 2, 0.0}}));
    QCOMPARE(nextCommand(), command("tfb 2 [0 1 0.37 0.8] [0 2 0 0.8]"));

    strength->setValue(0.3);
    sendFeedback(vectorOf({{4, 0, 1.0}}));
    QCOMPARE(nextCommand(), command("tfb 1 [4 0 1 0.3]"));
    QVERIFY(nothingArrives());
}

void chiroluxTactileTest::channelEnds_data()
{
    QTest::addColumn<QString>("how");

    QTest::newRow("Go Offline button") << "goOfflineButton";
    QTest::newRow("Go offline action") << "goOfflineAct";
    QTest::newRow("tactile feedback switched off at the dialog") << "switchedOff";
}

void chiroluxTactileTest::channelEnds()
{
    QFETCH(QString, how);

    server->setTactileFeedback(true);
    QVERIFY(server->goOnline());
    sendFeedback(vectorOf({{0, 1, 0.2}}));
    QCOMPARE(nextCommand(), command("tfb 1 [0 1 0.2 0.8]"));

    if (how == "goOfflineButton") {
        QTest::mouseClick(child<QPushButton>(how), Qt::LeftButton);
    } else if (how == "goOfflineAct") {
        child<QAction>(how)->trigger();
    } else {
        // Going offline by other means than Go Offline (a failed poll, Cancel
        // in the progress dialog) leaves the channel open ...
        server->norva()->disconnect();
        sendFeedback(vectorOf({{0, 1, 0.3}}));
        QCOMPARE(nextCommand(), command("tfb 1 [0 1 0.3 0.8]"));
        // ... until the user accepts the dialog with tactile feedback off.
        server->setTactileFeedback(false);
        QVERIFY(server->goOnline());
        QVERIFY(!child<QDoubleSpinBox>("tfbStrengthSpinBox")->isEnabled());
    }
    sendFeedback(vectorOf({{0, 1, 0.0}}));
    QVERIFY(nothingArrives());
}

void chiroluxTactileTest::fingerTipInTheVirtualObjectDrivesTheController()
{
    server->setTactileFeedback(true);
    QVERIFY(server->goOnline(trackingFrame(++frame, 100.0)));
    child<QAction>("virtualObjectAct")->trigger();

    // The whole tip inside, then its centre on the box's face (0.636 of its
    // volume inside), then lifted out.
    QCOMPARE(commandWhileTracking(0.0), command("tfb 1 [0 1 1 0.8]"));
    QCOMPARE(commandWhileTracking(25.0), command("tfb 1 [0 1 0.64 0.8]"));
    child<QDoubleSpinBox>("tfbStrengthSpinBox")->setValue(0.5);
    QCOMPARE(commandWhileTracking(100.0), command("tfb 1 [0 1 0 0.5]"));
    QCOMPARE(commandWhileTracking(0.0), command("tfb 1 [0 1 1 0.5]"));

    // Offline, the lift that would end the touch sends nothing.
    QTest::mouseClick(child<QPushButton>("goOfflineButton"), Qt::LeftButton);
    QVERIFY(commandWhileTracking(100.0).isEmpty());
}

QTEST_MAIN(chiroluxTactileTest)
#include "tst_chiroluxTactile.moc"
