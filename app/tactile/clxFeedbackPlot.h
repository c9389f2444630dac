#ifndef CLXFEEDBACKPLOT_H
#define CLXFEEDBACKPLOT_H

#include <qwt_plot.h>

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QPair>
#include <QPointF>
#include <QVector>

class QwtPlotCurve;

// The tactile feedback of the selected hand over the last ten seconds: one
// curve per finger, in the colour the hand drawing gives that finger, that
// steps to each strength the controller was told for it. Feedback may change
// at every tick of the scene, so the curves are drawn again at most once per
// frame of the screen, and not at all while nothing in them moves. The plot's
// time stands still while it is paused, as the data does.
class clxFeedbackPlot : public QwtPlot
{
    Q_OBJECT

public:
    static constexpr double historySeconds = 10.0;

    explicit clxFeedbackPlot(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    bool isPaused() const;
    // Milliseconds between two drawings while the curves move: one frame of
    // the screen the plot is on.
    int replotInterval() const;
    // The curve of a finger; its x values are seconds before now (-10 to 0).
    const QwtPlotCurve* curve(int fingerID) const;

public slots:
    // Another hand's feedback is not shown; its history starts anew.
    void setHandID(unsigned long handID);
    void showFeedback(QVector<QPair<QPair<unsigned long, int>, double> > fbVector, double strength, bool sent);
    // Forgets the history and lets the time run.
    void start();
    void pause();
    void resume();

protected:
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Seconds the plot has been running, pauses left out.
    double now() const;
    double currentStrength(int fingerID) const;
    // Steps that left the window; the strength they ended at stays.
    void forgetOldSteps(int fingerID, double t);
    void clearHistory();
    void updateCurves();
    void scheduleReplots();

    unsigned long handID = 0;
    QwtPlotCurve* curves[5] = {};
    // Per finger: the steps of the last ten seconds as (time, strength)
    // pairs, two points per step, and the strength before the first of them.
    QVector<QPointF> steps[5];
    double strengthBefore[5] = {};
    // When a curve last stepped; once that lies a whole history back,
    // every curve is a flat line and scrolling would change nothing.
    double lastStep = 0.0;
    // The last drawing stays right until the next step or until the time
    // runs again: no need to draw.
    bool stillPicture = false;

    bool paused = true;
    double runSecondsBeforeResume = 0.0;
    QElapsedTimer sinceResume;
    QBasicTimer replotTimer;
};

#endif // CLXFEEDBACKPLOT_H
