// The scene canvas's contact tests: the selected hand's finger tips taken
// into the frame of the demo object and handed to the contact unit.

#include "clxContact.h"
#include "clxGLCanvas.h"
#include "clxHand.h"

#include <algorithm>

bool clxGLCanvas::getTipSpheres(clxTipSpheres& tips) const
{
    tips.count = 0;
    if (!selectedHand->isVisible())
        return false;
    hxMatrix hand;
    selectedHand->getTransformation(hand);
    hxMatrix objectInverse;
    objectMatrix.fastInvert(objectInverse);
    const hxMatrix handToObject = objectInverse * hand;
    tips.count = std::min(selectedHand->getNbFinger(), int(clxMaxFingers));
    for (int finger = 0; finger < tips.count; ++finger) {
        hxVector tip;
        selectedHand->getTipPosition(finger, tip);
        tips.centre[finger] = handToObject * tip;
        tips.radius[finger] = selectedHand->getTipRadius(finger);
    }
    return true;
}

int clxGLCanvas::pickObject(double tolerance)
{
    if (demoID == DEMO_VIRTUAL_OBJECT)
        return demo2Shape == 0 ? pickBox(demo2Box, tolerance)
                               : demo2Shape == 1 ? pickSphere(demo2Sphere, tolerance) : -1;
    if (demoID == DEMO_REAL_OBJECT)
        return demo3Shape == 0 ? pickBox(demo3Box, tolerance)
                               : demo3Shape == 1 ? pickSphere(demo3Sphere, tolerance) : -1;
    return -1;
}

int clxGLCanvas::pickSphere(hxSphere* sphere, double tolerance)
{
    clxTipSpheres tips;
    return getTipSpheres(tips) ? clxContact::pickSphere(tips, tolerance, sphere->getRadius()) : -1;
}

int clxGLCanvas::pickBox(hxBox* box, double tolerance)
{
    clxTipSpheres tips;
    return getTipSpheres(tips)
        ? clxContact::pickBox(tips, tolerance, box->getWidth(), box->getHeight(), box->getLength())
        : -1;
}

int clxGLCanvas::touchObject(bool* changed, double tolerance)
{
    if (demoID != DEMO_VIRTUAL_OBJECT)
        return -1;
    if (demo2Shape == 0)
        return touchBox(changed, demo2Box, tolerance);
    if (demo2Shape == 1)
        return touchSphere(changed, demo2Sphere, tolerance);
    return -1;
}

int clxGLCanvas::touchSphere(bool* changed, hxSphere* sphere, double tolerance)
{
    clxTipSpheres tips;
    if (!getTipSpheres(tips))
        return -1;
    float strengths[clxMaxFingers];
    clxContact::getSphereStrengths(tips, tolerance, sphere->getRadius(), strengths);
    return reportStrengths(changed, tips.count, strengths);
}

int clxGLCanvas::touchBox(bool* changed, hxBox* box, double tolerance)
{
    clxTipSpheres tips;
    if (!getTipSpheres(tips))
        return -1;
    float strengths[clxMaxFingers];
    clxContact::getBoxStrengths(tips, tolerance, box->getWidth(), box->getHeight(), box->getLength(),
                                strengths);
    return reportStrengths(changed, tips.count, strengths);
}

int clxGLCanvas::reportStrengths(bool* changed, int fingerCount, const float strengths[clxMaxFingers])
{
    const clxFeedbackVector changes = sentFeedback.update(selectedHand->getHandId(), fingerCount, strengths);
    if (changes.isEmpty())
        return -1;
    for (const auto& change : changes)
        changed[change.first.second] = true;
    emit feedback(changes);
    return 1;
}

double clxGLCanvas::getIntersectionVolume(const hxVector& boxMin, const hxVector& boxMax, const hxVector& centre,
                                          double radius)
{
    return clxContact::getIntersectionVolume(boxMin, boxMax, centre, radius);
}

double clxGLCanvas::getBallVolume(double radius)
{
    return clxContact::getBallVolume(radius);
}

float clxGLCanvas::getQuantizedPenetration(float penetration)
{
    return clxContact::getQuantizedPenetration(penetration);
}
