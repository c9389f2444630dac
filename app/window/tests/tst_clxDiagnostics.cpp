// The live figures of the status bar against frames sent on loopback at a
// known rate (a gap in the frame counter, a restarted counter, going
// offline), the commands-per-second figure against a controller stand-in on
// 127.0.0.1, the tactile monitor's bars read back from its picture, and the
// feedback history fed by the same commands.

#include "clxFeedbackPlot.h"
#include "clxGLCanvas.h"
#include "clxHand.h"
#include "clxOscStream.h"
#include "clxStatusDiagnostics.h"
#include "clxTactileMonitor.h"
#include "clxWindow.h"
#include "hxGLCanvas.h"
#include "hxNVTestServer.h"
#include "hxNorva.h"
#include "tactileFeedback.h"
#include "testFeedback.h"
#include "testWindow.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <qwt_plot_curve.h>

#include <array>
#include <memory>

namespace {

using Strengths = std::array<double, 5>;

// Frames and commands are sent every 25 ms: 40 per second, when the event
// loop keeps up.
const int sendInterval = 25;

// Two hands and one body.
QByteArray frameDatagram(quint32 frame)
{
    // Both hands carry IDs 0 and 1 with five default fingers each, which the last status text
    // reports as "2 hands". The added line is the body that becomes "1 body", and `frame` is the
    // counter the diagnostics use to count lost frames.
    QVector<hxNVTestServer::Hand> hands(2);
    hands[0].id = 0;
    hands[1].id = 1;
    for (hxNVTestServer::Hand& hand : hands)
        hand.fingers.resize(5);
    return hxNVTestServer::datagram(frame, hands) + "\n6d 1 [7 1][0 0 0 0 0 0][1 0 0 0 1 0 0 0 1]\n";
}

// Both ends are included, so frameRange(1, 40) gives 40 frames. The test rows join two ranges to
// make a gap or a restart in the counter.
QVector<quint32> frameRange(quint32 first, quint32 last)
{
    QVector<quint32> frames;
    for (quint32 frame = first; frame <= last; ++frame)
        frames.append(frame);
    return frames;
}

// Returns the first run of digits that stands before a space and `unit`, or -1 when there is none.
// For example, "38 datagrams/s · frame 80" with unit "datagrams/s" gives 38. A missing figure
// therefore fails the rate checks by a wide margin.
int figure(const QString& text, const QString& unit)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("(\\d+) ") + unit).match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace

// Registering both types lets them serve as QFETCH columns in the data-driven tests below.
Q_DECLARE_METATYPE(FeedbackVector)
Q_DECLARE_METATYPE(Strengths)

class clxDiagnosticsTest : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls initMain before the application object exists, so the canvas's default
    // surface format is in place before any window is built.
    static void initMain() { hxGLCanvas::setDefaultFormat(); }

private slots:
    void initTestCase();
    void cleanup();

    void statusBarTellsTheFigures_data();
    void statusBarTellsTheFigures();
    void statusBarIsEmptyOfflineAndOutlivesStatusTips();
    void commandsPerSecondWhileTheChannelIsOpen();
    void failedOscSendsAreCounted();
    void monitorBarsShowTheSelectedHand_data();
    void monitorBarsShowTheSelectedHand();
    void monitorFollowsTheWindowsHandAndGoingOffline();
    void feedbackHistoryIsShownFromTheViewMenu();
    void feedbackHistoryFollowsTheCommandsAndPauses();

private:
    // One textChanged announcement, with its time and the number of frames sent so far. Two
    // consecutive samples give the rate that was really sent, to set against the figure in the
    // newer sample's text.
    struct Sample
    {
        QString text;
        qint64 milliseconds; // since sending began
        int sent;            // frames sent by then
    };
    // Sends `frames` one per send interval while the event loop runs (the
    // view's drawing may slow it down); the texts the diagnostics announce
    // meanwhile and at the next sample after the last frame, none when that
    // sample does not come.
    QVector<Sample> sendFrames(clxStatusDiagnostics* diagnostics, const QVector<quint32>& frames);
    // Reads the status bar's permanent label by object name, so `window` must already exist.
    QString diagnosticsText() const;

    // Both are owned here so that cleanup can end the server before the window after each test
    // function.
    std::unique_ptr<hxNVTestServer> server;
    std::unique_ptr<clxWindow> window;
};

// The fresh settings keep preferences left by earlier runs from changing the windows built here.
void clxDiagnosticsTest::initTestCase()
{
    Q_INIT_RESOURCE(images);
    QVERIFY(useFreshTestSettings());
}

// The server goes first, while the window it feeds still exists. The settings are then reset so
// the next test function sees none of what this one's window left behind.
void clxDiagnosticsTest::cleanup()
{
    server.reset();
    window.reset();
    QVERIFY(useFreshTestSettings());
}

QString clxDiagnosticsTest::diagnosticsText() const
{
    return window->findChild<QLabel*>(QStringLiteral("diagnosticsLabel"))->text();
}

QVector<clxDiagnosticsTest::Sample> clxDiagnosticsTest::sendFrames(clxStatusDiagnostics* diagnostics,
                                                                   const QVector<quint32>& frames)
{
    // The lambdas below capture these locals by reference. The textChanged connection must
    // therefore be cut before returning, or a later announcement would write into a dead vector.
    QVector<Sample> texts;
    // Counts frames handed to the server. Each sample records it, and the timer uses it as the
    // index of the next frame.
    int sent = 0;
    QElapsedTimer clock;
    clock.start();
    QMetaObject::Connection announced =
        connect(diagnostics, &clxStatusDiagnostics::textChanged, this,
                [&](const QString& text) { texts.append({text, clock.elapsed(), sent}); });
    // Stops itself at the first tick after the last frame, and its stopping is what the first wait
    // below watches for.
    QTimer sender;
    sender.setInterval(sendInterval);
    // A precise timer keeps the 25 ms interval to the millisecond, so the sent rate stays near 40
    // per second.
    sender.setTimerType(Qt::PreciseTimer);
    connect(&sender, &QTimer::timeout, this, [&] {
        if (sent < frames.size())
            server->send(frameDatagram(frames.at(sent++)));
        else
            sender.stop();
    });
    sender.start();
    // 30 s is only a ceiling. The 76 frames of the gap row take about 2 s at 25 ms each.
    const bool allSent = QTest::qWaitFor([&] { return !sender.isActive(); }, 30000);
    // The figures of the last frame come with the next sample, before a
    // second of silence clears the frame.
    const int before = texts.size();
    // Waits up to two refresh intervals for one more announcement after sending stopped, the one
    // that reports the last frame.
    const bool sampled = QTest::qWaitFor([&] { return texts.size() > before; },
                                         2 * clxStatusDiagnostics::refreshInterval);
    disconnect(announced);
    // A timeout in either wait returns no samples at all, which fails the caller's check for at
    // least three.
    return allSent && sampled ? texts : QVector<Sample>();
}

// Frames 41 to 43 missing count as 3 lost. A counter falling from 540 back to 1 is taken as a
// restart, so nothing is counted lost.
void clxDiagnosticsTest::statusBarTellsTheFigures_data()
{
    QTest::addColumn<QVector<quint32> >("frames");
    QTest::addColumn<int>("lost");

    QTest::newRow("gap of three") << frameRange(1, 40) + frameRange(44, 80) << 3;
    QTest::newRow("restarted counter") << frameRange(500, 540) + frameRange(1, 40) << 0;
}

void clxDiagnosticsTest::statusBarTellsTheFigures()
{
    QFETCH(QVector<quint32>, frames);
    QFETCH(int, lost);

    server.reset(new hxNVTestServer);
    window.reset(new clxWindow);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The first frame brings the server online, and sendFrames sends the rest.
    QVERIFY(server->goOnline(frameDatagram(frames.first())));
    auto* diagnostics = window->findChild<clxStatusDiagnostics*>(QStringLiteral("statusDiagnostics"));
    QVERIFY(diagnostics);

    const QVector<Sample> texts = sendFrames(diagnostics, frames.mid(1));
    // The rate loop skips the first sample, which has no predecessor, and the last, which came
    // after sending ended. Three samples therefore leave at least one to check.
    QVERIFY(texts.size() >= 3);
    QCOMPARE(diagnosticsText(), texts.last().text);

    // Every sample taken while frames came in tells the rate they were sent
    // at since the sample before, give or take the one datagram under way
    // at either end.
    for (int i = 1; i < texts.size() - 1; ++i) {
        const Sample& sample = texts.at(i);
        const double seconds = (sample.milliseconds - texts.at(i - 1).milliseconds) / 1000.0;
        const double sentRate = (sample.sent - texts.at(i - 1).sent) / seconds;
        const int rate = figure(sample.text, QStringLiteral("datagrams/s"));
        // The tolerance narrows as samples lie farther apart. At 0.5 s it is 2 / 0.5 + 1 = 5
        // datagrams/s, and at 1 s it is 3.
        QVERIFY2(qAbs(rate - sentRate) <= 2.0 / seconds + 1.0,
                 qPrintable(QStringLiteral("%1 (%2 sent per second)").arg(sample.text).arg(sentRate)));
    }

    const QString last = texts.last().text;
    // The last text must name the last frame sent: 80 in the gap row, 40 after the restart.
    QVERIFY2(last.contains(QStringLiteral(" · frame %1 · ").arg(frames.last())), qPrintable(last));
    QVERIFY2(last.contains(QStringLiteral(" · %1 lost · ").arg(lost)), qPrintable(last));
    QVERIFY2(last.endsWith(QStringLiteral(" · 2 hands, 1 body")), qPrintable(last));
    // The server side's own frame statistics must agree with the lost count the status bar shows.
    QCOMPARE(server->norva()->getFrameStatistics().getLostFrames(), quint64(lost));
}

void clxDiagnosticsTest::statusBarIsEmptyOfflineAndOutlivesStatusTips()
{
    server.reset(new hxNVTestServer);
    window.reset(new clxWindow);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QLabel* label = window->findChild<QLabel*>(QStringLiteral("diagnosticsLabel"));
    QVERIFY(label);
    // No figures are shown before the server is online.
    QVERIFY(label->text().isEmpty());

    QVERIFY(server->goOnline(frameDatagram(1)));
    // The first sample after going online fills the label within two seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!label->text().isEmpty(), 2000);
    // With only frame 1 received, nothing can be lost yet.
    QVERIFY2(label->text().contains(QStringLiteral(" datagrams/s · frame 1 · 0 lost · ")), qPrintable(label->text()));
    // A status tip takes the bar's message area, not the permanent figures.
    window->statusBar()->showMessage(QStringLiteral("Connect to Norva server"));
    // The label stays visible and keeps its text while the status bar shows a message.
    QVERIFY(label->isVisible());
    QVERIFY(!label->text().isEmpty());

    server->goOffline();
    // Checked without waiting: going offline empties the label at once, not at the next sample.
    QVERIFY(label->text().isEmpty());
    // Nothing comes back while offline.
    QTest::qWait(2 * clxStatusDiagnostics::refreshInterval);
    QVERIFY(label->text().isEmpty());
}

void clxDiagnosticsTest::commandsPerSecondWhileTheChannelIsOpen()
{
    // Port 0 lets the system pick a free port on loopback. The tactile sender is then aimed at
    // that port, standing in for a controller.
    QUdpSocket controller;
    QVERIFY(controller.bind(QHostAddress(QHostAddress::LocalHost), 0));
    tactileFeedback sender(controller.localPort());
    server.reset(new hxNVTestServer);
    QVERIFY(server->goOnline(frameDatagram(1)));
    // Built without a window, so only the server's Norva and this sender feed the figures.
    clxStatusDiagnostics diagnostics(server->norva(), &sender);
    diagnostics.start();

    // Closed channel: no commands figure.
    QSignalSpy announced(&diagnostics, &clxStatusDiagnostics::textChanged);
    // One frame brings the next announcement, taken while the channel is still closed.
    server->send(frameDatagram(2));
    QVERIFY(announced.wait(2 * clxStatusDiagnostics::refreshInterval));
    QVERIFY2(!diagnostics.getText().contains(QStringLiteral("commands/s")), qPrintable(diagnostics.getText()));

    // Giving the sender the loopback address opens the channel, which getInit then confirms.
    sender.getControllerIp(QStringLiteral("127.0.0.1"));
    QVERIFY(sender.getInit());
    // One entry: hand 0, finger 1, strength 0.5, sent on every tick.
    const FeedbackVector vector = vectorOf({{0, 1, 0.5}});
    QTimer tick;
    tick.setInterval(sendInterval);
    tick.setTimerType(Qt::PreciseTimer);
    // Frames 1 and 2 were already sent above.
    quint32 frame = 3;
    // Each tick sends a frame with its command, so the connection stays online and the samples
    // keep coming.
    connect(&tick, &QTimer::timeout, this, [&] {
        server->send(frameDatagram(frame++));
        sender.receiveFeedback(vector);
    });
    // The commands sent between two samples, set beside the figure.
    QVector<Sample> samples;
    QElapsedTimer clock;
    clock.start();
    QMetaObject::Connection sampled =
        connect(&diagnostics, &clxStatusDiagnostics::textChanged, this, [&](const QString& text) {
            // Each sample records the sender's running count of commands sent, so two samples give
            // the rate actually sent.
            samples.append({text, clock.elapsed(), int(sender.getSentCount())});
        });
    tick.start();
    QTRY_VERIFY_WITH_TIMEOUT(samples.size() >= 3, 10 * clxStatusDiagnostics::refreshInterval);
    tick.stop();
    disconnect(sampled);
    // Only the last two samples are compared, since earlier ones may span the start of the ticks.
    const Sample& previous = samples.at(samples.size() - 2);
    const Sample& last = samples.last();
    const double seconds = (last.milliseconds - previous.milliseconds) / 1000.0;
    const double sentRate = (last.sent - previous.sent) / seconds;
    const int rate = figure(last.text, QStringLiteral("commands/s"));
    // sentRate > 0 shows that commands went out in the interval. The tolerance is one command at
    // either end, spread over the interval's length.
    QVERIFY2(sentRate > 0.0 && qAbs(rate - sentRate) <= 1.0 / seconds + 1.0,
             qPrintable(QStringLiteral("%1 (%2 sent per second)").arg(last.text).arg(sentRate)));
    QVERIFY(controller.hasPendingDatagrams());

    // Closing the channel drops the commands figure from the next announcement. Clearing the spy
    // first makes the wait below wait for a new announcement, not one already recorded.
    sender.endTFB();
    announced.clear();
    QVERIFY(announced.wait(2 * clxStatusDiagnostics::refreshInterval));
    QVERIFY2(!diagnostics.getText().contains(QStringLiteral("commands/s")), qPrintable(diagnostics.getText()));
}

void clxDiagnosticsTest::failedOscSendsAreCounted()
{
    // A sender without a controller port; only the OSC figure is under test here.
    tactileFeedback sender;
    clxOscStream stream;
    // No name to look up: every frame is a failed send.
    stream.setDestination(QStringLiteral("no such host!:9001"));
    // This failure happens before the diagnostics start, so the figure must not include it.
    stream.frameStepped(hxNVFrame());
    server.reset(new hxNVTestServer);
    QVERIFY(server->goOnline(frameDatagram(1)));
    clxStatusDiagnostics diagnostics(server->norva(), &sender);
    // Without this call the diagnostics would know nothing of the stream's failures.
    diagnostics.setOscStream(&stream);
    diagnostics.start();

    // A failure from before going online is not this connection's.
    QSignalSpy announced(&diagnostics, &clxStatusDiagnostics::textChanged);
    server->send(frameDatagram(2));
    QVERIFY(announced.wait(2 * clxStatusDiagnostics::refreshInterval));
    QVERIFY2(!diagnostics.getText().contains(QStringLiteral("OSC")), qPrintable(diagnostics.getText()));

    // Two failures after start. The figure must read exactly 2, so the one from before going
    // online stays out.
    stream.frameStepped(hxNVFrame());
    stream.frameStepped(hxNVFrame());
    QTRY_VERIFY2_WITH_TIMEOUT(diagnostics.getText().endsWith(QStringLiteral(" · OSC: 2 failed sends")),
                              qPrintable(diagnostics.getText()), 4 * clxStatusDiagnostics::refreshInterval);
}

void clxDiagnosticsTest::monitorBarsShowTheSelectedHand_data()
{
    QTest::addColumn<int>("handID");
    QTest::addColumn<QVector<FeedbackVector> >("vectors");
    QTest::addColumn<Strengths>("strengths");
    QTest::addColumn<double>("globalStrength");

    // Each entry is hand, finger, strength. Fingers 1 and 3 are never named and stay at 0.
    QTest::newRow("one vector") << 0 << QVector<FeedbackVector>{vectorOf({{0, 0, 0.25}, {0, 2, 1.0}, {0, 4, 0.5}})}
                                << Strengths{0.25, 0.0, 1.0, 0.0, 0.5} << 0.8;
    // The second vector changes only fingers 1 and 3. Finger 0 keeps its 0.6, and finger 1 drops
    // from 0.3 to 0.
    QTest::newRow("changes only") << 0
                                  << QVector<FeedbackVector>{vectorOf({{0, 0, 0.6}, {0, 1, 0.3}}),
                                                             vectorOf({{0, 1, 0.0}, {0, 3, 0.75}})}
                                  << Strengths{0.6, 0.0, 0.0, 0.75, 0.0} << 0.8;
    // Hand 2's entries are dropped because the monitor watches hand 3, so only finger 1's 0.4
    // shows.
    QTest::newRow("other hands ignored") << 3
                                         << QVector<FeedbackVector>{vectorOf({{3, 1, 0.4}}),
                                                                    vectorOf({{2, 1, 0.9}, {2, 2, 0.9}})}
                                         << Strengths{0.0, 0.4, 0.0, 0.0, 0.0} << 0.8;
}

void clxDiagnosticsTest::monitorBarsShowTheSelectedHand()
{
    QFETCH(int, handID);
    QFETCH(QVector<FeedbackVector>, vectors);
    QFETCH(Strengths, strengths);
    QFETCH(double, globalStrength);

    clxTactileMonitor monitor;
    // The hand is chosen before any feedback, so entries for other hands are dropped as they
    // arrive.
    monitor.setHandID(handID);
    monitor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&monitor));
    for (const FeedbackVector& vector : vectors)
        monitor.showFeedback(vector, globalStrength, true);
    QVERIFY(monitor.hasFeedback());
    QCOMPARE(monitor.getGlobalStrength(), globalStrength);

    // Each bar's height, counted in its finger's colour down its middle
    // (the outline, in the same colour, drawn at every height is left out).
    const QImage picture = monitor.grab().toImage();
    for (int f = 0; f < 5; ++f) {
        QCOMPARE(monitor.getFingerStrength(f), strengths[size_t(f)]);
        const QRect slot = monitor.barSlot(f);
        const QRgb colour = clxHand::getFingerColor(unsigned(f)).rgb();
        // The slot's top-left pixel is part of the outline, which is drawn in the finger's colour
        // at any strength.
        QCOMPARE(picture.pixel(slot.topLeft()), colour);
        int filled = 0;
        // Only the middle column, and only between the top and bottom rows, so the outline's
        // horizontal edges are not counted.
        for (int y = slot.top() + 1; y <= slot.bottom() - 1; ++y)
            filled += picture.pixel(slot.center().x(), y) == colour;
        // The bottom row belongs to the outline.
        const int expected = qMax(0, qRound(strengths[size_t(f)] * slot.height()) - 1);
        // One pixel either way allows for how the bar's edge is rounded.
        QVERIFY2(qAbs(filled - expected) <= 1,
                 qPrintable(QStringLiteral("finger %1: %2 pixels, %3 expected").arg(f).arg(filled).arg(expected)));
    }

    // Switching hands clears the feedback and every finger's strength.
    monitor.setHandID(handID + 1);
    QVERIFY(!monitor.hasFeedback());
    for (int f = 0; f < 5; ++f)
        QCOMPARE(monitor.getFingerStrength(f), 0.0);
}

void clxDiagnosticsTest::monitorFollowsTheWindowsHandAndGoingOffline()
{
    server.reset(new hxNVTestServer);
    window.reset(new clxWindow);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto* monitor = window->findChild<clxTactileMonitor*>(QStringLiteral("tactileMonitor"));
    QVERIFY(monitor);
    QVERIFY(monitor->isVisible());

    QVERIFY(server->goOnline(frameDatagram(1)));
    // With the combo box at index 2, the monitor keeps hand 2's entries and drops hand 1's, as the
    // next checks show.
    window->findChild<QComboBox*>(QStringLiteral("handIDComboBox"))->setCurrentIndex(2);
    monitor->showFeedback(vectorOf({{1, 0, 0.5}}), 0.8, false);
    QVERIFY(!monitor->hasFeedback());
    monitor->showFeedback(vectorOf({{2, 0, 0.5}}), 0.8, false);
    QVERIFY(monitor->hasFeedback());
    // The last argument of showFeedback was false, and wasSent reports it back.
    QVERIFY(!monitor->wasSent());
    QCOMPARE(monitor->getFingerStrength(0), 0.5);

    // Going offline empties the monitor at once.
    server->goOffline();
    QVERIFY(!monitor->hasFeedback());
    QCOMPARE(monitor->getFingerStrength(0), 0.0);
}

// Beside the 3D view, it leaves the window small enough for a laptop screen
// of 1366 x 768 (less a panel and the title bar).
void clxDiagnosticsTest::feedbackHistoryIsShownFromTheViewMenu()
{
    window.reset(new clxWindow);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto* dock = window->findChild<QDockWidget*>(QStringLiteral("feedbackDock"));
    QVERIFY(dock);
    // The history dock is hidden when the window opens.
    QVERIFY(!dock->isVisible());
    QAction* viewMenu = nullptr;
    // The menu is found by its title, ampersand mnemonic included.
    for (QAction* menu : window->menuBar()->actions()) {
        if (menu->text() == QStringLiteral("&View"))
            viewMenu = menu;
    }
    QVERIFY(viewMenu && viewMenu->menu());
    // value(0) gives null on an empty menu, which the next check catches.
    QAction* show = viewMenu->menu()->actions().value(0);
    QVERIFY(show);
    QCOMPARE(show->text(), QStringLiteral("Feedback history"));

    show->trigger();
    QTRY_VERIFY(dock->isVisible());
    QVERIFY(window->findChild<clxFeedbackPlot*>(QStringLiteral("feedbackPlot"))->isVisible());
    // 700 of the screen's 768 rows leave 68 for a panel and the title bar.
    const QSize minimum = window->minimumSizeHint();
    QVERIFY2(minimum.width() <= 1366 && minimum.height() <= 700,
             qPrintable(QStringLiteral("needs %1 x %2").arg(minimum.width()).arg(minimum.height())));
    // The same action hides the dock again.
    show->trigger();
    QTRY_VERIFY(!dock->isVisible());
}

void clxDiagnosticsTest::feedbackHistoryFollowsTheCommandsAndPauses()
{
    server.reset(new hxNVTestServer);
    window.reset(new clxWindow);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->findChild<QAction*>(QStringLiteral("feedbackHistoryAct"))->trigger();
    auto* plot = window->findChild<clxFeedbackPlot*>(QStringLiteral("feedbackPlot"));
    QVERIFY(plot);
    // The plot stays paused while offline, even once its dock is shown.
    QVERIFY(plot->isPaused());
    // Reads the y value of the newest point on a finger's curve, so the curve must hold at least
    // one point.
    const auto strengthOf = [plot](int finger) {
        const QwtPlotCurve* curve = plot->curve(finger);
        return curve->sample(curve->dataSize() - 1).y();
    };

    QVERIFY(server->goOnline(frameDatagram(1)));
    QVERIFY(!plot->isPaused());
    // Selects the hand whose commands the history plots: hand 2 here, so hand 1's 0.9 below is
    // left out.
    window->findChild<QComboBox*>(QStringLiteral("handIDComboBox"))->setCurrentIndex(2);
    // What the scene tells the tactile sender, which is offline here, from
    // the tracking loop's thread as the demos do.
    auto* canvas = window->findChild<clxGLCanvas*>(QStringLiteral("canvas"));
    // The signals come from the tracking loop's thread. QTRY_COMPARE waits for them to reach the
    // plot, and once finger 1 reads 0.6 the whole second vector has arrived.
    hxNorva::getInstance()->runInLoop([canvas] {
        emit canvas->feedback(vectorOf({{1, 0, 0.9}}));
        emit canvas->feedback(vectorOf({{2, 1, 0.6}, {2, 3, 0.25}}));
    });
    QTRY_COMPARE(strengthOf(1), 0.6);
    QCOMPARE(strengthOf(3), 0.25);
    // Finger 0 was named only for hand 1, so hand 2's curve keeps 0.
    QCOMPARE(strengthOf(0), 0.0);

    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("pauseButton")), Qt::LeftButton);
    QVERIFY(plot->isPaused());
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("resumeButton")), Qt::LeftButton);
    QVERIFY(!plot->isPaused());
    // Going offline pauses the plot again without a click.
    server->goOffline();
    QVERIFY(plot->isPaused());
}

QTEST_MAIN(clxDiagnosticsTest)
#include "tst_clxDiagnostics.moc"
