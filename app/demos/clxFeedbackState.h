#ifndef CLXFEEDBACKSTATE_H
#define CLXFEEDBACKSTATE_H

#include "clxFingers.h"

#include <QPair>
#include <QVector>

// One element per finger: ((hand ID, finger index), strength).
using clxFeedbackVector = QVector<QPair<QPair<unsigned long, int>, double> >;

// What the finger-tracking controller was last told per finger, and the
// feedback that brings it up to date on each tick: only the fingers whose
// strength changed, so a held-still hand sends nothing. Every finger that
// was told a non-zero strength is told 0 once before it falls silent,
// whether it left the object, dropped out of the hand, belongs to a hand
// that is no longer selected, the hand was lost, or the feedback stops.
// A strength counts as told only once it left: a finger whose command was
// not sent is told again by the next update or stopAll.
class clxFeedbackState
{
public:
    // One tick of a visible hand reporting fingerCount fingers with their
    // quantized strengths. A strength that is not a number from 0 to 1
    // counts as 0. When the hand differs from the one told last and that one
    // still holds non-zero strengths, this tick only tells its fingers 0;
    // the new hand starts from 0 on the first tick after they were sent.
    clxFeedbackVector update(unsigned long handID, int fingerCount, const float strengths[clxMaxFingers]);
    // A final 0 for each finger still non-zero, in finger order: for a tick
    // without the hand, and whenever the feedback stops (the demo ends or
    // pauses, the tracking or the channel to the controller closes).
    clxFeedbackVector stopAll();
    // The fingers of a vector this state gave that did not reach the
    // controller: what it drives them at is unknown until they are told again.
    void notSent(const clxFeedbackVector& vector);

    float getLastStrength(int finger) const;
    unsigned long getHandId() const { return handID; }

private:
    unsigned long handID = 0;
    float lastStrength[clxMaxFingers] = {};
    bool unknown[clxMaxFingers] = {};
};

#endif // CLXFEEDBACKSTATE_H
