// What the status bar's live figures and the tactile monitor cost the view:
// the main window online on loopback, fed the simulator's two-hand scene at
// 100 frames per second, measured in alternating phases with and without them
// (figures sampled, monitor shown and fed one feedback vector per frame, or
// both stopped and hidden), so that both sides share the same run. Per phase
// it prints the canvas's paints per second and the process's CPU time per
// paint; then the time of one sample of the figures with the label's repaint.
// Run under an X server: diag_bench [seconds per phase] [rounds]

#include "clxStatusDiagnostics.h"
#include "clxTactileMonitor.h"
#include "clxWindow.h"
#include "hxGLCanvas.h"
#include "hxNVTestServer.h"
#include "hxNorva.h"
#include "simScenario.h"
#include "viewerMeasure.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

struct Totals
{
    double seconds = 0.0;
    double cpu = 0.0;
    int paints = 0;
};

} // namespace

int main(int argc, char** argv)
{
    hxGLCanvas::setDefaultFormat();
    QApplication application(argc, argv);
    Q_INIT_RESOURCE(images);
    // The measured window saves its preferences when it closes: keep them
    // away from the user's own.
    QStandardPaths::setTestModeEnabled(true);
    const int phaseSeconds = argc > 1 ? QByteArray(argv[1]).toInt() : 3;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 4;

    hxNVTestServer server;
    clxWindow window;
    window.show();
    const simScenario scenario(simScenario::TwoHands);
    if (!QTest::qWaitForWindowExposed(&window) || !server.goOnline(scenario.datagram(0, 0.0))) {
        std::fprintf(stderr, "no window or no connection\n");
        return 1;
    }
    auto* diagnostics = window.findChild<clxStatusDiagnostics*>(QStringLiteral("statusDiagnostics"));
    auto* label = window.findChild<QLabel*>(QStringLiteral("diagnosticsLabel"));
    auto* monitor = window.findChild<clxTactileMonitor*>(QStringLiteral("tactileMonitor"));
    PaintCounter counter(window.findChild<hxGLCanvas*>(QStringLiteral("canvas")));

    quint32 frame = 1;
    bool withDiagnostics = true;
    QTimer feeder;
    feeder.setTimerType(Qt::PreciseTimer);
    feeder.setInterval(10);
    QObject::connect(&feeder, &QTimer::timeout, [&] {
        server.send(scenario.datagram(frame, frame / 100.0));
        if (withDiagnostics) {
            const double strength = (frame % 100) / 100.0;
            monitor->showFeedback({qMakePair(qMakePair(0, int(frame % 5)), strength)}, 0.8, true);
        }
        ++frame;
    });
    feeder.start();
    window.findChild<QDoubleSpinBox*>(QStringLiteral("delaySpinBox"))->setValue(0.0);
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("centerTopButton")), Qt::LeftButton);
    runEventLoop(1000);

    Totals with, without;
    for (int round = 0; round < 2 * rounds; ++round) {
        withDiagnostics = round % 2 == 0;
        if (withDiagnostics) {
            monitor->show();
            diagnostics->start();
        } else {
            diagnostics->stop();
            monitor->hide();
        }
        runEventLoop(300);
        counter.paints = 0;
        const double cpuBefore = cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        runEventLoop(phaseSeconds * 1000);
        Totals& totals = withDiagnostics ? with : without;
        totals.seconds += clock.elapsed() / 1000.0;
        totals.cpu += cpuSeconds() - cpuBefore;
        totals.paints += counter.paints;
    }
    feeder.stop();

    std::printf("two hands fed at 100 frames/s, %d rounds of %d s per side\n", rounds, phaseSeconds);
    const auto print = [](const char* side, const Totals& t) {
        std::printf("  %-26s %6.1f paints/s  %6.2f ms CPU per paint\n", side, t.paints / t.seconds,
                    t.paints ? 1000.0 * t.cpu / t.paints : 0.0);
    };
    print("with figures and monitor", with);
    print("without", without);

    // One sample of the figures and the repaint of its label, on its own.
    diagnostics->start();
    runEventLoop(600);
    const int samples = 2000;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < samples; ++i) {
        diagnostics->refresh();
        label->repaint();
    }
    std::printf("  one sample with label repaint: %.1f us (%d per second)\n",
                clock.nsecsElapsed() / 1e3 / samples, 1000 / clxStatusDiagnostics::refreshInterval);
    server.goOffline();
    return 0;
}
