// Tactile feedback through the main window: a controller stand-in listens on
// 127.0.0.1, the user goes online with tactile feedback on, and the commands
// the canvas's feedback causes arrive with the side panel's strength; a finger
// tip sunk into the virtual object causes them; Go Offline and switching
// tactile feedback off end them; and every way the demo ends tells the
// driven fingers 0 first.

#include "clxFeedbackRelay.h"
#include "clxGLCanvas.h"
#include "clxWindow.h"
#include "hxGLCanvas.h"
#include "hxMessageBoxCatcher.h"
#include "hxNVTestServer.h"
#include "hxNorva.h"
#include "testFeedback.h"
#include "testControllerWindow.h"
#include "testWindow.h"

#include <QAction>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDoubleSpinBox>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QTest>
#include <QUdpSocket>

#include <functional>
#include <memory>

namespace {

// Hand 0 at the room origin, where the virtual object demo puts its 50 mm
// box, with the tip of finger 1 (radius 8) on the box's z axis at `tipZ`,
// that of finger 3, when it touches too, 10 mm beside it, and the other tips
// far from the box.
QByteArray trackingFrame(quint32 frame, double tipZ, bool finger3Touches = false)
{
    hxNVTestServer::Hand hand;
    hand.id = 0;
    hand.fingers.resize(5);
    for (int i = 0; i < 5; ++i)
        hand.fingers[i].tipPosition = hxVector(100.0 * (i - 1), 200.0, 0.0);
    hand.fingers[1].tipPosition = hxVector(0.0, 0.0, tipZ);
    if (finger3Touches)
        hand.fingers[3].tipPosition = hxVector(10.0, 0.0, tipZ);
    return hxNVTestServer::datagram(frame, {hand});
}

// The text of a command as the controller receives it, zero byte included.
QByteArray command(const char* text)
{
    return QByteArray(text, int(qstrlen(text)) + 1);
}

} // namespace

class chiroluxTactileTest : public QObject, protected testControllerWindow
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
    void actuatorsStopWithTheDemo_data();
    void actuatorsStopWithTheDemo();
    void failedZeroIsToldAgainWithTheNextFrame();

private:
    template <typename T>
    T* child(const QString& name) const { return namedChild<T>(window.get(), name); }
    void sendFeedback(const FeedbackVector& vector);
    QByteArray nextCommand();
    bool nothingArrives();
    bool trackUntil(const std::function<bool()>& done, double tipZ, bool finger3Touches = false,
                    int timeoutMs = 3000);
    QByteArray commandWhileTracking(double tipZ, bool finger3Touches = false, int timeoutMs = 3000);

    quint32 frame = 0;
};

void chiroluxTactileTest::initTestCase()
{
    Q_INIT_RESOURCE(images);
}

void chiroluxTactileTest::init()
{
    QVERIFY(openWindow());
}

void chiroluxTactileTest::cleanup()
{
    closeWindow();
}

// As the canvas reports changed finger strengths from the tracking loop.
void chiroluxTactileTest::sendFeedback(const FeedbackVector& vector)
{
    clxGLCanvas* canvas = child<clxGLCanvas>("canvas");
    hxNorva::getInstance()->runInLoop([canvas, &vector] { emit canvas->feedback(vector); });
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

// Sends frames with the tip of finger 1 (and finger 3) at `tipZ` at the
// tracking rate while the event loop runs the viewer, until done (or the
// time-out passes).
bool chiroluxTactileTest::trackUntil(const std::function<bool()>& done, double tipZ, bool finger3Touches,
                                     int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired()) {
        server->send(trackingFrame(++frame, tipZ, finger3Touches));
        QTest::qWait(10);
    }
    return done();
}

// Tracks until a command arrives.
QByteArray chiroluxTactileTest::commandWhileTracking(double tipZ, bool finger3Touches, int timeoutMs)
{
    const bool arrived = trackUntil([this] { return controller->hasPendingDatagrams(); }, tipZ, finger3Touches,
                                    timeoutMs);
    return arrived ? controller->receiveDatagram().data() : QByteArray();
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

    // Going offline stops the actuator; the lift that follows sends nothing.
    QTest::mouseClick(child<QPushButton>("goOfflineButton"), Qt::LeftButton);
    QCOMPARE(nextCommand(), command("tfb 1 [0 1 0 0.5]"));
    QVERIFY(commandWhileTracking(100.0, false, 300).isEmpty());
}

void chiroluxTactileTest::actuatorsStopWithTheDemo_data()
{
    QTest::addColumn<QString>("how");

    QTest::newRow("Esc") << "Esc";
    QTest::newRow("Stop demo in the demo dialog") << "stopButton";
    QTest::newRow("another demo chosen in the selector") << "selector";
    QTest::newRow("Pause") << "pauseButton";
    QTest::newRow("Go Offline button") << "goOfflineButton";
    QTest::newRow("Go offline action") << "goOfflineAct";
    QTest::newRow("offline otherwise, then tactile feedback switched off") << "offlineSwitchedOff";
    QTest::newRow("tactile feedback switched off while online") << "switchedOff";
    QTest::newRow("window closed") << "close";
    QTest::newRow("window destroyed while online") << "destroy";
}

// Fingers 1 and 3 deep in the virtual object: however the demo ends, the
// controller's last command tells both 0, in the hand's finger order, and
// nothing follows while the hand stays in the object.
void chiroluxTactileTest::actuatorsStopWithTheDemo()
{
    QFETCH(QString, how);
    const QByteArray stop = command("tfb 2 [0 1 0 0.8] [0 3 0 0.8]");

    server->setTactileFeedback(true);
    QVERIFY(server->goOnline(trackingFrame(++frame, 100.0)));
    child<QAction>("virtualObjectAct")->trigger();
    QWidget* dialog = child<QWidget>("demoDialog");
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCOMPARE(commandWhileTracking(0.0, true), command("tfb 2 [0 1 1 0.8] [0 3 1 0.8]"));

    if (how == "Esc") {
        // Shortcuts act in the active window only.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), Qt::Key_Escape);
    } else if (how == "stopButton") {
        QPushButton* stopButton = nullptr;
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == QLatin1String("Stop demo"))
                stopButton = button;
        QVERIFY(stopButton);
        QTest::mouseClick(stopButton, Qt::LeftButton);
    } else if (how == "selector") {
        QComboBox* selector = nullptr;
        for (QComboBox* box : dialog->findChildren<QComboBox*>())
            if (box->itemText(0) == QLatin1String("No active demo"))
                selector = box;
        QVERIFY(selector);
        QTest::keyClick(selector, Qt::Key_Up);
        QCOMPARE(selector->currentText(), QStringLiteral("Mirror"));
    } else if (how == "pauseButton" || how == "goOfflineButton") {
        QTest::mouseClick(child<QPushButton>(how), Qt::LeftButton);
    } else if (how == "goOfflineAct") {
        child<QAction>(how)->trigger();
    } else if (how == "offlineSwitchedOff") {
        // Any way offline but Go Offline (here the facade's own) leaves the
        // channel open until the user switches tactile feedback off.
        server->norva()->disconnect();
        server->setTactileFeedback(false);
        QVERIFY(server->goOnline(trackingFrame(++frame, 0.0, true)));
    } else if (how == "switchedOff") {
        // As the facade announces a connection dialog closed with tactile
        // feedback off: the channel closes under a running demo.
        emit server->norva()->tfb_enable(false);
    } else if (how == "close") {
        QVERIFY(window->close());
    } else {
        window.reset();
        QCOMPARE(nextCommand(), stop);
        QVERIFY(nothingArrives());
        return;
    }
    QCOMPARE(nextCommand(), stop);
    QVERIFY(commandWhileTracking(0.0, true, 300).isEmpty());

    if (how == "pauseButton") {
        // After Resume the fingers drive the actuators again.
        QTest::mouseClick(child<QPushButton>("resumeButton"), Qt::LeftButton);
        QCOMPARE(commandWhileTracking(0.0, true), command("tfb 2 [0 1 1 0.8] [0 3 1 0.8]"));
    }
}

// No command can reach the controller: the 0 of the finger lifted from the
// object did not go out, and each frame tells it again until one does. The
// monitor and the feedback history learn of each try as not sent, and the
// user of the failure.
void chiroluxTactileTest::failedZeroIsToldAgainWithTheNextFrame()
{
    closeWindow();
    QVERIFY(openWindow(false));
    hxMessageBoxCatcher catcher;
    clxFeedbackRelay* relay = window->findChild<clxFeedbackRelay*>();
    QVERIFY(relay);
    bool driven = false;
    int zeros = 0;
    bool anySent = false;
    connect(relay, &clxFeedbackRelay::feedbackHandled, this, [&](const FeedbackVector& vector, double, bool sent) {
        anySent = anySent || sent;
        for (const auto& element : vector) {
            if (element.first == qMakePair(0UL, 1)) {
                driven = driven || element.second == 1.0;
                zeros += element.second == 0.0;
            }
        }
    });

    server->setTactileFeedback(true);
    QVERIFY(server->goOnline(trackingFrame(++frame, 100.0)));
    child<QAction>("virtualObjectAct")->trigger();
    QVERIFY(trackUntil([&driven] { return driven; }, 0.0));
    QVERIFY(trackUntil([&zeros] { return zeros >= 3; }, 100.0));
    QVERIFY(!anySent);
    // A box each time the one before was answered.
    QVERIFY(catcher.count() >= 1);
    for (const hxMessageBoxCatcher::Box& box : catcher.boxes())
        QCOMPARE(box.title, QStringLiteral("UDP send Error"));
}

QTEST_MAIN(chiroluxTactileTest)
#include "tst_chiroluxTactile.moc"
