#ifndef CLXGLCANVAS_H
#define CLXGLCANVAS_H

#include "clxDemoPicture.h"
#include "clxRepaintPacer.h"
#include "clxTargetDrawing.h"
#include "clxTargetKind.h"
#include "hxBox.h"
#include "hxCoordinateSystem.h"
#include "hxGLCanvas.h"
#include "hxMatrix.h"
#include "hxSphere.h"
#include "hxDemoID.h"

#include <QPair>
#include <QVector>

#include <QElapsedTimer>

#include <functional>
#include <map>

class QTimer;
class clxDemoEngine;
class clxHand;
class hxNorva;

// The 3D scene of the application: draws every hand of the snapshot the
// tracking facade took and, beside them, the bodies, Skyrods, measurement
// tools and markers of the kinds shown, keeps the hand the user selected for the view presets
// and the demos, and draws the running demo's object where the demo engine
// left it at that frame. The engine runs as the tracking loop's frame step;
// the canvas hands it the user's settings as commands (hxNorva::runInLoop())
// and repaints at most once per screen refresh, only a scene that changed, so
// an idle or paused view costs nothing.
//
// Threads: the canvas belongs to the GUI thread; feedback() is emitted in the
// tracking loop's thread, where the tactile sender lives.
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
    // The demo object as the engine left it at the frame taken.
    const hxMatrix& getObjectMatrix() const { return picture.objectMatrix; }
    bool isObjectHeld() const { return picture.objectHeld; }
    int getPickFinger() const { return picture.pickFinger; }
    // The engine lives in the tracking loop's thread once a facade is set:
    // connect to its slots only from objects of that thread.
    clxDemoEngine* getDemoEngine() const { return engine; }

    // Fits the view to every hand of the frame (palm and fingers) and every
    // target of the kinds shown, from the direction it looks in now; false,
    // and the view unchanged, while nothing of that is tracked.
    bool fitViewToHands();

    bool getShowTargetsFlag(clxTargetKind kind) const { return targets.isShown(kind); }

signals:
    void feedback(QVector<QPair<QPair<unsigned long, int>, double> > vector);

public slots:
    void setHandID(unsigned long handID);
    void setViewTop();
    void setViewThumb();
    void setCenterOnHand();
    // Takes the facade's newest snapshot and repaints when the scene changed.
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
    void setDemo3Tolerance(double tolerance);
    void setDemo3ObjectShape(int shape);
    void setDemo3BoxID(int bodyID);
    void setDemo3BoxSize(double width, double height, double length);
    void setDemo3SphereID(int bodyID);
    void setDemo3SphereRadius(double radius);
    void setShowDemoCSFlag(bool flag);
    void setShowHandCSFlag(bool flag);
    void setShowFingersCSFlag(bool flag);
    // Shows or hides the targets of one kind: bodies, Skyrods, measurement
    // tools or markers.
    void setShowTargetsFlag(clxTargetKind kind, bool flag);

protected:
    void glDrawScene() override;

private:
    // Every hand of the frame; the view is that of the frame the hands are
    // drawn in (the world, or its reflection in the mirror).
    void drawHands(const hxProjection& view);
    // `carrier` is the ID of a body drawn as a demo's object, -1 for none.
    void drawTargets(long carrier = -1);
    void drawDemo1();
    // The faces where the mirror cuts the hands just drawn, drawn with the
    // view of their reflection.
    void drawHandCuts(const hxProjection& view);
    void drawMirror(bool visible);
    void drawDemo2();
    void drawDemo3();
    // The box or sphere of a demo at objectMatrix, yellow while held.
    void drawObject(hxCoordinateSystem& cs, hxBox* box, hxSphere* sphere, int shape);
    // Runs a command in the demo engine's thread.
    void inEngine(const std::function<void()>& command);
    // Runs a command that moves or resets the demo's object in the engine's
    // thread and takes the picture it leaves, published with the frame the
    // engine last took.
    void changePicture(const std::function<void()>& command);
    // The scene is repainted, at most once per screen refresh.
    void setSceneChanged();
    void repaintScene();
    // Snaps the view onto the selected hand: palm centre in the middle, 400 mm
    // away, the hand's own orientation undone and then turned by the turn for
    // its side (a hand that reports no side counts as a right hand).
    void setViewOnHand(const hxMatrix& leftTurn, const hxMatrix& rightTurn);

    QTimer* repaintTimer;
    QElapsedTimer paintClock;
    clxRepaintPacer pacer;
    clxHand* selectedHand;
    hxNorva* norvaServer;
    clxDemoEngine* engine;
    int demoID;
    clxDemoPicture picture;
    hxCoordinateSystem mirrorCS;
    hxMatrix mirrorMatrix;
    hxMatrix mirrorInverse;
    hxCoordinateSystem demo2CS;
    hxBox* demo2Box;
    hxSphere* demo2Sphere;
    int demo2Shape;
    hxCoordinateSystem demo3CS;
    hxBox* demo3Box;
    hxSphere* demo3Sphere;
    int demo3Shape;
    int demo3BoxID;
    int demo3SphereID;
    bool showDemoCS;
    bool showHandCS;
    bool showFingersCS;
    clxTargetDrawing targets;
    bool sceneChanged;
    // A model per tracked hand ID, kept while the hand is in the frames, so
    // that its drawables keep their display lists.
    std::map<unsigned long, clxHand*> trackedHands;
};

#endif // CLXGLCANVAS_H
