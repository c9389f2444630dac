// The main window against the tracking facade on loopback: which controls
// are usable in each connection state, the visibility indicator, the hand
// selection, full screen, the delayed view presets, the axes check boxes,
// closing, and a user interface that answers while the server is silent.

#include "clxGLCanvas.h"
#include "clxHand.h"
#include "clxPreferencesFile.h"
#include "clxQuitSignals.h"
#include "clxWindow.h"
#include "hxGLCanvas.h"
#include "hxGLCanvasSurface.h"
#include "hxNVTestServer.h"
#include "hxNorva.h"
#include "hxQuaternion.h"
#include "hxRecording.h"
#include "hxXYZWidget.h"
#include "testHands.h"
#include "testWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScreen>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <csignal>
#include <memory>

// Drives a real clxWindow against an hxNVTestServer through Qt Test, with fresh settings, a new
// server and a shown window made for every test function by init() and dropped by cleanup(). Most
// tests go online with goOnline(), push tracking datagrams with feed() or send(), and read the
// outcome from named child widgets, the visibility indicator's pixmap or pixels grabbed from the
// canvas framebuffer. Data-driven tests pair each test with a _data slot whose rows QFETCH reads,
// and these metatype declarations let hxMatrix, hxVector and vectors of hxVector travel in those
// columns. The anonymous namespace holds the object-name lists enabling() checks and pixel helpers
// that classify grabbed pictures.
Q_DECLARE_METATYPE(hxMatrix)
Q_DECLARE_METATYPE(hxVector)
Q_DECLARE_METATYPE(QVector<hxVector>)

namespace {

// Every control whose enabling follows the connection state, plus those that
// must stay usable in every state.
const QStringList connectionControls = {
    "goOnlineButton", "goOnlineAct", "goOfflineButton", "goOfflineAct", "pauseButton",
    "resumeButton", "handIDComboBox", "delaySpinBox", "tfbStrengthSpinBox", "centerTopButton",
    "centerThumbButton", "demosButton", "mirrorAct", "virtualObjectAct", "realObjectAct"};
// Checked enabled in every row of enabling(), whatever the connection state; none of these names
// appears in connectionControls.
const QStringList alwaysUsable = {
    "viewPositionWidget", "viewOrientationWidget", "showWorldCSCheckBox", "showDemoCSCheckBox",
    "showHandCSCheckBox", "showFingersCSCheckBox", "fullscreenAct", "quitAct", "aboutAct", "checkInstallationAct",
    "aboutButton", "quitButton"};
// The only connection controls enabling() expects usable before going online and again after going
// offline; every other name in connectionControls must then be disabled.
const QStringList offlineUsable = {"goOnlineButton", "goOnlineAct"};
// Expected usable online and not paused; resumeButton and tfbStrengthSpinBox are left out, so
// enabling() requires them disabled unless a row adds them (the paused row swaps pauseButton for
// resumeButton, the tactile row adds the strength box).
const QStringList onlineUsable = {
    "goOfflineButton", "goOfflineAct", "pauseButton", "handIDComboBox", "delaySpinBox",
    "centerTopButton", "centerThumbButton", "demosButton", "mirrorAct", "virtualObjectAct",
    "realObjectAct"};

// Builds a tracked hand with the given id and five fingers; every other field keeps whatever
// hxNVTestServer::Hand gives by default.
hxNVTestServer::Hand trackedHand(unsigned long id)
{
    hxNVTestServer::Hand hand;
    hand.id = id;
    hand.fingers.resize(5);
    return hand;
}

// Loads a bundled picture through QPixmap and back, the route indicator() also takes from the
// label's pixmap, so both sides of each indicator comparison pass through a QPixmap.
QImage image(const QString& path)
{
    return QPixmap(path).toImage();
}

// Pure red, green or blue: the colours of coordinate axes, never of a hand.
bool isAxisPixel(QRgb pixel)
{
    // A channel is dominant when it exceeds 60 and each other channel is under a tenth of it:
    // (200, 15, 10) passes on red, (200, 25, 10) fails since 25 is not below 20, and any grey or
    // black fails.
    const int c[3] = {qRed(pixel), qGreen(pixel), qBlue(pixel)};
    // Index arithmetic modulo 3 reaches the two other channels for each candidate, so red, green
    // and blue are each tried as the dominant one.
    for (int i = 0; i < 3; ++i)
        if (c[i] > 60 && c[(i + 1) % 3] < 0.1 * c[i] && c[(i + 2) % 3] < 0.1 * c[i])
            return true;
    return false;
}

// Axis pixels nearer to the picture's centre than `inner` pixels, and
// farther than `outer`.
QPair<int, int> axisPixelsNearAndFar(const QImage& picture, double inner, double outer)
{
    // first counts axis pixels inside the inner radius, second those beyond the outer one; axis
    // pixels in the ring between are counted in neither.
    QPair<int, int> counts(0, 0);
    // The centre is taken at half the width and height in floating point, so for even sizes it
    // lies between the two middle pixels.
    const QPointF centre(picture.width() / 2.0, picture.height() / 2.0);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (!isAxisPixel(picture.pixel(x, y)))
                continue;
            const double distance = std::hypot(x - centre.x(), y - centre.y());
            // Both comparisons are strict: a pixel exactly on either radius is counted in neither.
            if (distance < inner)
                ++counts.first;
            else if (distance > outer)
                ++counts.second;
        }
    }
    return counts;
}

} // namespace

// Qt Test case: each private slot runs as a test function with init() before and cleanup() after
// it, and each slot ending in _data supplies the rows for the slot of the same name without the
// suffix.
class clxWindowTest : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls this before it creates the QApplication, so the canvas's default GL format
    // is set first and QStandardPaths points at test locations, keeping the preferences written by
    // quitSignalEndsTheProgramOverAnyBox apart from the user's own.
    static void initMain()
    {
        hxGLCanvas::setDefaultFormat();
        QStandardPaths::setTestModeEnabled(true);
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void enabling_data();
    void enabling();
    void indicatorShowsTheSelectedHand_data();
    void indicatorShowsTheSelectedHand();
    void indicatorFollowsANewSelectionAtTheNextFrame();
    void indicatorTurnsRedWhenTheServerFallsSilent();
    void clickActsAtOnceWhileTheServerIsSilent();
    void axesBoxesShowHandAndFingerTriads_data();
    void axesBoxesShowHandAndFingerTriads();
    void handEntryHandsItsIDToTheCanvas();
    void fullScreenTwiceRestoresThePanel();
    void wholePanelFitsALaptopScreen();
    void viewPresetsWaitForTheDelay_data();
    void viewPresetsWaitForTheDelay();
    void handAtNaNLeavesTheViewWhereItWas();
    void closingWhileOnlineDisconnectsFirst();
    void viewEditorsJogTheView_data();
    void viewEditorsJogTheView();
    void worldAxesBoxDrivesTheCanvas();
    void homeFitsTheHandsIntoTheView_data();
    void homeFitsTheHandsIntoTheView();
    void homeWithoutHandsKeepsTheView();
    void shiftHomeReturnsToTheStartingView();
    void demoKeysStartTheDemos_data();
    void demoKeysStartTheDemos();
    void losingTheConnectionStopsTheDemo();
    void keysAtTheViewReachTheWindow();
    void escapeClosesWhatIsOpenBeforeTheDemo_data();
    void escapeClosesWhatIsOpenBeforeTheDemo();
    void demoDialogOpensBesideTheView_data();
    void demoDialogOpensBesideTheView();
    void emptyViewTellsHowToStart();
    void bundledImagesHaveTheirSizes_data();
    void bundledImagesHaveTheirSizes();
    void quitSignalEndsTheProgramOverAnyBox_data();
    void quitSignalEndsTheProgramOverAnyBox();

private:
    // Looks up a descendant of the window by object name through namedChild; usable only while
    // window is set, between init() and cleanup().
    template <typename T>
    T* child(const QString& name) const { return namedChild<T>(window.get(), name); }
    bool isEnabled(const QString& name) const;
    bool goOnline(bool tactileFeedback = false);
    QImage indicator() const;
    // Shortcuts act in the active window only.
    template <typename Key> void pressInWindow(Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        window->activateWindow();
        // QVERIFY returns from this void helper on failure, so no key is sent; the failure is
        // recorded and the caller's later checks run on.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // Waits for QApplication's own idea of the active window too, which can lag behind the
        // platform's activation.
        QTRY_COMPARE(QApplication::activeWindow(), window.get());
        QTest::keyClick(window.get(), key, modifiers);
    }
    clxGLCanvas* canvas() const { return child<clxGLCanvas>("canvas"); }

    // Both are owned per test: made in init(), destroyed in cleanup().
    std::unique_ptr<clxWindow> window;
    std::unique_ptr<hxNVTestServer> server;
};

void clxWindowTest::initTestCase()
{
    // Registers the compiled images resource so the :/images/ paths used below resolve.
    Q_INIT_RESOURCE(images);
}

void clxWindowTest::init()
{
    // A failure here fails the test before any server or window exists.
    QVERIFY(useFreshTestSettings());
    // The server is made before the window; every test starts with the window already shown.
    server.reset(new hxNVTestServer);
    window.reset(new clxWindow);
    window->show();
    // Waiting for exposure lets tests grab the canvas framebuffer and click widgets on screen.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void clxWindowTest::cleanup()
{
    // Server first, then window; both pointers stay null until the next init().
    server.reset();
    window.reset();
}

bool clxWindowTest::isEnabled(const QString& name) const
{
    // Actions are searched first because menu entries such as goOnlineAct are QActions, not
    // widgets; any other name is looked up as a widget.
    if (QAction* action = window->findChild<QAction*>(name))
        return action->isEnabled();
    return child<QWidget>(name)->isEnabled();
}

// Online through the connection dialog; with tactile feedback the facade
// reports it switched on when the dialog closes, as after a user's OK with the
// box checked (no controller exists here, so nothing is sent anywhere).
bool clxWindowTest::goOnline(bool tactileFeedback)
{
    // Without tactile feedback the server's own goOnline() makes the connection and its result is
    // returned unchanged.
    if (!tactileFeedback)
        return server->goOnline();
    hxNorva* norva = server->norva();
    // The spy is set up before the dialog is accepted, so a connected emission during the steps
    // below is not missed.
    QSignalSpy connected(norva, &hxNorva::connected);
    server->acceptConnectionDialog();
    // Emitted right after accepting, before any datagram has arrived.
    emit norva->tfb_enable(true);
    // Up to 50 rounds, each sending an empty frame-0 datagram and waiting at most 100 ms, about
    // five seconds in all; the loop ends at the first connected emission.
    for (int attempt = 0; attempt < 50 && connected.isEmpty(); ++attempt) {
        server->send(hxNVTestServer::datagram(0, {}));
        connected.wait(100);
    }
    // Dispatches events still posted, so slots queued during connection have run before the state
    // is read and the caller checks the window.
    QCoreApplication::sendPostedEvents();
    // The result is the facade's connected state, not whether the spy saw the signal.
    return norva->isConnected();
}

QImage clxWindowTest::indicator() const
{
    // The label's current pixmap as a QImage, for comparison with the bundled ball pictures.
    return child<QLabel>("visibilityIndicator")->pixmap(Qt::ReturnByValue).toImage();
}

void clxWindowTest::enabling_data()
{
    // steps are performed in order by enabling(); usable names the connection controls expected
    // enabled afterwards.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("usable");

    QTest::newRow("at start") << QStringList() << offlineUsable;
    QTest::newRow("online") << QStringList{"online"} << onlineUsable;
    // Only in this row is tfbStrengthSpinBox usable, tactile feedback having been reported on
    // while connecting.
    QTest::newRow("online with tactile feedback")
        << QStringList{"online with tactile feedback"} << onlineUsable + QStringList{"tfbStrengthSpinBox"};
    // Paused is the online set with pauseButton giving way to resumeButton.
    QStringList paused = onlineUsable;
    paused.removeOne("pauseButton");
    paused.append("resumeButton");
    QTest::newRow("paused") << QStringList{"online", "pause"} << paused;
    QTest::newRow("resumed") << QStringList{"online", "pause", "resume"} << onlineUsable;
    // Going offline while paused must return to the start set, and going online again must restore
    // the plain online set, not the paused one.
    QTest::newRow("offline after pause") << QStringList{"online", "pause", "offline"} << offlineUsable;
    QTest::newRow("online again after pause")
        << QStringList{"online", "pause", "offline", "online"} << onlineUsable;
}

void clxWindowTest::enabling()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, usable);

    // A step name matching no branch does nothing.
    for (const QString& step : steps) {
        if (step == "online")
            QVERIFY(goOnline());
        else if (step == "online with tactile feedback")
            QVERIFY(goOnline(true));
        else if (step == "pause")
            QTest::mouseClick(child<QPushButton>("pauseButton"), Qt::LeftButton);
        else if (step == "resume")
            QTest::mouseClick(child<QPushButton>("resumeButton"), Qt::LeftButton);
        else if (step == "offline")
            QTest::mouseClick(child<QPushButton>("goOfflineButton"), Qt::LeftButton);
    }

    // Checked both ways: a listed control must be enabled and an unlisted one disabled; the
    // control's name is the failure message.
    for (const QString& name : connectionControls)
        QVERIFY2(isEnabled(name) == usable.contains(name), qPrintable(name));
    for (const QString& name : alwaysUsable)
        QVERIFY2(isEnabled(name), qPrintable(name));
    // No row starts a demo, so stopping one is never possible here.
    QVERIFY(!isEnabled("stopDemoAct"));
    // Only the at start row has no online step; in every other row the indicator depends on frames
    // and is not checked.
    if (!steps.contains("online") && !steps.contains("online with tactile feedback"))
        QCOMPARE(indicator(), image(":/images/icons/ball_red.png"));
}

void clxWindowTest::indicatorShowsTheSelectedHand_data()
{
    // handsInFrame holds the hand IDs in the fed frame, selectedIndex the combo entry chosen,
    // visible whether green is expected.
    QTest::addColumn<QVector<unsigned long>>("handsInFrame");
    QTest::addColumn<int>("selectedIndex");
    QTest::addColumn<bool>("visible");

    QTest::newRow("selected hand tracked") << QVector<unsigned long>{0} << 0 << true;
    // Entry 0 selects hand 0, which is absent while hand 1 is tracked, so red.
    QTest::newRow("only another hand tracked") << QVector<unsigned long>{1} << 0 << false;
    // Entry index 2 selects hand ID 2 (entries read ID plus one, as handEntryHandsItsIDToTheCanvas
    // shows), which is in the frame beside ID 4, so green.
    QTest::newRow("entry 3 with hand 2 tracked") << QVector<unsigned long>{4, 2} << 2 << true;
    QTest::newRow("no hand tracked") << QVector<unsigned long>{} << 0 << false;
}

void clxWindowTest::indicatorShowsTheSelectedHand()
{
    QFETCH(QVector<unsigned long>, handsInFrame);
    QFETCH(int, selectedIndex);
    QFETCH(bool, visible);

    QVERIFY(goOnline());
    // The selection is made before the frame arrives, so the frame is judged against it.
    child<QComboBox>("handIDComboBox")->setCurrentIndex(selectedIndex);
    QVector<hxNVTestServer::Hand> hands;
    for (unsigned long id : handsInFrame)
        hands.append(trackedHand(id));
    // The test stops here if feed reports failure.
    QVERIFY(server->feed(hxNVTestServer::datagram(1, hands)));

    QCOMPARE(indicator(), image(visible ? ":/images/icons/ball_green.png" : ":/images/icons/ball_red.png"));

    // Going offline turns the indicator red whatever the last frame showed.
    server->goOffline();
    QCOMPARE(indicator(), image(":/images/icons/ball_red.png"));
}

void clxWindowTest::indicatorFollowsANewSelectionAtTheNextFrame()
{
    QVERIFY(goOnline());
    // The same frame, holding only hand 0, is fed twice.
    const QByteArray frame = hxNVTestServer::datagram(1, {trackedHand(0)});
    QVERIFY(server->feed(frame));
    QCOMPARE(indicator(), image(":/images/icons/ball_green.png"));

    // Selecting entry 1 (hand 1) leaves the indicator green: it changes only when the next frame
    // is taken in.
    child<QComboBox>("handIDComboBox")->setCurrentIndex(1);
    QCOMPARE(indicator(), image(":/images/icons/ball_green.png"));
    // The repeated frame has no hand 1, so the indicator now turns red.
    QVERIFY(server->feed(frame));
    QCOMPARE(indicator(), image(":/images/icons/ball_red.png"));
}

void clxWindowTest::indicatorTurnsRedWhenTheServerFallsSilent()
{
    QVERIFY(goOnline());
    // A single datagram is sent and then nothing more; the QTRY macro runs events and polls up to
    // 2 s for green.
    QVERIFY(server->send(hxNVTestServer::datagram(1, {trackedHand(0)})));
    QTRY_COMPARE_WITH_TIMEOUT(indicator(), image(":/images/icons/ball_green.png"), 2000);

    // Half a second of silence must not yet change the indicator.
    QTest::qWait(500);
    QCOMPARE(indicator(), image(":/images/icons/ball_green.png"));
    // Within a further 2 s of silence it turns red, while the facade stays connected: silence is
    // not a disconnection.
    QTRY_COMPARE_WITH_TIMEOUT(indicator(), image(":/images/icons/ball_red.png"), 2000);
    QVERIFY(server->norva()->isConnected());
}

// A click queued while the facade is online and no datagram comes is handled
// at the next turn of the event loop, every time.
void clxWindowTest::clickActsAtOnceWhileTheServerIsSilent()
{
    QVERIFY(goOnline());
    QPushButton* pause = child<QPushButton>("pauseButton");
    QPushButton* resume = child<QPushButton>("resumeButton");
    for (int round = 0; round < 4; ++round) {
        // Each round starts after 100 ms in which no datagram arrives.
        QTest::qWait(100);
        // Pause and resume take turns being enabled, so each round clicks whichever is enabled and
        // expects it disabled afterwards.
        QPushButton* button = pause->isEnabled() ? pause : resume;
        QElapsedTimer clock;
        clock.start();
        // A zero timer queues the click for the event loop instead of calling it straight away.
        QTimer::singleShot(0, button, &QPushButton::click);
        // Events are processed in waits of at most 10 ms until the button disables or 3 s pass;
        // the 3 s cap only bounds a failing round.
        while (button->isEnabled() && clock.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        QVERIFY(!button->isEnabled());
        // The click must take effect in under 300 ms; the elapsed time is the failure message.
        QVERIFY2(clock.elapsed() < 300, qPrintable(QString::number(clock.elapsed())));
    }
}

void clxWindowTest::axesBoxesShowHandAndFingerTriads_data()
{
    // Check states for the hand axes box and the finger axes box in each row.
    QTest::addColumn<bool>("handAxes");
    QTest::addColumn<bool>("fingerAxes");

    QTest::newRow("none") << false << false;
    QTest::newRow("hand") << true << false;
    QTest::newRow("fingers") << false << true;
    QTest::newRow("both") << true << true;
}

// A flat hand with its frame at the room origin, seen from 400 mm: its own
// triad reaches 36 mm from the centre of the view, the finger tips (with
// their 18 mm triads) lie 66 mm and more from it.
void clxWindowTest::axesBoxesShowHandAndFingerTriads()
{
    QFETCH(bool, handAxes);
    QFETCH(bool, fingerAxes);

    QVERIFY(goOnline());
    // flatHand supplies the hand; its id and position are overridden to hand 0 at the room origin.
    hxNVTestServer::Hand hand = flatHand();
    hand.id = 0;
    hand.position = hxVector();
    QVERIFY(server->feed(hxNVTestServer::datagram(1, {hand})));
    server->norva()->pauseUpdate();
    clxGLCanvas* view = canvas();
    // The view looks from 400 mm along z at the origin with no turn, the set-up the radii below
    // assume.
    view->setViewCenter(0.0, 0.0, 0.0);
    view->setViewOrientation(hxMatrix().setIdentity());
    view->setViewPosition(0.0, 0.0, -400.0);
    // The world axes must be off, or their triad at the origin would add pure-colour pixels near
    // the centre.
    QVERIFY(!child<QCheckBox>("showWorldCSCheckBox")->isChecked());

    child<QCheckBox>("showHandCSCheckBox")->setChecked(handAxes);
    child<QCheckBox>("showFingersCSCheckBox")->setChecked(fingerAxes);

    const QImage picture = view->grabFramebuffer();
    // The view's half height at 400 mm is 400 tan 22.5° ≈ 165.7 mm, so a 600 pixel high picture
    // gives 300 / 165.7 ≈ 1.81 pixels per mm, putting the radii below at about 63 and 81 pixels.
    const double pixelsPerMm = picture.height() / 2.0 / (400.0 * std::tan(22.5 * M_PI / 180.0));
    // Pixels inside 35 mm catch the hand's 36 mm triad, those beyond 45 mm the finger triads; the
    // ring between is ignored.
    const QPair<int, int> axes = axisPixelsNearAndFar(picture, 35.0 * pixelsPerMm, 45.0 * pixelsPerMm);
    // Each box alone decides whether its kind of pixels is drawn.
    QCOMPARE(axes.first > 0, handAxes);
    QCOMPARE(axes.second > 0, fingerAxes);
}

void clxWindowTest::handEntryHandsItsIDToTheCanvas()
{
    QComboBox* handID = child<QComboBox>("handIDComboBox");
    // The canvas's direct clxHand child is the one the combo box drives.
    clxHand* selected = canvas()->findChild<clxHand*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(selected);
    // Twenty entries, the last labelled 20.
    QCOMPARE(handID->count(), 20);
    QCOMPARE(handID->itemText(19), QString("20"));

    handID->setCurrentIndex(handID->findText("3"));
    // Entry text 3 gives ID 2: the text is the ID plus one.
    QCOMPARE(selected->getHandId(), 2UL);

    // Going online hands the current entry over again.
    selected->setID(7);
    // The 7 set straight on the hand is replaced on connection by the entry still showing 3, so ID
    // 2 again.
    QVERIFY(goOnline());
    QCOMPARE(selected->getHandId(), 2UL);
}

void clxWindowTest::fullScreenTwiceRestoresThePanel()
{
    QAction* fullscreen = child<QAction>("fullscreenAct");
    QWidget* sidePanel = child<QWidget>("sidePanel");
    QLayout* layout = window->centralWidget()->layout();
    // Windowed, the central layout has 9 pixel margins; full screen drops them to 0 and hides the
    // side panel, and a second trigger restores both.
    QCOMPARE(layout->contentsMargins(), QMargins(9, 9, 9, 9));

    fullscreen->trigger();
    QVERIFY(window->isFullScreen());
    QVERIFY(!sidePanel->isVisible());
    QCOMPARE(layout->contentsMargins(), QMargins(0, 0, 0, 0));

    fullscreen->trigger();
    QVERIFY(!window->isFullScreen());
    QVERIFY(sidePanel->isVisible());
    QCOMPARE(layout->contentsMargins(), QMargins(9, 9, 9, 9));
}

// A laptop screen of 1366 x 768, less a panel and the window's title bar,
// leaves the window about 700 pixels of height: at its first-start width the
// whole side panel, the tactile monitor included, is seen there at once.
void clxWindowTest::wholePanelFitsALaptopScreen()
{
    // The window's smallest size must fit the laptop screen; the failure message gives the size it
    // needs.
    const QSize minimum = window->minimumSizeHint();
    QVERIFY2(minimum.width() <= 1366 && minimum.height() <= 700,
             qPrintable(QStringLiteral("needs %1 x %2").arg(minimum.width()).arg(minimum.height())));

    window->resize(1024, 700);
    // QTRY waits until the resize has been applied.
    QTRY_COMPARE(window->size(), QSize(1024, 700));
    QWidget* sidePanel = child<QWidget>("sidePanel");
    int seen = 0;
    // Only visible leaf widgets, those without child widgets, are checked, so containers overlaid
    // by their own children do not count.
    for (QWidget* part : sidePanel->findChildren<QWidget*>()) {
        if (!part->isVisibleTo(window.get()) || !part->findChildren<QWidget*>().isEmpty())
            continue;
        // A wholly shown leaf has a visible region equal to its whole rectangle; one clipped by
        // the panel or window fails with its class and object name.
        QVERIFY2(part->visibleRegion() == QRegion(part->rect()),
                 qPrintable(QStringLiteral("%1 \"%2\" is cut off")
                                .arg(QString::fromLatin1(part->metaObject()->className()), part->objectName())));
        ++seen;
    }
    // More than 30 leaves must have been checked, so an empty or hidden panel cannot pass.
    QVERIFY(seen > 30);
    QVERIFY(child<QWidget>("tactileMonitor")->isVisibleTo(window.get()));
}

void clxWindowTest::viewPresetsWaitForTheDelay_data()
{
    // button is the preset's object name, delay the spin box value in seconds, milliseconds the
    // same delay for timing.
    QTest::addColumn<QString>("button");
    QTest::addColumn<double>("delay");
    QTest::addColumn<int>("milliseconds");

    QTest::newRow("top after 0.5 s") << "centerTopButton" << 0.5 << 500;
    QTest::newRow("thumb after 0.5 s") << "centerThumbButton" << 0.5 << 500;
    QTest::newRow("top at the next turn") << "centerTopButton" << 0.0 << 0;
    QTest::newRow("thumb at the next turn") << "centerThumbButton" << 0.0 << 0;
}

void clxWindowTest::viewPresetsWaitForTheDelay()
{
    QFETCH(QString, button);
    QFETCH(double, delay);
    QFETCH(int, milliseconds);

    QVERIFY(goOnline());
    // Without a sender every idle poll would wait a second for data.
    server->norva()->pauseUpdate();
    // The delay in seconds after which a preset takes effect.
    child<QDoubleSpinBox>("delaySpinBox")->setValue(delay);
    clxGLCanvas* view = canvas();
    // A starting position apart from the preset's, so the change shows.
    view->setViewPosition(10.0, 20.0, 30.0);
    // Both preset buttons end at this position in these rows.
    const hxVector presetPosition(0.0, 0.0, -400.0);

    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
    // Straight after the click, even with zero delay, the view has not moved: the preset always
    // waits for the event loop.
    QCOMPARE(view->getViewPosition(), hxVector(10.0, 20.0, 30.0));

    if (milliseconds == 0) {
        // One pass of the event loop is enough for a zero delay.
        QCoreApplication::processEvents();
        QCOMPARE(view->getViewPosition(), presetPosition);
        return;
    }
    // Polled for up to 5 s; the time taken must then be at least the delay and less than a second
    // past it, so between 500 and 1500 ms in the rows here.
    QTRY_VERIFY_WITH_TIMEOUT(view->getViewPosition() == presetPosition, 5000);
    QVERIFY2(clock.elapsed() >= milliseconds, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(clock.elapsed() < milliseconds + 1000, qPrintable(QString::number(clock.elapsed())));
}

// A hand at a NaN is no hand: not shown as visible, and Center on top does
// not take the view to it. The view keeps drawing, and shows the hand once
// valid data returns, without a preset pressed again.
void clxWindowTest::handAtNaNLeavesTheViewWhereItWas()
{
    QVERIFY(goOnline());
    // Zero delay, so the click below acts within one event-loop pass.
    child<QDoubleSpinBox>("delaySpinBox")->setValue(0.0);
    clxGLCanvas* view = canvas();
    hxNVTestServer::Hand hand = flatHand();
    hand.id = 0;
    // Only x is NaN; the other coordinates are valid.
    hand.position = hxVector(std::nan(""), 0.0, 0.0);
    QVERIFY(server->feed(hxNVTestServer::datagram(1, {hand})));
    server->norva()->pauseUpdate();
    // The facade itself must not count the hand visible, and the indicator must agree.
    QVERIFY(!server->norva()->isHandVisible(0));
    QCOMPARE(indicator(), image(":/images/icons/ball_red.png"));

    QTest::mouseClick(child<QPushButton>("centerTopButton"), Qt::LeftButton);
    QCoreApplication::processEvents();
    // Every component of the position and the quaternion must be finite after the click, so the
    // NaN never reached the view.
    const hxVector position = view->getViewPosition();
    const hxQuaternion orientation = view->getViewOrientation();
    for (double value : {position.x, position.y, position.z, orientation.x, orientation.y, orientation.z,
                         orientation.w})
        QVERIFY(std::isfinite(value));

    // Updates resume only to take in frame 2 with the hand at the origin, then pause again.
    server->norva()->resumeUpdate();
    hand.position = hxVector();
    QVERIFY(server->feed(hxNVTestServer::datagram(2, {hand})));
    server->norva()->pauseUpdate();
    QCOMPARE(indicator(), image(":/images/icons/ball_green.png"));
    const QImage picture = view->grabFramebuffer();
    // Counts pixels differing from the top-left one, taken as background; more than 100 shows the
    // hand drawn without a preset pressed again.
    int drawn = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            drawn += picture.pixel(x, y) != picture.pixel(0, 0);
    }
    QVERIFY2(drawn > 100, qPrintable(QString::number(drawn)));
}

void clxWindowTest::closingWhileOnlineDisconnectsFirst()
{
    QVERIFY(goOnline());
    QSignalSpy disconnected(server->norva(), &hxNorva::disconnected);

    // close() returns true when the window accepts the close.
    QVERIFY(window->close());

    // Exactly one disconnected emission by the time close() returns.
    QCOMPARE(disconnected.count(), 1);
    QVERIFY(!server->norva()->isConnected());
    QVERIFY(!window->isVisible());
}

void clxWindowTest::viewEditorsJogTheView_data()
{
    QTest::addColumn<QString>("editor");
    // turn is set on the editor's three wheels in each edit; position and orientation are the view
    // expected after both edits.
    QTest::addColumn<hxVector>("turn");
    QTest::addColumn<hxVector>("position");
    QTest::addColumn<hxMatrix>("orientation");

    // From the start at (0, 0, -400), two jogs of 50 along z give -300.
    QTest::newRow("position, along z") << "viewPositionWidget" << hxVector(0.0, 0.0, 50.0)
                                       << hxVector(0.0, 0.0, -300.0) << hxMatrix().setIdentity();
    // Two jogs of (10, -5) in x and y give (20, -10), with z left at -400.
    QTest::newRow("position, along x and y") << "viewPositionWidget" << hxVector(10.0, -5.0, 0.0)
                                             << hxVector(20.0, -10.0, -400.0) << hxMatrix().setIdentity();
    // Two turns of 10 about x compose to a rotation of 20 about x; the position is unchanged.
    QTest::newRow("orientation, about x") << "viewOrientationWidget" << hxVector(10.0, 0.0, 0.0)
                                          << hxVector(0.0, 0.0, -400.0) << hxMatrix().rotationX(20.0);
}

// Two edits of the same amount, each ended as letting go of a wheel ends it:
// the second starts from where the first left the view, and the editor is
// back at zero after each.
void clxWindowTest::viewEditorsJogTheView()
{
    QFETCH(QString, editor);
    QFETCH(hxVector, turn);
    QFETCH(hxVector, position);
    QFETCH(hxMatrix, orientation);

    hxXYZWidget* wheels = child<hxXYZWidget>(editor);
    for (int edit = 0; edit < 2; ++edit) {
        // The values are set on the wheels, then the end of editing is signalled as releasing a
        // wheel would.
        wheels->setValues(turn.x, turn.y, turn.z);
        emit wheels->xyzEditingFinished();
        // The editor reads zero after each edit, so the second edit adds to the view, not to the
        // editor.
        QCOMPARE(hxVector(wheels->xValue(), wheels->yValue(), wheels->zValue()), hxVector());
    }

    QCOMPARE(canvas()->getViewPosition(), position);
    QCOMPARE(canvas()->getViewOrientation().toMatrix(), orientation);
}

void clxWindowTest::worldAxesBoxDrivesTheCanvas()
{
    QCheckBox* box = child<QCheckBox>("showWorldCSCheckBox");
    QVERIFY(!box->isChecked());
    // Box and canvas flag start off together, and each check state reaches the canvas at once,
    // with no event-loop turn.
    QVERIFY(!canvas()->getShowOriginCSFlag());
    box->setChecked(true);
    QVERIFY(canvas()->getShowOriginCSFlag());
    box->setChecked(false);
    QVERIFY(!canvas()->getShowOriginCSFlag());
}

void clxWindowTest::homeFitsTheHandsIntoTheView_data()
{
    // handPositions gives one hand per entry, orientation the view's turn, which Home must keep.
    QTest::addColumn<QVector<hxVector>>("handPositions");
    QTest::addColumn<hxMatrix>("orientation");

    QTest::newRow("far to the right") << QVector<hxVector>{hxVector(700.0, 0.0, 0.0)} << hxMatrix().setIdentity();
    // Behind the eye: z 600 while the view starts at z -400 looking along z.
    QTest::newRow("behind the eye") << QVector<hxVector>{hxVector(0.0, 0.0, 600.0)} << hxMatrix().setIdentity();
    QTest::newRow("two hands far apart")
        << QVector<hxVector>{hxVector(-600.0, 300.0, 0.0), hxVector(500.0, -400.0, -300.0)}
        << hxMatrix().setIdentity();
    // A turned view, so Home has to move along the view's own axes while keeping this orientation.
    QTest::newRow("turned view, hand above")
        << QVector<hxVector>{hxVector(100.0, 800.0, -200.0)} << hxMatrix(hxMatrix().rotationY(40.0) * hxMatrix().rotationX(-25.0));
}

// A hand out of the view is wholly in it after Home: drawn, and clear of
// every edge of the picture; the view still looks the way it did.
void clxWindowTest::homeFitsTheHandsIntoTheView()
{
    QFETCH(QVector<hxVector>, handPositions);
    QFETCH(hxMatrix, orientation);

    QVERIFY(goOnline());
    QVector<hxNVTestServer::Hand> hands;
    for (const hxVector& position : handPositions) {
        hxNVTestServer::Hand hand = flatHand();
        // IDs follow the order in the frame: 0, 1 and so on.
        hand.id = unsigned(hands.size());
        hand.position = position;
        hands << hand;
    }
    QVERIFY(server->feed(hxNVTestServer::datagram(1, hands)));
    server->norva()->pauseUpdate();
    clxGLCanvas* view = canvas();
    // The orientation is set once the frame is in; only the position may change on Home.
    view->setViewOrientation(orientation);

    // Stores the count of lit pixels, those with any non-zero RGB with alpha masked off, and
    // returns false if any lit pixel lies on the picture's border.
    const auto drawnAndClear = [view](int* drawn) {
        const QImage picture = view->grabFramebuffer();
        *drawn = 0;
        bool clear = true;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if ((picture.pixel(x, y) & 0xffffff) == 0)
                    continue;
                ++*drawn;
                if (x == 0 || y == 0 || x == picture.width() - 1 || y == picture.height() - 1)
                    clear = false;
            }
        }
        return clear;
    };
    int drawn = 0;
    const bool clearBefore = drawnAndClear(&drawn);
    // Each row must start with the hands out of view: nothing drawn, or something drawn touching
    // an edge.
    QVERIFY2(drawn == 0 || !clearBefore, "the hands are in the view already");

    pressInWindow(Qt::Key_Home);
    QVERIFY(drawnAndClear(&drawn));
    // More than 1000 lit pixels after Home, none on the border.
    QVERIFY2(drawn > 1000, qPrintable(QString::number(drawn)));
    const hxMatrix turned = view->getViewOrientation().toMatrix();
    // The orientation must match element by element within 1e-9.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            QVERIFY(std::fabs(turned(row, column) - orientation(row, column)) < 1e-9);
    }
}

// Without a tracked hand there is nothing to fit: the view stays, and the
// status bar says why.
void clxWindowTest::homeWithoutHandsKeepsTheView()
{
    QVERIFY(goOnline());
    // An empty frame leaves no hand tracked.
    QVERIFY(server->feed(hxNVTestServer::datagram(1, {})));
    server->norva()->pauseUpdate();
    // A position Home must leave unchanged.
    canvas()->setViewPosition(10.0, 20.0, -300.0);

    pressInWindow(Qt::Key_Home);
    QCOMPARE(canvas()->getViewPosition(), hxVector(10.0, 20.0, -300.0));
    // Some status bar message must be showing; its text is not checked.
    QVERIFY(!window->statusBar()->currentMessage().isEmpty());
}

// The world axes show where the view is: after moving, turning and
// re-centring it, Shift+Home draws exactly the picture of the start.
void clxWindowTest::shiftHomeReturnsToTheStartingView()
{
    // World axes give the picture something to compare; an empty view would look the same from
    // anywhere.
    child<QCheckBox>("showWorldCSCheckBox")->setChecked(true);
    clxGLCanvas* view = canvas();
    // Picture and position at the start, before any change.
    const QImage start = view->grabFramebuffer();
    const hxVector position = view->getViewPosition();

    view->setViewCenter(30.0, -20.0, 10.0);
    view->setViewOrientation(hxMatrix().rotationY(30.0));
    view->setViewPosition(50.0, 0.0, -700.0);
    // The moved view must draw a different picture, or the final comparison would prove nothing.
    QVERIFY(view->grabFramebuffer() != start);

    pressInWindow(Qt::Key_Home, Qt::ShiftModifier);
    QCOMPARE(view->getViewPosition(), position);
    QCOMPARE(view->getViewOrientation().toMatrix(), hxMatrix().setIdentity());
    // The picture must equal the starting one exactly.
    QVERIFY(view->grabFramebuffer() == start);
}

void clxWindowTest::demoKeysStartTheDemos_data()
{
    QTest::addColumn<char>("key");
    QTest::addColumn<int>("demo");

    // Keys 1 to 3 start the three demos named by their DEMO_ constants.
    QTest::newRow("1: mirror") << '1' << int(DEMO_MIRROR);
    QTest::newRow("2: virtual object") << '2' << int(DEMO_VIRTUAL_OBJECT);
    QTest::newRow("3: real object") << '3' << int(DEMO_REAL_OBJECT);
}

// The key starts the demo and shows the dialog; Esc in the main window stops
// the demo and leaves the dialog open.
void clxWindowTest::demoKeysStartTheDemos()
{
    QFETCH(char, key);
    QFETCH(int, demo);
    QVERIFY(goOnline());
    // The dialog exists before the key is pressed; only its visibility changes.
    QWidget* dialog = child<QWidget>("demoDialog");

    pressInWindow(key);
    QCOMPARE(canvas()->getDemoID(), demo);
    QVERIFY(dialog->isVisible());
    // Stopping is possible only while a demo runs.
    QVERIFY(isEnabled("stopDemoAct"));

    pressInWindow(Qt::Key_Escape);
    QCOMPARE(canvas()->getDemoID(), int(DEMO_NONE));
    QVERIFY(!isEnabled("stopDemoAct"));
    QVERIFY(dialog->isVisible());
}

// Without a window manager a click activates no window: another window stays
// the active one, and the keys typed next arrive at the 3D view's own
// surface. Esc there stops the demo as anywhere in the window.
void clxWindowTest::keysAtTheViewReachTheWindow()
{
    QVERIFY(goOnline());
    pressInWindow('2');
    QCOMPARE(canvas()->getDemoID(), int(DEMO_VIRTUAL_OBJECT));

    // A second top-level window takes activation away from the main window.
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    hxGLCanvasSurface* surface = nullptr;
    // The canvas's own surface is searched among all the application's windows; the last match is
    // kept.
    const QWindowList windows = QGuiApplication::allWindows();
    for (QWindow* w : windows) {
        if (auto* s = qobject_cast<hxGLCanvasSurface*>(w))
            surface = s;
    }
    QVERIFY(surface);

    // Clicked in the surface's middle; the main window must then become active again.
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, QPoint(surface->width() / 2, surface->height() / 2));
    QTRY_COMPARE(QApplication::activeWindow(), window.get());
    // Esc goes to the surface itself, not to the main window.
    QTest::keyClick(surface, Qt::Key_Escape);
    QCOMPARE(canvas()->getDemoID(), int(DEMO_NONE));
    QVERIFY(!isEnabled("stopDemoAct"));
}

void clxWindowTest::losingTheConnectionStopsTheDemo()
{
    QVERIFY(goOnline());
    pressInWindow('2');
    QWidget* dialog = child<QWidget>("demoDialog");
    QVERIFY(dialog->isVisible());

    // Going offline from the server side stops the demo, hides its dialog and disables stopping.
    server->goOffline();
    QCOMPARE(canvas()->getDemoID(), int(DEMO_NONE));
    QVERIFY(!dialog->isVisible());
    QVERIFY(!isEnabled("stopDemoAct"));
}

void clxWindowTest::escapeClosesWhatIsOpenBeforeTheDemo_data()
{
    QTest::addColumn<QString>("open");
    QTest::newRow("full screen") << "full screen";
    QTest::newRow("Demo menu") << "Demo menu";
    QTest::newRow("demo dialog, active") << "demo dialog";
    QTest::newRow("nothing") << "nothing";
}

// The first Esc closes what is open, and only that; the demo runs on until
// Esc comes to the window with nothing else open.
void clxWindowTest::escapeClosesWhatIsOpenBeforeTheDemo()
{
    QFETCH(QString, open);
    QVERIFY(goOnline());
    // A demo is running before anything is opened.
    pressInWindow('2');
    QCOMPARE(canvas()->getDemoID(), int(DEMO_VIRTUAL_OBJECT));
    QWidget* dialog = child<QWidget>("demoDialog");

    if (open == "full screen") {
        child<QAction>("fullscreenAct")->trigger();
        QVERIFY(window->isFullScreen());
        pressInWindow(Qt::Key_Escape);
        QVERIFY(!window->isFullScreen());
        QVERIFY(child<QWidget>("sidePanel")->isVisible());
    } else if (open == "Demo menu") {
        // The Demo menu is found by its text, mnemonic ampersand included.
        QMenuBar* bar = window->menuBar();
        QAction* demoMenu = nullptr;
        for (QAction* entry : bar->actions()) {
            if (entry->text() == "&Demo")
                demoMenu = entry;
        }
        QVERIFY(demoMenu);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // Clicks the middle of the menu's title with the window active, then waits for the popup
        // to show.
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(demoMenu).center());
        QTRY_VERIFY(demoMenu->menu()->isVisible());
        // Esc goes to the open popup, which must close.
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!demoMenu->menu()->isVisible());
    } else if (open == "demo dialog") {
        // The window's own activation may still be under way.
        dialog->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), dialog);
        // Esc to the active dialog must close it.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
    } else {
        pressInWindow(Qt::Key_Escape);
    }
    // In every row but nothing, the first Esc was spent closing something, so the demo still runs.
    const bool running = open != "nothing";
    QCOMPARE(canvas()->getDemoID(), running ? int(DEMO_VIRTUAL_OBJECT) : int(DEMO_NONE));
    QCOMPARE(isEnabled("stopDemoAct"), running);

    // A second Esc in the window stops the demo in every row, and full screen stays off.
    pressInWindow(Qt::Key_Escape);
    QCOMPARE(canvas()->getDemoID(), int(DEMO_NONE));
    QVERIFY(!window->isFullScreen());
}

void clxWindowTest::demoDialogOpensBesideTheView_data()
{
    QTest::addColumn<bool>("fullScreen");
    QTest::newRow("window") << false;
    QTest::newRow("full screen") << true;
}

// The object of a demo stands in the middle of the view: the dialog opened
// from the Demos button leaves the middle third of the view free, on the
// screen. Moved by the user, it opens where it was left from then on.
void clxWindowTest::demoDialogOpensBesideTheView()
{
    QFETCH(bool, fullScreen);
    QVERIFY(goOnline());
    clxGLCanvas* view = canvas();
    if (fullScreen) {
        // Without a window manager the window keeps its size: it is given
        // the screen's as a window manager would.
        child<QAction>("fullscreenAct")->trigger();
        window->setGeometry(window->screen()->geometry());
        // QTRY waits until the view spans the screen's width.
        QTRY_COMPARE(view->width(), window->screen()->size().width());
    }
    QWidget* dialog = child<QWidget>("demoDialog");
    // In full screen the dialog is shown directly; in a window it opens from the Demos button.
    if (fullScreen)
        dialog->show();
    else
        QTest::mouseClick(child<QPushButton>("demosButton"), Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));

    // The view's rectangle in screen coordinates.
    const QRect shown(view->mapToGlobal(QPoint(0, 0)), view->size());
    // A third is trimmed from each side: a 900 x 600 view at (100, 50) leaves a middle of 300 x
    // 200 at (400, 250).
    const QRect middle = shown.adjusted(shown.width() / 3, shown.height() / 3, -shown.width() / 3,
                                        -shown.height() / 3);
    // frameGeometry includes the title bar and borders, so the whole dialog must miss the middle
    // and lie in the screen's available area.
    const QRect placed = dialog->frameGeometry();
    QVERIFY2(!placed.intersects(middle), qPrintable(QString("dialog at %1,%2 %3x%4")
                                                       .arg(placed.x()).arg(placed.y())
                                                       .arg(placed.width()).arg(placed.height())));
    QVERIFY(window->screen()->availableGeometry().contains(placed));

    // After a move to (40, 50), closing, toggling full screen and showing again must bring the
    // dialog back at the same place.
    const QPoint chosen(40, 50);
    dialog->move(chosen);
    QTRY_COMPARE(dialog->pos(), chosen);
    dialog->close();
    // Toggles: leaves full screen in the full-screen row, enters it in the window row.
    child<QAction>("fullscreenAct")->trigger();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCOMPARE(dialog->pos(), chosen);
}

// Offline, the empty view says how to get something into it; online, and
// while a recording plays, the hands have it to themselves.
void clxWindowTest::emptyViewTellsHowToStart()
{
    // The hint is the only grey drawn in a view without hands or axes.
    const auto hintPixels = [this] {
        const QImage picture = canvas()->grabFramebuffer();
        int count = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb pixel = picture.pixel(x, y);
                // Grey means equal channels above 100; the black background and pure-colour axes
                // are both excluded.
                count += qRed(pixel) > 100 && qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel);
            }
        }
        return count;
    };
    QCOMPARE(canvas()->getHint(), QString("Go online with O, or open a recording with Ctrl+O"));
    QVERIFY2(hintPixels() > 100, qPrintable(QString::number(hintPixels())));

    QVERIFY(goOnline());
    // Online, the hint text is empty and no grey is drawn.
    QVERIFY(canvas()->getHint().isEmpty());
    QCOMPARE(hintPixels(), 0);
    server->goOffline();
    // Back offline, the hint is drawn again.
    QVERIFY(hintPixels() > 100);

    QString error;
    // A recording of one empty datagram is enough to start playback.
    QVector<hxRecordedDatagram> datagrams(1);
    datagrams[0].data = hxNVTestServer::datagram(1, {});
    // startPlayback fills error on failure, which becomes the message.
    QVERIFY2(server->norva()->startPlayback("one.rec", datagrams, &error), qPrintable(error));
    QCOMPARE(hintPixels(), 0);
    // Disconnecting ends playback, and the hint comes back.
    server->norva()->disconnect();
    QVERIFY(hintPixels() > 100);
}

void clxWindowTest::bundledImagesHaveTheirSizes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");

    QTest::newRow("red ball") << ":/images/icons/ball_red.png" << QSize(16, 16);
    QTest::newRow("green ball") << ":/images/icons/ball_green.png" << QSize(16, 16);
    QTest::newRow("hand from above") << ":/images/icons/hand_top.png" << QSize(64, 64);
    QTest::newRow("hand along the thumb") << ":/images/icons/hand_thumb.png" << QSize(64, 64);
    // The logo is checked at its full bundled pixel size.
    QTest::newRow("logo") << ":/images/logos/logo_velmar.png" << QSize(2660, 1105);
}

void clxWindowTest::bundledImagesHaveTheirSizes()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    // A path that fails to load gives a null image of size 0 x 0 and fails the comparison.
    QCOMPARE(QImage(path).size(), size);
}

void clxWindowTest::quitSignalEndsTheProgramOverAnyBox_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("signalNumber");
    // Six boxes times three signals make 18 rows, each named box, signal.
    const char* const boxes[] = {"open recording", "connection dialog", "about box", "message box without parent",
                                 "message box over the window", "progress box"};
    const QPair<const char*, int> signalNumbers[] = {{"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};
    for (const char* box : boxes) {
        for (const auto& signalNumber : signalNumbers)
            QTest::addRow("%s, %s", box, signalNumber.first) << QString::fromLatin1(box) << signalNumber.second;
    }
}

// The program's boxes each run an event loop of their own inside the call
// that opened them; a signal arriving meanwhile still ends the program's
// loop with 0, its preferences written, as main() wires the two.
void clxWindowTest::quitSignalEndsTheProgramOverAnyBox()
{
    QFETCH(QString, box);
    QFETCH(int, signalNumber);
    // The preferences file inside the test-mode app data location.
    const QString preferences =
        clxPreferencesFile::currentPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    // Fresh settings have not written it yet, so its presence afterwards shows that quitting wrote
    // it.
    QVERIFY(!QFile::exists(preferences));

    // Lives until the test function returns, across the exec() below.
    clxQuitSignals quitSignals;
    connect(&quitSignals, &clxQuitSignals::quitRequested, window.get(), &clxWindow::quit);
    clxWindow* shown = window.get();
    // The zero timer opens the box once exec() below runs the loop; the box's own loop then blocks
    // inside this lambda.
    QTimer::singleShot(0, shown, [shown, box] {
        if (box == QLatin1String("open recording")) {
            namedChild<QAction>(shown, "openRecordingAct")->trigger();
        } else if (box == QLatin1String("connection dialog")) {
            namedChild<QAction>(shown, "goOnlineAct")->trigger();
        } else if (box == QLatin1String("about box")) {
            namedChild<QAction>(shown, "aboutAct")->trigger();
        } else if (box == QLatin1String("message box without parent")) {
            QMessageBox::information(nullptr, QStringLiteral("Error"), QStringLiteral("Going offline..."));
        } else if (box == QLatin1String("message box over the window")) {
            QMessageBox::warning(shown, QStringLiteral("Error"), QStringLiteral("Cannot play"));
        } else {
            // A progress dialog over the window, ranging 0 to 100, whose exec() blocks until it
            // ends.
            QProgressDialog progress(QStringLiteral("Reading..."), QStringLiteral("Cancel"), 0, 100, shown);
            progress.exec();
        }
    });
    // Raised from inside the box's own loop, once the box is up.
    QTimer raiser;
    // Checks every 20 ms and acts only once a modal widget is active, then stops the timer so the
    // signal is raised once.
    connect(&raiser, &QTimer::timeout, this, [&raiser, signalNumber] {
        if (!QApplication::activeModalWidget())
            return;
        raiser.stop();
        std::raise(signalNumber);
    });
    raiser.start(20);
    QTimer stuck;
    stuck.setSingleShot(true);
    // Guard: if nothing quits within 10 s the loop exits with 1, failing the comparison instead of
    // hanging.
    connect(&stuck, &QTimer::timeout, this, [] { QCoreApplication::exit(1); });
    stuck.start(10000);

    // 0 shows the quit request, not the guard, ended the loop; afterwards no modal box remains,
    // the window is hidden and the preferences exist.
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!window->isVisible());
    QVERIFY(QFile::exists(preferences));
}

// Expands to main(), which calls initMain, creates the application and runs every test slot.
QTEST_MAIN(clxWindowTest)
#include "tst_clxWindow.moc"
