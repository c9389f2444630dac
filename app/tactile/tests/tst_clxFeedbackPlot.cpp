// The feedback history plot: its curves follow the strengths fed to it in
// the finger colours, it draws at most once per screen frame however often
// it is fed, and its time stands still while paused.
#include "clxFeedbackPlot.h"
#include "clxHand.h"

#include <qwt_plot_curve.h>
#include <qwt_scale_map.h>

#include <QElapsedTimer>
#include <QtTest>

#include <memory>

namespace {

using FeedbackVector = QVector<QPair<QPair<unsigned long, int>, double> >;

FeedbackVector feedback(unsigned long hand, int finger, double strength)
{
    return {qMakePair(qMakePair(hand, finger), strength)};
}

// Counts the drawings, which a plot makes only through replot().
class CountingPlot : public clxFeedbackPlot
{
public:
    void replot() override
    {
        ++replots;
        clxFeedbackPlot::replot();
    }

    int replots = 0;
};

double lastStrength(const QwtPlotCurve* curve)
{
    const size_t n = curve->dataSize();
    return n == 0 ? -1.0 : curve->sample(n - 1).y();
}

} // namespace

class tst_clxFeedbackPlot : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void curvesFollowFedStrengths();
    void curvesAreDrawnInFingerColours();
    void drawsAtMostOncePerScreenFrame();
    void idlePlotDoesNotDraw();
    void timeStandsStillWhilePaused();
    void anotherHandStartsAnew();

private:
    std::unique_ptr<CountingPlot> plot;
};

void tst_clxFeedbackPlot::init()
{
    plot = std::make_unique<CountingPlot>();
    plot->resize(400, 240);
    plot->show();
    QVERIFY(QTest::qWaitForWindowExposed(plot.get()));
    plot->start();
}

void tst_clxFeedbackPlot::cleanup()
{
    plot.reset();
}

void tst_clxFeedbackPlot::curvesFollowFedStrengths()
{
    plot->showFeedback(feedback(0, 1, 0.4) + feedback(0, 2, 1.0), 0.8, true);
    // Another hand, a finger that does not exist, a strength beyond 1.
    plot->showFeedback(feedback(3, 0, 0.9) + feedback(0, 7, 0.5) + feedback(0, 4, 1.7), 0.8, false);
    QTRY_COMPARE(lastStrength(plot->curve(1)), 0.4);
    const double expected[5] = {0.0, 0.4, 1.0, 0.0, 1.0};
    for (int f = 0; f < 5; ++f)
        QCOMPARE(lastStrength(plot->curve(f)), expected[f]);

    // From 0 to 0.4 a moment ago, over the whole window.
    const QwtPlotCurve* index = plot->curve(1);
    QCOMPARE(index->dataSize(), size_t(4));
    QCOMPARE(index->sample(0), QPointF(-clxFeedbackPlot::historySeconds, 0.0));
    QCOMPARE(index->sample(1).y(), 0.0);
    QCOMPARE(index->sample(2).y(), 0.4);
    QCOMPARE(index->sample(1).x(), index->sample(2).x());
    QVERIFY(index->sample(1).x() < 0.0 && index->sample(1).x() > -2.0);

    // Only the fingers in a vector change; the same strength again is no step.
    plot->showFeedback(feedback(0, 1, 0.1) + feedback(0, 2, 1.0), 0.8, true);
    QTRY_COMPARE(lastStrength(plot->curve(1)), 0.1);
    QCOMPARE(plot->curve(1)->dataSize(), size_t(6));
    QCOMPARE(plot->curve(2)->dataSize(), size_t(4));
    QCOMPARE(lastStrength(plot->curve(2)), 1.0);
}

void tst_clxFeedbackPlot::curvesAreDrawnInFingerColours()
{
    const double strengths[5] = {0.1, 0.3, 0.5, 0.7, 0.9};
    FeedbackVector all;
    for (int f = 0; f < 5; ++f)
        all += feedback(0, f, strengths[f]);
    plot->showFeedback(all, 0.8, true);
    // Drawn once the steps lie half a second back.
    QTRY_VERIFY(plot->curve(4)->sample(1).x() < -0.5);
    QCOMPARE(lastStrength(plot->curve(4)), 0.9);

    const QImage image = plot->canvas()->grab().toImage();
    const QwtScaleMap x = plot->canvasMap(QwtPlot::xBottom);
    const QwtScaleMap y = plot->canvasMap(QwtPlot::yLeft);
    for (int f = 0; f < 5; ++f) {
        const QPoint pixel(qRound(x.transform(-0.25)), qRound(y.transform(strengths[f])));
        const QColor found = image.pixelColor(pixel * image.devicePixelRatio());
        QCOMPARE(found, clxHand::getFingerColor(static_cast<unsigned int>(f)));
    }
}

// The scene may tick every millisecond; the plot must not draw each time.
void tst_clxFeedbackPlot::drawsAtMostOncePerScreenFrame()
{
    QTest::qWait(100);
    plot->replots = 0;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 300; ++i) {
        plot->showFeedback(feedback(0, i % 5, (i % 100) / 100.0), 0.8, true);
        QTest::qWait(1);
    }
    plot->showFeedback(feedback(0, 0, 0.42), 0.8, true);
    QTRY_COMPARE(lastStrength(plot->curve(0)), 0.42);
    const qint64 elapsed = clock.elapsed();
    const int frames = int(elapsed / plot->replotInterval()) + 2;
    QVERIFY2(plot->replots > 0 && plot->replots <= frames,
             qPrintable(QStringLiteral("%1 drawings in %2 ms").arg(plot->replots).arg(elapsed)));
}

// Flat lines look the same however far they scroll.
void tst_clxFeedbackPlot::idlePlotDoesNotDraw()
{
    QTRY_VERIFY(plot->replots > 0);
    QTest::qWait(5 * plot->replotInterval());
    const int drawn = plot->replots;
    QTest::qWait(10 * plot->replotInterval());
    QCOMPARE(plot->replots, drawn);
}

void tst_clxFeedbackPlot::timeStandsStillWhilePaused()
{
    plot->showFeedback(feedback(0, 0, 0.5), 0.8, true);
    QTRY_COMPARE(lastStrength(plot->curve(0)), 0.5);
    plot->pause();
    QVERIFY(plot->isPaused());
    QTest::qWait(3 * plot->replotInterval());
    const double stepAt = plot->curve(0)->sample(1).x();
    const int drawn = plot->replots;
    QTest::qWait(300);
    QCOMPARE(plot->replots, drawn);
    QCOMPARE(plot->curve(0)->sample(1).x(), stepAt);

    plot->resume();
    QTest::qWait(300);
    QTRY_VERIFY(plot->curve(0)->sample(1).x() < stepAt - 0.25);
    // The pause left no gap: the step moved by the running time only.
    QVERIFY(plot->curve(0)->sample(1).x() > stepAt - 1.5);
}

void tst_clxFeedbackPlot::anotherHandStartsAnew()
{
    plot->showFeedback(feedback(0, 3, 0.6), 0.8, true);
    QTRY_COMPARE(lastStrength(plot->curve(3)), 0.6);
    plot->setHandID(2);
    QTRY_COMPARE(lastStrength(plot->curve(3)), 0.0);
    QCOMPARE(plot->curve(3)->dataSize(), size_t(2));
    plot->showFeedback(feedback(0, 3, 0.7), 0.8, true);
    plot->showFeedback(feedback(2, 3, 0.2), 0.8, true);
    QTRY_COMPARE(lastStrength(plot->curve(3)), 0.2);
}

QTEST_MAIN(tst_clxFeedbackPlot)
#include "tst_clxFeedbackPlot.moc"
