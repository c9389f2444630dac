// The demo engine's virtual object: a box or sphere put into the selected
// hand, grasped between the thumb and another finger, carried with the grip
// and released; every frame first tells the controller how deeply each
// finger tip penetrates it.

#include "clxDemoEngine.h"
#include "hxDemoID.h"

void clxDemoEngine::placeDemo2Object()
{
    // The grab delay may run out after the demo was left, the connection
    // lost or the hand gone: there is then no hand to put the object in.
    if (demoID != DEMO_VIRTUAL_OBJECT || !hand.isVisible())
        return;

    hxVector position;
    hand.getPosition(position);
    hxMatrix pose;
    hand.getOrientation(pose);
    double distance = hand.getTipRadius(1) + 5.0;
    if (demo2.shape == 0)
        distance += demo2.length / 2.0;
    else if (demo2.shape == 1)
        distance += demo2.radius;
    // Against the palm, on the side the fingers close to.
    const hxVector centre = position + pose * hxVector(0.0, 0.0, hand.isLeft() ? -distance : distance);
    pose.setColumn(3, centre, 1.0);
    objectMatrix = pose;
}

void clxDemoEngine::updateDemo2()
{
    if (!hand.isVisible()) {
        stopFeedback();
        objectHeld = false;
        return;
    }
    if (feedbackFlow == FeedbackFlow::Running)
        touchObject();
    graspDemo2Object();
}

void clxDemoEngine::graspDemo2Object()
{
    const int previous = pickFinger;
    const int finger = pickObject(objectHeld ? demo2.tolerance : 0.0);
    if (finger == -1) {
        pickFinger = -1;
        objectHeld = false;
        return;
    }

    hxMatrix grip;
    hand.getPickingTransformation(finger, grip);
    // The grip has no frame while the two tips meet or line up with the
    // hand's y axis; following it would crush the object, so this frame
    // leaves the object, its holder and its hold as they are.
    if (!grip.isOrthonormal())
        return;

    pickFinger = finger;
    if (objectHeld && finger == previous) {
        objectMatrix = grip * grabOffset;
        return;
    }
    // A new grip, or another finger now holding with the thumb: anchor the
    // object in it where it is, so that it does not jump.
    hxMatrix gripInverse;
    grip.fastInvert(gripInverse);
    grabOffset = gripInverse * objectMatrix;
    objectHeld = true;
}
