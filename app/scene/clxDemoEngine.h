#ifndef CLXDEMOENGINE_H
#define CLXDEMOENGINE_H

#include "clxDemoPicture.h"
#include "clxFeedbackState.h"
#include "clxHand.h"
#include "clxTipSpheres.h"
#include "hxMatrix.h"
#include "hxNVFrame.h"
#include "hxNVFrameStep.h"

#include <QObject>

// The demos' work on each frame, apart from their drawing: the virtual
// object's contact with the selected hand's finger tips and the tactile
// feedback it gives, its grasp, carry and release, and the real object
// following its tracked body. It runs as the tracking loop's frame step, so
// a touching frame's command leaves as soon as its datagram is decoded.
//
// Threads: once moved to the tracking loop's thread, every member is for that
// thread only; the scene canvas reaches it through hxNorva::runInLoop() (and
// runStepCommand() for what changes the picture) and draws from the
// clxDemoPicture published with each frame. feedback() is
// emitted in that thread.
class clxDemoEngine : public QObject, public hxNVFrameStep
{
    Q_OBJECT

public:
    clxDemoEngine();
    ~clxDemoEngine() override;

    void step(const hxNVFrame& frame) override;
    QVariant state() const override;
    clxDemoPicture getPicture() const;

    // The demo selector's index (hxDemoID); any other value runs no demo.
    // Ending or switching the demo first tells the controller 0 for every
    // finger it still drives; starting one tells it nothing.
    void startDemo(int demoID);
    void setHandID(unsigned long handID);
    // A new connection is never paused.
    void trackingStarted();
    // Without tracking no finger touches anything, and no hand is there to
    // put an object in: the controller is told 0 for every finger it still
    // drives, and the last frame is forgotten.
    void trackingEnded();
    // Puts the virtual object against the palm of the selected hand, when
    // its demo runs and the hand is in the frame.
    void placeDemo2Object();
    void setDemo2Tolerance(double tolerance);
    void setDemo2ObjectShape(int shape);
    void setDemo2BoxSize(double width, double height, double length);
    void setDemo2SphereRadius(double radius);
    void setDemo3Tolerance(double tolerance);
    void setDemo3ObjectShape(int shape);
    void setDemo3BoxID(int bodyID);
    void setDemo3BoxSize(double width, double height, double length);
    void setDemo3SphereID(int bodyID);
    void setDemo3SphereRadius(double radius);

signals:
    // The fingers whose strength changed, for the controller.
    void feedback(QVector<QPair<QPair<unsigned long, int>, double> > vector);

public slots:
    // Tells the controller 0 for every finger it still drives, now.
    void stopFeedback();
    // A frozen frame must not keep the actuators running: they stop, and the
    // demo tells the controller nothing until resumeFeedback() and the first
    // frame after it.
    void pauseFeedback();
    void resumeFeedback();
    // The fingers of a feedback vector that did not reach the controller:
    // the next frame, or the next stop, tells them again.
    void feedbackNotSent(QVector<QPair<QPair<unsigned long, int>, double> > vector);

private:
    // A demo object: 0 a box, 1 a sphere, anything else none.
    struct Object
    {
        int shape = 0;
        double width = 50.0;
        double height = 50.0;
        double length = 50.0;
        double radius = 25.0;
        double tolerance = 0.0;
    };

    void updateDemo2();
    // Grasp step of a virtual object frame with the hand visible.
    void graspDemo2Object();
    void updateDemo3();
    // Finger tips of the selected hand in the object frame; false, and no
    // tips, while the hand is not visible.
    bool getTipSpheres(clxTipSpheres& tips) const;
    // The finger that holds the running demo's object with the thumb, or -1;
    // a tolerance enlarges every finger tip.
    int pickObject(double tolerance) const;
    // Tells the controller the strengths of the fingers in the virtual object
    // that changed.
    void touchObject();
    void reportStrengths(int fingerCount, const float strengths[clxMaxFingers]);

    // The selected hand, reading the frame being stepped.
    clxHand hand;
    int demoID;
    hxMatrix objectMatrix;
    hxMatrix grabOffset;
    int pickFinger;
    bool objectHeld;
    // What the controller was last told per finger.
    clxFeedbackState sentFeedback;
    // Whether the feedback step may tell the controller strengths.
    enum class FeedbackFlow { Running, Paused, AwaitingFrame };
    FeedbackFlow feedbackFlow;
    Object demo2;
    Object demo3;
    int demo3BoxID;
    int demo3SphereID;
    // The frame of the last step: commands between two frames read it.
    hxNVFrame frame;
};

#endif // CLXDEMOENGINE_H
