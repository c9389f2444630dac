// The viewer's CPU use and frames per second while a tracking server feeds
// it: embeds the main window, takes it online on the given data port as a
// user would through the connection dialog, frames the first hand from
// above, and counts the frames the canvas puts on the screen.
// CPU time comes from /proc/self/stat. Run under an X server beside
// `chirolux-sim send --host 127.0.0.1 --port <port> ...`:
//
//     viewer_rate <port> [seconds] [pause] [WxH]
//
// With "pause" the measurement runs with the facade paused; WxH gives the
// window that size (1600x1200 fills a screen of that size).

#include "clxWindow.h"
#include "hxGLCanvas.h"
#include "hxNVConnectionDialog.h"
#include "hxNorva.h"
#include "viewerMeasure.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv)
{
    hxGLCanvas::setDefaultFormat();
    QApplication application(argc, argv);
    Q_INIT_RESOURCE(images);
    // The measured window saves its preferences when it closes: keep them
    // away from the user's own.
    QStandardPaths::setTestModeEnabled(true);
    if (argc < 2) {
        std::fprintf(stderr, "usage: viewer_rate <port> [seconds] [pause] [WxH]\n");
        return 2;
    }
    const QString port = QString::fromLatin1(argv[1]);
    int seconds = 10;
    bool paused = false;
    QSize size;
    for (int i = 2; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        const QList<QByteArray> extent = argument.split('x');
        if (argument == "pause")
            paused = true;
        else if (extent.size() == 2)
            size = QSize(extent[0].toInt(), extent[1].toInt());
        else
            seconds = argument.toInt();
    }

    clxWindow window;
    if (size.isValid())
        window.setGeometry(QRect(QPoint(0, 0), size));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    PaintCounter counter(window.findChild<hxGLCanvas*>(QStringLiteral("canvas")));

    hxNorva* norva = hxNorva::getInstance();
    norva->getConnectionDialog()->setDataPortString(port);
    norva->getConnectionDialog()->setConnectionTfbString(QStringLiteral("false"));
    norva->connect();
    QElapsedTimer wait;
    wait.start();
    while (!norva->isConnected() && wait.elapsed() < 5000)
        runEventLoop(50);
    if (!norva->isConnected()) {
        std::fprintf(stderr, "did not go online on port %s\n", qPrintable(port));
        return 1;
    }
    window.findChild<QDoubleSpinBox*>(QStringLiteral("delaySpinBox"))->setValue(0.0);
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("centerTopButton")), Qt::LeftButton);
    runEventLoop(1000);
    if (paused)
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("pauseButton")), Qt::LeftButton);
    runEventLoop(500);

    counter.paints = 0;
    const double cpuBefore = cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    runEventLoop(seconds * 1000);
    const double elapsed = clock.elapsed() / 1000.0;
    const double cpu = cpuSeconds() - cpuBefore;
    std::printf("%s: %.1f s, %d paints, %.1f frames/s, CPU %.1f %%, %.1f ms CPU per frame\n",
                paused ? "paused" : "online", elapsed, counter.paints, counter.paints / elapsed,
                100.0 * cpu / elapsed, counter.paints ? 1000.0 * cpu / counter.paints : 0.0);
    norva->disconnect();
    return 0;
}
