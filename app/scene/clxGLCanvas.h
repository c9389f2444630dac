#ifndef CLXGLCANVAS_H
#define CLXGLCANVAS_H

#include "clxFeedbackState.h"
#include "clxTipSpheres.h"
#include "hxBox.h"
#include "hxCoordinateSystem.h"
#include "hxGLCanvas.h"
#include "hxMatrix.h"
#include "hxSphere.h"

#include <QPair>
#include <QVector>

#include <map>

class QTimer;
class clxHand;
class hxNorva;

// The demos the scene canvas can run; the value is the index of the demo
// selector. Any other value behaves like DEMO_NONE.
enum hxDemoID : int {
    DEMO_NONE = 0,
    DEMO_MIRROR = 1,
    DEMO_VIRTUAL_OBJECT = 2,
    DEMO_REAL_OBJECT = 3
};

// The 3D scene of the application: draws every hand the tracking facade
// reports, keeps the hand the user selected for the view presets and the
// demos, and runs its own 1 ms loop while the facade is connected. The loop
// steps the running demo and redraws only a scene that changed (a new frame,
// a setting, a demo object that moved or changed colour), so an idle or
// paused view costs nothing. Each demo lives in a source file of its own:
// the mirror, the virtual object with its contact and feedback, and the real
// object.
class clxGLCanvas : public hxGLCanvas
{
    Q_OBJECT

public:
    explicit clxGLCanvas(QWidget* parent);
    ~clxGLCanvas() override;

    void setNorvaServer(hxNorva* norva);

    const hxMatrix& getMirrorMatrix() const { return mirrorMatrix; }
    void setMirrorMatrix(const hxMatrix& matrix);

    int getDemoID() const { return demoID; }
    const hxMatrix& getObjectMatrix() const { return objectMatrix; }
    bool isObjectHeld() const { return objectHeld; }
    int getPickFinger() const { return pickFinger; }

    // Contact of the selected hand with the object of the running demo; a
    // tolerance enlarges every finger tip. The picks give the finger that
    // holds the object with the thumb, or -1.
    int pickObject(double tolerance);
    int pickSphere(hxSphere* sphere, double tolerance);
    int pickBox(hxBox* box, double tolerance);
    // Updates what the controller was last told and emits feedback with the
    // fingers whose strength changed; sets their flags (room for five,
    // cleared by the caller). 1 when something changed, else -1.
    int touchObject(bool* changed, double tolerance);
    int touchSphere(bool* changed, hxSphere* sphere, double tolerance);
    int touchBox(bool* changed, hxBox* box, double tolerance);

    static double getIntersectionVolume(const hxVector& boxMin, const hxVector& boxMax,
                                        const hxVector& centre, double radius);
    static double getBallVolume(double radius);
    static float getQuantizedPenetration(float penetration);

signals:
    void feedback(QVector<QPair<QPair<unsigned long, int>, double> > vector);

public slots:
    void setHandID(unsigned long handID);
    void setViewTop();
    void setViewThumb();
    void setCenterOnHand();
    void update();

protected slots:
    void norvaConnected();
    void norvaDisconnected();
    void norvaUpdated();

public slots:
    // Ending or switching the demo first tells the controller 0 for every
    // finger it still drives; starting one tells it nothing.
    void startDemo(hxDemoID demoID);
    // Tells the controller 0 for every finger it still drives, now.
    void stopFeedback();
    // A frozen frame must not keep the actuators running: they stop, and the
    // demo tells the controller nothing until resumeFeedback() and the first
    // frame after it.
    void pauseFeedback();
    void resumeFeedback();
    void setDemo1MirrorPlane();
    void setDemo2Tolerance(double tolerance);
    void setDemo2ObjectShape(int shape);
    void setDemo2BoxSize(double width, double height, double length);
    void setDemo2SphereRadius(double radius);
    void placeDemo2Object();
    void updateDemo2();
    void setDemo3Tolerance(double tolerance);
    void setDemo3ObjectShape(int shape);
    void setDemo3BoxID(int bodyID);
    void setDemo3BoxSize(double width, double height, double length);
    void setDemo3SphereID(int bodyID);
    void setDemo3SphereRadius(double radius);
    void updateDemo3();
    void setShowDemoCSFlag(bool flag);
    void setShowHandCSFlag(bool flag);
    void setShowFingersCSFlag(bool flag);

protected:
    void glDrawScene() override;

private:
    // Every hand of the frame; the view is that of the frame the hands are
    // drawn in (the world, or its reflection in the mirror).
    void drawHands(const hxProjection& view);
    void drawDemo1();
    void drawMirror(bool visible);
    void drawDemo2();
    void drawDemo3();
    // The box or sphere of a demo at objectMatrix, yellow while held.
    void drawObject(hxCoordinateSystem& cs, hxBox* box, hxSphere* sphere, int shape);
    // Finger tips of the selected hand in the object frame; false, and no
    // tips, while the hand is not visible.
    bool getTipSpheres(clxTipSpheres& tips) const;
    int reportStrengths(bool* changed, int fingerCount, const float strengths[clxMaxFingers]);
    // Grasp step of a virtual object tick with the hand visible.
    void graspDemo2Object();
    void setObjectPose(const hxMatrix& pose);
    void setObjectHeld(bool held);
    // The next tick of the loop redraws.
    void setSceneChanged() { sceneChanged = true; }
    // Snaps the view onto the selected hand: palm centre in the middle, 400 mm
    // away, the hand's own orientation undone and then turned by the turn for
    // its side (a hand that reports no side counts as a right hand).
    void setViewOnHand(const hxMatrix& leftTurn, const hxMatrix& rightTurn);

    QTimer* updateTimer;
    clxHand* selectedHand;
    hxNorva* norvaServer;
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
    hxCoordinateSystem mirrorCS;
    hxMatrix mirrorMatrix;
    hxMatrix mirrorInverse;
    hxCoordinateSystem demo2CS;
    hxBox* demo2Box;
    hxSphere* demo2Sphere;
    int demo2Shape;
    double demo2Tolerance;
    int demo3BoxID;
    int demo3SphereID;
    hxCoordinateSystem demo3CS;
    hxBox* demo3Box;
    hxSphere* demo3Sphere;
    int demo3Shape;
    double demo3Tolerance;
    bool showDemoCS;
    bool showHandCS;
    bool showFingersCS;
    bool sceneChanged;
    // A model per tracked hand ID, kept while the hand is in the frames, so
    // that its drawables keep their display lists.
    std::map<unsigned long, clxHand*> trackedHands;
};

#endif // CLXGLCANVAS_H
