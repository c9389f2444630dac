// The pace of the scene's repaints, on a simulated clock: frames that arrive
// at the screen's rate are each painted although the repaint timer fires
// late, faster frames are painted no faster than the screen shows them, and
// a paint out of step starts the grid anew.

#include "clxRepaintPacer.h"

#include <QTest>

namespace {

constexpr qint64 millisecond = 1000000;

// Feeds frames to the pacer as the canvas does: a frame arriving while no
// paint is pending asks for one after the pacer's delay in whole
// milliseconds, rounded up, and the timer fires `lateness` after that.
// Returns the number of paints; no frame is lost when it equals `frames`.
int paintsFor(clxRepaintPacer& pacer, double frameHz, int frames, qint64 lateness)
{
    int paints = 0;
    qint64 pending = -1;
    for (int i = 0; i < frames; ++i) {
        const qint64 arrival = qint64(i * 1e9 / frameHz);
        if (pending >= 0 && pending <= arrival) {
            pacer.painted(pending);
            ++paints;
            pending = -1;
        }
        if (pending < 0) {
            const qint64 wait = pacer.delay(arrival);
            pending = arrival + (wait + millisecond - 1) / millisecond * millisecond + lateness;
        }
    }
    return pending >= 0 ? paints + 1 : paints;
}

} // namespace

class clxRepaintPacerTest : public QObject
{
    Q_OBJECT

private slots:
    void framesArePaintedAtMostAtTheScreensRate_data();
    void framesArePaintedAtMostAtTheScreensRate();
    void paintOutOfStepStartsTheGridAnew_data();
    void paintOutOfStepStartsTheGridAnew();
};

void clxRepaintPacerTest::framesArePaintedAtMostAtTheScreensRate_data()
{
    QTest::addColumn<double>("refreshHz");
    QTest::addColumn<double>("frameHz");
    QTest::addColumn<qint64>("lateness");
    QTest::addColumn<int>("leastPaints");
    QTest::addColumn<int>("mostPaints");

    // Ten seconds of frames each.
    QTest::newRow("60 Hz frames, timer on time") << 60.0 << 60.0 << qint64(0) << 600 << 600;
    QTest::newRow("60 Hz frames, timer 1 ms late") << 60.0 << 60.0 << millisecond << 600 << 600;
    QTest::newRow("60 Hz frames, timer 6 ms late") << 60.0 << 60.0 << 6 * millisecond << 600 << 600;
    QTest::newRow("50 Hz frames on a 60 Hz screen") << 60.0 << 50.0 << millisecond << 500 << 500;
    QTest::newRow("100 Hz frames on a 60 Hz screen") << 60.0 << 100.0 << millisecond << 590 << 601;
    QTest::newRow("100 Hz frames on a 60 Hz screen, timer 6 ms late") << 60.0 << 100.0 << 6 * millisecond << 560
                                                                      << 601;
    QTest::newRow("100 Hz frames on a 75 Hz screen") << 75.0 << 100.0 << millisecond << 740 << 751;
}

void clxRepaintPacerTest::framesArePaintedAtMostAtTheScreensRate()
{
    QFETCH(double, refreshHz);
    QFETCH(double, frameHz);
    QFETCH(qint64, lateness);
    QFETCH(int, leastPaints);
    QFETCH(int, mostPaints);

    clxRepaintPacer pacer(refreshHz);
    const int paints = paintsFor(pacer, frameHz, int(10 * frameHz), lateness);
    QVERIFY2(paints >= leastPaints && paints <= mostPaints, qPrintable(QString::number(paints)));
}

void clxRepaintPacerTest::paintOutOfStepStartsTheGridAnew_data()
{
    QTest::addColumn<qint64>("paintedAt");
    QTest::addColumn<qint64>("nextSlot");

    const qint64 period = clxRepaintPacer(50.0).period();
    QTest::newRow("on its slot") << 20 * millisecond << 20 * millisecond + period;
    QTest::newRow("a little late") << 25 * millisecond << 20 * millisecond + period;
    QTest::newRow("long after its slot") << 35 * millisecond << 35 * millisecond + period;
    QTest::newRow("before its slot") << 15 * millisecond << 15 * millisecond + period;
}

// A scene that stood still, or a paint the user's navigation asked for,
// is out of step with the grid.
void clxRepaintPacerTest::paintOutOfStepStartsTheGridAnew()
{
    QFETCH(qint64, paintedAt);
    QFETCH(qint64, nextSlot);

    clxRepaintPacer pacer(50.0);
    pacer.painted(0);
    QCOMPARE(pacer.delay(0), 20 * millisecond);
    pacer.painted(paintedAt);
    QCOMPARE(pacer.delay(paintedAt), nextSlot - paintedAt);
    QCOMPARE(pacer.delay(nextSlot), qint64(0));
}

QTEST_APPLESS_MAIN(clxRepaintPacerTest)
#include "tst_clxRepaintPacer.moc"
