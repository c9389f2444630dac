#ifndef VIEWERMEASURE_H
#define VIEWERMEASURE_H

#include <QByteArray>
#include <QEvent>
#include <QFile>
#include <QList>
#include <QObject>

#include <unistd.h>

// What the viewer benchmarks read from outside the window: the paints a
// widget receives (through an event filter) and this process's CPU time.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// User plus system time of this process, in seconds.
inline double cpuSeconds()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0.0;
    const QByteArray text = stat.readAll();
    // Fields after the command name, which is in parentheses.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
    return ticks / double(sysconf(_SC_CLK_TCK));
}

#endif // VIEWERMEASURE_H
