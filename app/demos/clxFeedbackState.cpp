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
        // The hand told last stays until its zeros were sent: one that fails
        // is told again on the next tick.
        const clxFeedbackVector zeros = stopAll();
        if (!zeros.isEmpty())
            return zeros;
        handID = hand;
    }

    clxFeedbackVector changes;
    for (int finger = 0; finger < clxMaxFingers; ++finger) {
        const float strength = finger < fingerCount ? sanitized(strengths[finger]) : 0.0f;
        if (unknown[finger] || std::fabs(strength - lastStrength[finger]) >= epsilon) {
            lastStrength[finger] = strength;
            unknown[finger] = false;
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
        if (lastStrength[finger] != 0.0f || unknown[finger]) {
            zeros.append(qMakePair(qMakePair(handID, finger), 0.0));
            lastStrength[finger] = 0.0f;
            unknown[finger] = false;
        }
    }
    return zeros;
}

void clxFeedbackState::notSent(const clxFeedbackVector& vector)
{
    for (const auto& element : vector) {
        const int finger = element.first.second;
        if (element.first.first == handID && finger >= 0 && finger < clxMaxFingers)
            unknown[finger] = true;
    }
}
