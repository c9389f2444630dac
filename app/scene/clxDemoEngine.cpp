/*
 * The demo engine's frame step and the commands that set it up. step() copies each frame into the
 * member that the selected hand reads, lets the running demo update from it, then zeros the
 * fingers that may not be driven. The feedback flow gates strengths: pauseFeedback() stops and
 * blocks them, resumeFeedback() waits for a frame, and step() turns that wait back into Running.
 * The object pose, hold and pick finger are gathered into the picture that state() publishes with
 * the frame. The setters only store values, which the demos read on the next step.
 */
#include "clxDemoEngine.h"

#include "hxDemoID.h"

clxDemoEngine::clxDemoEngine()
    : hand(nullptr, nullptr)
    , demoID(DEMO_NONE)
    , objectMatrix(hxMatrix::getIdentityMatrix())
    , grabOffset()
    , pickFinger(-1)
    , objectHeld(false)
    , sentFeedback()
    , feedbackFlow(FeedbackFlow::Running)
    , demo3BoxID(0)
    , demo3SphereID(0)
{
    // The hand is bound to the frame member, not to a copy, so whatever step() copies into frame
    // is what the hand reads.
    hand.setFrame(&frame);
}

clxDemoEngine::~clxDemoEngine() = default;

void clxDemoEngine::step(const hxNVFrame& next)
{
    // Copied before the demo updates, which read the hand through this member.
    frame = next;
    // Turned to Running before updateDemo2(), so the first frame after a resume already tells
    // strengths; a Paused flow stays paused.
    if (feedbackFlow == FeedbackFlow::AwaitingFrame)
        feedbackFlow = FeedbackFlow::Running;
    if (demoID == DEMO_VIRTUAL_OBJECT)
        updateDemo2();
    else if (demoID == DEMO_REAL_OBJECT)
        updateDemo3();
    // No finger is driven outside the running virtual object demo; a zero
    // that was not sent is told again with each frame.
    if (demoID != DEMO_VIRTUAL_OBJECT || feedbackFlow == FeedbackFlow::Paused)
        stopFeedback();
}

QVariant clxDemoEngine::state() const
{
    return QVariant::fromValue(getPicture());
}

clxDemoPicture clxDemoEngine::getPicture() const
{
    clxDemoPicture picture;
    picture.objectMatrix = objectMatrix;
    picture.objectHeld = objectHeld;
    picture.pickFinger = pickFinger;
    return picture;
}

void clxDemoEngine::startDemo(int id)
{
    // Zeros go out while demoID still names the old demo, before the new one can drive any finger.
    stopFeedback();
    demoID = id;
    // Only the two object demos reset their object, to the identity pose and not held.
    if (demoID == DEMO_VIRTUAL_OBJECT || demoID == DEMO_REAL_OBJECT) {
        objectHeld = false;
        objectMatrix.setIdentity();
    }
}

void clxDemoEngine::setHandID(unsigned long handID)
{
    hand.setID(handID);
}

void clxDemoEngine::trackingStarted()
{
    feedbackFlow = FeedbackFlow::Running;
}

void clxDemoEngine::trackingEnded()
{
    stopFeedback();
    // A pause does not outlive the connection, and the cleared frame leaves commands such as
    // placeDemo2Object() with no visible hand.
    feedbackFlow = FeedbackFlow::Running;
    frame.clear();
}

void clxDemoEngine::stopFeedback()
{
    // Only fingers still driven produce a zero; when nothing is driven the vector is empty and no
    // signal is emitted.
    const clxFeedbackVector zeros = sentFeedback.stopAll();
    if (!zeros.isEmpty())
        emit feedback(zeros);
}

void clxDemoEngine::pauseFeedback()
{
    stopFeedback();
    feedbackFlow = FeedbackFlow::Paused;
}

void clxDemoEngine::resumeFeedback()
{
    // The frame shown while paused is old: strengths come from the next one.
    if (feedbackFlow == FeedbackFlow::Paused)
        feedbackFlow = FeedbackFlow::AwaitingFrame;
}

void clxDemoEngine::feedbackNotSent(QVector<QPair<QPair<unsigned long, int>, double> > vector)
{
    // The fingers are recorded as untold, so the next update() or stopAll() of sentFeedback
    // repeats them.
    sentFeedback.notSent(vector);
}

void clxDemoEngine::setDemo2Tolerance(double tolerance)
{
    demo2.tolerance = tolerance;
}

void clxDemoEngine::setDemo2ObjectShape(int shape)
{
    demo2.shape = shape;
}

void clxDemoEngine::setDemo2BoxSize(double width, double height, double length)
{
    demo2.width = width;
    demo2.height = height;
    demo2.length = length;
}

void clxDemoEngine::setDemo2SphereRadius(double radius)
{
    demo2.radius = radius;
}

void clxDemoEngine::setDemo3Tolerance(double tolerance)
{
    demo3.tolerance = tolerance;
}

void clxDemoEngine::setDemo3ObjectShape(int shape)
{
    demo3.shape = shape;
}

void clxDemoEngine::setDemo3BoxID(int bodyID)
{
    demo3BoxID = bodyID;
}

void clxDemoEngine::setDemo3BoxSize(double width, double height, double length)
{
    demo3.width = width;
    demo3.height = height;
    demo3.length = length;
}

void clxDemoEngine::setDemo3SphereID(int bodyID)
{
    demo3SphereID = bodyID;
}

void clxDemoEngine::setDemo3SphereRadius(double radius)
{
    demo3.radius = radius;
}
