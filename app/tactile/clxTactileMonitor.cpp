/*
 * Draws one bar per finger for the selected hand's newest tactile strength, with a caption for the
 * global strength and whether it was sent. showFeedback and reset change the stored values and ask
 * for a repaint through a timer that stops at its first tick, so changes within repaintIntervalMs
 * end in a single update(); paintEvent places the bars with barSlot.
 */
#include "clxTactileMonitor.h"

#include "clxHand.h"

#include <QPainter>
#include <QTimerEvent>

#include <algorithm>
#include <cassert>

namespace {

const int fingerCount = 5;
const int margin = 4;
const int barWidth = 18;
const int barSpacing = 6;
const int barHeight = 48;
// Feedback may change with every tick of the scene; a repaint of any widget
// also recomposes the window's 3D view, so the bars follow at most this often.
const int repaintIntervalMs = 40;

} // namespace

clxTactileMonitor::clxTactileMonitor(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize clxTactileMonitor::sizeHint() const
{
    // 5 * 18 + 4 * 6 = 114 px of bars; the widest expected caption may need more. The height holds
    // the bars, one text line and three margins.
    const int barsWidth = fingerCount * barWidth + (fingerCount - 1) * barSpacing;
    const int width = std::max(barsWidth, fontMetrics().horizontalAdvance(tr("strength 0.8 · not sent")));
    return QSize(width + 2 * margin, barHeight + fontMetrics().height() + 3 * margin);
}

QSize clxTactileMonitor::minimumSizeHint() const
{
    // The minimum equals the hint, so the bars and caption are never cut.
    return sizeHint();
}

double clxTactileMonitor::getFingerStrength(int fingerID) const
{
    assert(fingerID >= 0 && fingerID < fingerCount);
    return fingerStrength[fingerID];
}

double clxTactileMonitor::getGlobalStrength() const
{
    return globalStrength;
}

bool clxTactileMonitor::hasFeedback() const
{
    return feedbackShown;
}

bool clxTactileMonitor::wasSent() const
{
    return sent;
}

QRect clxTactileMonitor::barSlot(int fingerID) const
{
    assert(fingerID >= 0 && fingerID < fingerCount);
    const int barsWidth = fingerCount * barWidth + (fingerCount - 1) * barSpacing;
    // The bars are centred: in a 200 px widget finger 0 starts at (200 - 114) / 2 = 43 and finger
    // 1 at 67.
    const int left = (width() - barsWidth) / 2 + fingerID * (barWidth + barSpacing);
    return QRect(left, margin, barWidth, barHeight);
}

void clxTactileMonitor::setHandID(unsigned long handID)
{
    // The same hand again keeps its bars.
    if (handID == this->handID)
        return;
    this->handID = handID;
    reset();
}

void clxTactileMonitor::showFeedback(QVector<QPair<QPair<unsigned long, int>, double> > fbVector, double strength, bool sent)
{
    // A vector holds only the fingers that changed; the others keep their bar.
    bool forThisHand = false;
    for (const auto& element : fbVector) {
        const int fingerID = element.first.second;
        if (element.first.first != handID || fingerID < 0 || fingerID >= fingerCount)
            continue;
        fingerStrength[fingerID] = std::clamp(element.second, 0.0, 1.0);
        forThisHand = true;
    }
    // A vector with nothing for this hand leaves the caption and sent state as they are.
    if (!forThisHand)
        return;
    globalStrength = strength;
    this->sent = sent;
    feedbackShown = true;
    scheduleRepaint();
}

void clxTactileMonitor::reset()
{
    std::fill(std::begin(fingerStrength), std::end(fingerStrength), 0.0);
    globalStrength = 0.0;
    feedbackShown = false;
    sent = false;
    scheduleRepaint();
}

void clxTactileMonitor::scheduleRepaint()
{
    // With the timer running, this change is drawn by the repaint already pending.
    if (!repaintTimer.isActive())
        repaintTimer.start(repaintIntervalMs, this);
}

void clxTactileMonitor::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != repaintTimer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    // Stopping here makes the timer fire once per request.
    repaintTimer.stop();
    update();
}

QString clxTactileMonitor::caption() const
{
    if (!feedbackShown)
        return tr("no feedback");
    const QString strength = tr("strength %1").arg(globalStrength);
    // A global strength of 0.8 not sent reads "strength 0.8 · not sent".
    return sent ? strength : tr("%1 · not sent").arg(strength);
}

void clxTactileMonitor::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (int f = 0; f < fingerCount; ++f) {
        const QRect slot = barSlot(f);
        const QColor colour = clxHand::getFingerColor(static_cast<unsigned int>(f));
        // The outline shows the full scale even when the finger is at 0.
        painter.setPen(colour);
        painter.setBrush(Qt::NoBrush);
        // Shrinking by one pixel keeps the outline inside the 18 by 48 slot.
        painter.drawRect(slot.adjusted(0, 0, -1, -1));
        // A strength of 0.5 fills qRound(0.5 * 48) = 24 px up from the slot's bottom row.
        const int height = qRound(fingerStrength[f] * slot.height());
        if (height > 0)
            painter.fillRect(QRect(slot.left(), slot.bottom() - height + 1, slot.width(), height), colour);
    }
    painter.setPen(palette().color(QPalette::WindowText));
    // The caption spans the full width on the line below the bars.
    const QRect text(0, margin + barHeight + margin, width(), fontMetrics().height());
    painter.drawText(text, Qt::AlignHCenter | Qt::AlignVCenter, caption());
}
