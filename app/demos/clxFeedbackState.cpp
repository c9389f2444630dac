#include "clxFeedbackState.h"

#include <cassert>
#include <cmath>
#include <limits>

namespace {

// Quantized strengths differ by 0.01 at least; anything closer is the same
// level reached by another rounding path.
constexpr float epsilon = std::numeric_limits<float>::epsilon();

float sanitized(float strength)
{
    return strength >= 0.0f && strength <= 1.0f ? strength : 0.0f;
}

} // namespace

clxFeedbackVector clxFeedbackState::update(unsigned long hand, int fingerCount, const float strengths[clxMaxFingers])
{
    assert(fingerCount >= 0 && fingerCount <= clxMaxFingers);
    if (hand != handID) {
        const clxFeedbackVector zeros = stopAll();
        handID = hand;
        if (!zeros.isEmpty())
            return zeros;
    }

    clxFeedbackVector changes;
    for (int finger = 0; finger < clxMaxFingers; ++finger) {
        const float strength = finger < fingerCount ? sanitized(strengths[finger]) : 0.0f;
        if (std::fabs(strength - lastStrength[finger]) >= epsilon) {
            lastStrength[finger] = strength;
            changes.append(qMakePair(qMakePair(handID, finger), double(strength)));
        }
    }
    return changes;
}

float clxFeedbackState::getLastStrength(int finger) const
{
    assert(finger >= 0 && finger < clxMaxFingers);
    return lastStrength[finger];
}

clxFeedbackVector clxFeedbackState::stopAll()
{
    clxFeedbackVector zeros;
    for (int finger = 0; finger < clxMaxFingers; ++finger) {
        if (lastStrength[finger] != 0.0f) {
            zeros.append(qMakePair(qMakePair(handID, finger), 0.0));
            lastStrength[finger] = 0.0f;
        }
    }
    return zeros;
}
