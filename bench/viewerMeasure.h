#ifndef VIEWERMEASURE_H
#define VIEWERMEASURE_H

#include "hxGLCanvas.h"

#include <QByteArray>
#include <QEventLoop>
#include <QFile>
#include <QList>
#include <QObject>
#include <QTimer>

#include <unistd.h>

// What the viewer benchmarks read from outside the window: the frames a
// canvas puts on the screen and this process's CPU time.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(hxGLCanvas* canvas)
    {
        connect(canvas, &hxGLCanvas::frameSwapped, this, [this]() { ++paints; });
    }

    int paints = 0;
};

// Runs the event loop for the given time, as the program's own loop runs:
// woken by every event. QTest::qWait() instead sleeps up to 10 ms between
// rounds of events, which holds a due repaint back by 5 ms on average and
// costs the canvas frames the program itself would draw.
inline void runEventLoop(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// User plus system time of the process or thread whose stat file is given,
// in seconds.
inline double cpuSecondsOf(const QString& statPath)
{
    QFile stat(statPath);
    if (!stat.open(QIODevice::ReadOnly))
        return 0.0;
    const QByteArray text = stat.readAll();
    // Fields after the command name, which is in parentheses.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
    return ticks / double(sysconf(_SC_CLK_TCK));
}

// User plus system time of this process, in seconds.
inline double cpuSeconds()
{
    return cpuSecondsOf(QStringLiteral("/proc/self/stat"));
}

#endif // VIEWERMEASURE_H
