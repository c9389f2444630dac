// The demo engine's contact tests: the selected hand's finger tips taken into
// the frame of the demo object and handed to the contact unit.

#include "clxContact.h"
#include "clxDemoEngine.h"
#include "hxDemoID.h"

#include <algorithm>

// The count is cleared first, so on a false return callers see no tips.
bool clxDemoEngine::getTipSpheres(clxTipSpheres& tips) const
{
    tips.count = 0;
    if (!hand.isVisible())
        return false;
    hxMatrix handPose;
    hand.getTransformation(handPose);
    hxMatrix objectInverse;
    objectMatrix.fastInvert(objectInverse);
    // Maps hand coordinates into the object's frame: the hand pose first, then the inverse of the
    // object pose.
    const hxMatrix handToObject = objectInverse * handPose;
    // A hand with more fingers than clxMaxFingers has only its first clxMaxFingers tips tested, so
    // the fixed arrays are never overrun.
    tips.count = std::min(hand.getNbFinger(), int(clxMaxFingers));
    for (int finger = 0; finger < tips.count; ++finger) {
        hxVector tip;
        hand.getTipPosition(finger, tip);
        tips.centre[finger] = handToObject * tip;
        tips.radius[finger] = hand.getTipRadius(finger);
    }
    return true;
}

int clxDemoEngine::pickObject(double tolerance) const
{
    // Demo 2 tests demo2, demo 3 tests demo3; every other demo has no object and picks nothing.
    const Object* object = demoID == DEMO_VIRTUAL_OBJECT ? &demo2 : demoID == DEMO_REAL_OBJECT ? &demo3 : nullptr;
    clxTipSpheres tips;
    if (!object || !getTipSpheres(tips))
        return -1;
    if (object->shape == 0)
        return clxContact::pickBox(tips, tolerance, object->width, object->height, object->length);
    if (object->shape == 1)
        return clxContact::pickSphere(tips, tolerance, object->radius);
    return -1;
}

void clxDemoEngine::touchObject()
{
    clxTipSpheres tips;
    if (demoID != DEMO_VIRTUAL_OBJECT || !getTipSpheres(tips))
        return;
    float strengths[clxMaxFingers];
    // Strengths use no tolerance, unlike the grasp; an unknown shape returns before reporting, so
    // no change is told.
    if (demo2.shape == 0)
        clxContact::getBoxStrengths(tips, 0.0, demo2.width, demo2.height, demo2.length, strengths);
    else if (demo2.shape == 1)
        clxContact::getSphereStrengths(tips, 0.0, demo2.radius, strengths);
    else
        return;
    reportStrengths(tips.count, strengths);
}

void clxDemoEngine::reportStrengths(int fingerCount, const float strengths[clxMaxFingers])
{
    // Only fingers whose strength differs from what was last told come back; with none, nothing is
    // emitted.
    const clxFeedbackVector changes = sentFeedback.update(hand.getHandId(), fingerCount, strengths);
    if (!changes.isEmpty())
        emit feedback(changes);
}
