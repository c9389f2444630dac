// The scene canvas's virtual object demo: a box or sphere put into the
// selected hand, grasped between the thumb and another finger, carried with
// the grip and released; every tick first tells the controller how deeply
// each finger tip penetrates it.

#include "clxGLCanvas.h"
#include "clxHand.h"
#include "hxNorva.h"

void clxGLCanvas::placeDemo2Object()
{
    // The grab delay may run out after the demo was left, the connection
    // lost or the hand gone: there is then no hand to put the object in.
    if (demoID != DEMO_VIRTUAL_OBJECT || !norvaServer || !norvaServer->isConnected()
        || !selectedHand->isVisible())
        return;

    hxVector position;
    selectedHand->getPosition(position);
    hxMatrix pose;
    selectedHand->getOrientation(pose);
    double distance = selectedHand->getTipRadius(1) + 5.0;
    if (demo2Shape == 0)
        distance += demo2Box->getLength() / 2.0;
    else if (demo2Shape == 1)
        distance += demo2Sphere->getRadius();
    // Against the palm, on the side the fingers close to.
    const hxVector centre = position + pose * hxVector(0.0, 0.0, selectedHand->isLeft() ? -distance : distance);
    pose.setColumn(3, centre, 1.0);
    setObjectPose(pose);
}

void clxGLCanvas::updateDemo2()
{
    if (!selectedHand->isVisible()) {
        stopFeedback();
        setObjectHeld(false);
        return;
    }
    if (feedbackFlow == FeedbackFlow::Running) {
        bool changed[clxMaxFingers] = {};
        touchObject(changed, 0.0);
    }
    graspDemo2Object();
}

void clxGLCanvas::graspDemo2Object()
{
    const int previous = pickFinger;
    const int finger = pickObject(objectHeld ? demo2Tolerance : 0.0);
    if (finger == -1) {
        pickFinger = -1;
        setObjectHeld(false);
        return;
    }

    hxMatrix grip;
    selectedHand->getPickingTransformation(finger, grip);
    // The grip has no frame while the two tips meet or line up with the
    // hand's y axis; following it would crush the object, so this tick
    // leaves the object, its holder and its hold as they are.
    if (!grip.isOrthonormal())
        return;

    pickFinger = finger;
    if (objectHeld && finger == previous) {
        setObjectPose(grip * grabOffset);
        return;
    }
    // A new grip, or another finger now holding with the thumb: anchor the
    // object in it where it is, so that it does not jump.
    hxMatrix gripInverse;
    grip.fastInvert(gripInverse);
    grabOffset = gripInverse * objectMatrix;
    setObjectHeld(true);
}

void clxGLCanvas::drawDemo2()
{
    drawObject(demo2CS, demo2Box, demo2Sphere, demo2Shape);
}
