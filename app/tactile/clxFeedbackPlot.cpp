/*
 * Plots each finger's tactile strength for one hand as step curves over the last historySeconds of
 * the plot's own clock. That clock, now(), adds up running time and stands still while paused.
 * showFeedback appends a pair of points at now() for each change of strength, and forgetOldSteps
 * drops steps that left the window while keeping their final strength in strengthBefore. A single
 * QBasicTimer drives drawing: scheduleReplots starts it only while the plot is visible, timerEvent
 * rebuilds the curves relative to now and replots, and the timer stops once the picture can no
 * longer change.
 */
#include "clxFeedbackPlot.h"

#include "clxHand.h"

#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>

#include <QScreen>
#include <QTimerEvent>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace {

// The five finger indices 0 to 4 match the five-entry arrays of curves and steps.
const int fingerCount = 5;
// When the screen does not tell its rate.
const double usualRefreshRate = 60.0;

} // namespace

clxFeedbackPlot::clxFeedbackPlot(QWidget* parent)
    : QwtPlot(parent)
{
    // Replots come only from timerEvent, so feeding many changes costs no drawing until the timer
    // fires.
    setAutoReplot(false);
    // Dark, as the 3D view: the light grey and light blue fingers stay seen.
    setCanvasBackground(QColor(32, 32, 32));
    QFont axisFont = font();
    axisFont.setPointSizeF(axisFont.pointSizeF() * 0.85);
    setAxisFont(xBottom, axisFont);
    setAxisFont(yLeft, axisFont);
    // x runs from -10 to 0 seconds with a tick every 2; y from 0 to 1 with a tick every 0.5.
    setAxisScale(xBottom, -historySeconds, 0.0, 2.0);
    setAxisScale(yLeft, 0.0, 1.0, 0.5);

    QwtPlotGrid* grid = new QwtPlotGrid;
    grid->setPen(QColor(80, 80, 80), 0.0, Qt::DotLine);
    grid->attach(this);

    for (int f = 0; f < fingerCount; ++f) {
        curves[f] = new QwtPlotCurve;
        curves[f]->setPen(clxHand::getFingerColor(static_cast<unsigned int>(f)), 2.0);
        curves[f]->attach(this);
    }
    // Each curve starts as a flat line at 0 across the whole window.
    clearHistory();
    updateCurves();
}

QSize clxFeedbackPlot::sizeHint() const
{
    return QSize(280, 200);
}

QSize clxFeedbackPlot::minimumSizeHint() const
{
    return QSize(200, 120);
}

bool clxFeedbackPlot::isPaused() const
{
    return paused;
}

int clxFeedbackPlot::replotInterval() const
{
    const QScreen* shownOn = screen();
    double rate = shownOn ? shownOn->refreshRate() : 0.0;
    // The negated test also catches NaN. 60 Hz gives ceil(16.67) = 17 ms, 144 Hz gives 7 ms; the
    // max(1, ...) covers rates above 1000 Hz.
    if (!(rate >= 1.0))
        rate = usualRefreshRate;
    return std::max(1, static_cast<int>(std::ceil(1000.0 / rate)));
}

const QwtPlotCurve* clxFeedbackPlot::curve(int fingerID) const
{
    assert(fingerID >= 0 && fingerID < fingerCount);
    return curves[fingerID];
}

void clxFeedbackPlot::setHandID(unsigned long handID)
{
    // The same hand again keeps its history.
    if (handID == this->handID)
        return;
    this->handID = handID;
    clearHistory();
    scheduleReplots();
}

void clxFeedbackPlot::showFeedback(QVector<QPair<QPair<unsigned long, int>, double> > fbVector, double, bool)
{
    // A vector holds only the fingers that changed; the others keep their
    // strength.
    const double t = now();
    for (const auto& element : fbVector) {
        const int fingerID = element.first.second;
        if (element.first.first != handID || fingerID < 0 || fingerID >= fingerCount)
            continue;
        // Forgotten here too: a hidden plot is not drawn, but fed.
        forgetOldSteps(fingerID, t);
        // A strength equal to the current one adds no step and does not wake the timer.
        const double strength = std::clamp(element.second, 0.0, 1.0);
        const double before = currentStrength(fingerID);
        if (strength == before)
            continue;
        // Two points at the same time draw a vertical edge: going from 0 to 0.5 at t = 3 adds (3,
        // 0) and (3, 0.5).
        steps[fingerID].append(QPointF(t, before));
        steps[fingerID].append(QPointF(t, strength));
        lastStep = t;
        stillPicture = false;
    }
    if (!stillPicture)
        scheduleReplots();
}

void clxFeedbackPlot::start()
{
    // Setting paused makes resume() below restart sinceResume, and a zero base restarts the clock
    // at 0.
    paused = true;
    runSecondsBeforeResume = 0.0;
    clearHistory();
    resume();
}

void clxFeedbackPlot::pause()
{
    if (paused)
        return;
    // now() is read while still running, so the time up to the pause is kept.
    runSecondsBeforeResume = now();
    paused = true;
    // One last drawing, at the moment the time stopped.
    stillPicture = false;
    scheduleReplots();
}

void clxFeedbackPlot::resume()
{
    if (!paused)
        return;
    sinceResume.start();
    paused = false;
    scheduleReplots();
}

double clxFeedbackPlot::now() const
{
    // Running 4 s, pausing, then resuming 1.5 s ago gives 4 + 1.5 = 5.5.
    return runSecondsBeforeResume + (paused ? 0.0 : sinceResume.nsecsElapsed() / 1e9);
}

double clxFeedbackPlot::currentStrength(int fingerID) const
{
    return steps[fingerID].isEmpty() ? strengthBefore[fingerID] : steps[fingerID].constLast().y();
}

void clxFeedbackPlot::forgetOldSteps(int fingerID, double t)
{
    QVector<QPointF>& s = steps[fingerID];
    const double windowStart = t - historySeconds;
    int old = 0;
    // Times only grow, so old steps sit at the front. Both points of a step share a time, so a
    // step leaves whole; at t = 12 every step before 2 goes.
    while (old < s.size() && s.at(old).x() < windowStart)
        ++old;
    if (old == 0)
        return;
    strengthBefore[fingerID] = s.at(old - 1).y();
    s.remove(0, old);
}

void clxFeedbackPlot::clearHistory()
{
    for (int f = 0; f < fingerCount; ++f) {
        steps[f].clear();
        strengthBefore[f] = 0.0;
    }
    // With no step yet the plot counts as steady at once; stillPicture false still asks for one
    // drawing.
    lastStep = -std::numeric_limits<double>::infinity();
    stillPicture = false;
}

void clxFeedbackPlot::updateCurves()
{
    const double t = now();
    for (int f = 0; f < fingerCount; ++f) {
        forgetOldSteps(f, t);
        QVector<QPointF> points;
        points.reserve(steps[f].size() + 2);
        // A step at t = 7 seen at now = 9 is drawn at x = -2; the curve starts at -10 with
        // strengthBefore and ends at 0 with the current strength.
        points.append(QPointF(-historySeconds, strengthBefore[f]));
        for (const QPointF& step : qAsConst(steps[f]))
            points.append(QPointF(step.x() - t, step.y()));
        points.append(QPointF(0.0, currentStrength(f)));
        curves[f]->setSamples(points);
    }
}

void clxFeedbackPlot::scheduleReplots()
{
    // A hidden plot starts no timer; showEvent redraws when it appears.
    if (isVisible() && !replotTimer.isActive())
        replotTimer.start(replotInterval(), this);
}

void clxFeedbackPlot::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != replotTimer.timerId()) {
        QwtPlot::timerEvent(event);
        return;
    }
    // Steady means no step lies within the window, so every curve is flat; the timer repeats,
    // drawing each interval, until one drawing made while steady or paused sets stillPicture and
    // stops it.
    const bool steady = now() - lastStep > historySeconds;
    if (!(steady && stillPicture)) {
        updateCurves();
        replot();
        stillPicture = steady || paused;
    }
    if (stillPicture)
        replotTimer.stop();
}

void clxFeedbackPlot::showEvent(QShowEvent* event)
{
    // The curves were not kept current while hidden, so they are rebuilt before the first drawing.
    updateCurves();
    stillPicture = false;
    scheduleReplots();
    QwtPlot::showEvent(event);
}

void clxFeedbackPlot::hideEvent(QHideEvent* event)
{
    // No drawing while hidden; showEvent restarts the timer.
    replotTimer.stop();
    QwtPlot::hideEvent(event);
}
