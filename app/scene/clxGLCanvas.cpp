#include "clxGLCanvas.h"

#include "clxHand.h"
#include "hxNorva.h"

#include <QSurfaceFormat>
#include <QTimer>

#include <GL/gl.h>

clxGLCanvas::clxGLCanvas(QWidget* parent)
    : hxGLCanvas(parent, 1.0)
    , updateTimer(new QTimer(this))
    , selectedHand(new clxHand(this, nullptr))
    , norvaServer(nullptr)
    , demoID(DEMO_NONE)
    , objectMatrix(hxMatrix::getIdentityMatrix())
    , grabOffset()
    , pickFinger(-1)
    , objectHeld(false)
    , sentFeedback()
    , feedbackFlow(FeedbackFlow::Running)
    , mirrorCS(1.0, 1.0, false, 10.0)
    , mirrorMatrix(hxMatrix::getIdentityMatrix())
    , mirrorInverse(hxMatrix::getIdentityMatrix())
    , demo2CS(1.0, 1.0, false, 10.0)
    , demo2Box(new hxBox(50.0, 50.0, 50.0))
    , demo2Sphere(new hxSphere(25.0, 32, 32))
    , demo2Shape(0)
    , demo2Tolerance(0.0)
    , demo3BoxID(0)
    , demo3SphereID(0)
    , demo3CS(1.0, 1.0, false, 10.0)
    , demo3Box(new hxBox(50.0, 50.0, 50.0))
    , demo3Sphere(new hxSphere(25.0, 32, 32))
    , demo3Shape(0)
    , demo3Tolerance(0.0)
    , showDemoCS(false)
    , showHandCS(false)
    , showFingersCS(false)
    , sceneChanged(false)
{
    updateTimer->setInterval(1);
    connect(updateTimer, &QTimer::timeout, this, &clxGLCanvas::update);

    selectedHand->setID(0);

    mirrorCS.setAxesLength(20.0);
    demo2CS.setAxesLength(20.0);
    demo2CS.setShowDottedLinesFlag(true);
    demo3CS.setAxesLength(20.0);
    demo3CS.setShowDottedLinesFlag(true);

    // The mirror demo masks its reflection with the stencil buffer.
    QSurfaceFormat surface = format();
    surface.setStencilBufferSize(8);
    setFormat(surface);

    getOriginCS().setShowDottedLinesFlag(true);
    getOriginCS().setAxesLength(30.0);
}

clxGLCanvas::~clxGLCanvas()
{
    // The demo drawables own display lists of this canvas's GL context.
    makeCurrent();
    for (const auto& tracked : trackedHands)
        delete tracked.second;
    delete demo2Box;
    delete demo2Sphere;
    delete demo3Box;
    delete demo3Sphere;
    doneCurrent();
}

void clxGLCanvas::setNorvaServer(hxNorva* norva)
{
    if (norvaServer) {
        disconnect(norvaServer, &hxNorva::connected, this, &clxGLCanvas::norvaConnected);
        disconnect(norvaServer, &hxNorva::disconnected, this, &clxGLCanvas::norvaDisconnected);
        disconnect(norvaServer, &hxNorva::updated, this, &clxGLCanvas::norvaUpdated);
    }
    norvaServer = norva;
    if (norvaServer) {
        connect(norvaServer, &hxNorva::connected, this, &clxGLCanvas::norvaConnected);
        connect(norvaServer, &hxNorva::disconnected, this, &clxGLCanvas::norvaDisconnected);
        connect(norvaServer, &hxNorva::updated, this, &clxGLCanvas::norvaUpdated);
    }
    selectedHand->setNorvaServer(norvaServer);
    for (const auto& tracked : trackedHands)
        tracked.second->setNorvaServer(norvaServer);
}

void clxGLCanvas::setMirrorMatrix(const hxMatrix& matrix)
{
    mirrorMatrix = matrix;
    matrix.fastInvert(mirrorInverse);
}

void clxGLCanvas::setHandID(unsigned long handID)
{
    selectedHand->setID(handID);
    setSceneChanged();
}

void clxGLCanvas::setViewTop()
{
    setViewOnHand(hxMatrix().rotationX(-20.0) * hxMatrix().rotationZ(90.0),
                  hxMatrix().rotationX(160.0) * hxMatrix().rotationZ(-90.0));
}

void clxGLCanvas::setViewThumb()
{
    setViewOnHand(hxMatrix().rotationX(-90.0),
                  hxMatrix().rotationX(-90.0) * hxMatrix().rotationY(180.0));
}

void clxGLCanvas::setViewOnHand(const hxMatrix& leftTurn, const hxMatrix& rightTurn)
{
    hxMatrix orientation;
    selectedHand->getOrientation(orientation);
    const hxMatrix& turn = selectedHand->isLeft() ? leftTurn : rightTurn;
    setCenterOnHand();
    setViewPosition(0.0, 0.0, -400.0);
    setViewOrientation(turn * orientation.fastInvert());
}

void clxGLCanvas::setCenterOnHand()
{
    setViewCenter(selectedHand->getPalmCenter());
}

void clxGLCanvas::update()
{
    if (demoID == DEMO_VIRTUAL_OBJECT)
        updateDemo2();
    else if (demoID == DEMO_REAL_OBJECT)
        updateDemo3();
    if (norvaServer->isConnected() && sceneChanged)
        updateGL();
}

void clxGLCanvas::norvaConnected()
{
    // A new connection is never paused.
    feedbackFlow = FeedbackFlow::Running;
    updateTimer->start();
}

void clxGLCanvas::norvaDisconnected()
{
    // Without tracking no finger touches anything. The facade goes offline
    // before the window closes the channel to the controller, so the zeros
    // still go out.
    stopFeedback();
    feedbackFlow = FeedbackFlow::Running;
    updateTimer->stop();
    // Hands are drawn only while connected: one redraw clears them.
    updateGL();
}

void clxGLCanvas::norvaUpdated()
{
    if (feedbackFlow == FeedbackFlow::AwaitingFrame)
        feedbackFlow = FeedbackFlow::Running;
    setSceneChanged();
}

void clxGLCanvas::stopFeedback()
{
    const clxFeedbackVector zeros = sentFeedback.stopAll();
    if (!zeros.isEmpty())
        emit feedback(zeros);
}

void clxGLCanvas::pauseFeedback()
{
    stopFeedback();
    feedbackFlow = FeedbackFlow::Paused;
}

void clxGLCanvas::resumeFeedback()
{
    // The frame shown while paused is old: strengths come from the next one.
    if (feedbackFlow == FeedbackFlow::Paused)
        feedbackFlow = FeedbackFlow::AwaitingFrame;
}

void clxGLCanvas::startDemo(hxDemoID id)
{
    stopFeedback();
    demoID = id;
    switch (demoID) {
    case DEMO_VIRTUAL_OBJECT:
        objectHeld = false;
        objectMatrix.setIdentity();
        break;
    case DEMO_REAL_OBJECT:
        objectHeld = false;
        objectMatrix.setIdentity();
        break;
    default:
        break;
    }
    updateGL();
}

void clxGLCanvas::setDemo2Tolerance(double tolerance)
{
    demo2Tolerance = tolerance;
}

void clxGLCanvas::setDemo2ObjectShape(int shape)
{
    demo2Shape = shape;
    setSceneChanged();
}

void clxGLCanvas::setDemo2BoxSize(double width, double height, double length)
{
    demo2Box->setSize(width, height, length);
    setSceneChanged();
}

void clxGLCanvas::setDemo2SphereRadius(double radius)
{
    demo2Sphere->setRadius(radius);
    setSceneChanged();
}

void clxGLCanvas::setDemo3Tolerance(double tolerance)
{
    demo3Tolerance = tolerance;
}

void clxGLCanvas::setDemo3ObjectShape(int shape)
{
    demo3Shape = shape;
    setSceneChanged();
}

void clxGLCanvas::setDemo3BoxID(int bodyID)
{
    demo3BoxID = bodyID;
    setSceneChanged();
}

void clxGLCanvas::setDemo3BoxSize(double width, double height, double length)
{
    demo3Box->setSize(width, height, length);
    setSceneChanged();
}

void clxGLCanvas::setDemo3SphereID(int bodyID)
{
    demo3SphereID = bodyID;
    setSceneChanged();
}

void clxGLCanvas::setDemo3SphereRadius(double radius)
{
    demo3Sphere->setRadius(radius);
    setSceneChanged();
}

void clxGLCanvas::setShowDemoCSFlag(bool flag)
{
    showDemoCS = flag;
    updateGL();
}

void clxGLCanvas::setShowHandCSFlag(bool flag)
{
    showHandCS = flag;
    updateGL();
}

void clxGLCanvas::setShowFingersCSFlag(bool flag)
{
    showFingersCS = flag;
    updateGL();
}

void clxGLCanvas::glDrawScene()
{
    sceneChanged = false;
    switch (demoID) {
    case DEMO_MIRROR:
        drawDemo1();
        break;
    case DEMO_VIRTUAL_OBJECT:
        drawDemo2();
        drawHands(getProjection());
        break;
    case DEMO_REAL_OBJECT:
        drawDemo3();
        drawHands(getProjection());
        break;
    default:
        drawHands(getProjection());
        break;
    }
}

void clxGLCanvas::drawObject(hxCoordinateSystem& cs, hxBox* box, hxSphere* sphere, int shape)
{
    glEnable(GL_LIGHTING);
    glPushMatrix();
    glMultMatrixd(objectMatrix);
    if (showDemoCS)
        cs.draw();
    if (objectHeld)
        glColor3d(1.0, 1.0, 0.0);
    else
        glColor3d(1.0, 1.0, 1.0);
    if (shape == 0) {
        box->draw();
    } else if (shape == 1) {
        sphere->fitToView(getProjection().transformed(objectMatrix));
        sphere->draw();
    }
    glPopMatrix();
}

void clxGLCanvas::setObjectPose(const hxMatrix& pose)
{
    if (pose != objectMatrix) {
        objectMatrix = pose;
        setSceneChanged();
    }
}

void clxGLCanvas::setObjectHeld(bool held)
{
    if (held != objectHeld) {
        objectHeld = held;
        setSceneChanged();
    }
}

void clxGLCanvas::drawHands(const hxProjection& view)
{
    std::map<unsigned long, clxHand*> drawn;
    const bool connected = norvaServer && norvaServer->isConnected();
    for (int i = 0; connected && i < norvaServer->getNbHand(); ++i) {
        const unsigned long id = norvaServer->getHandIDByIndex(i);
        // A hand listed twice in a frame is drawn once.
        if (drawn.count(id))
            continue;
        clxHand*& hand = drawn[id];
        const auto tracked = trackedHands.find(id);
        if (tracked != trackedHands.end()) {
            hand = tracked->second;
            trackedHands.erase(tracked);
        } else {
            hand = new clxHand(this, norvaServer);
            hand->setID(id);
        }
        hand->draw(showHandCS, showFingersCS, view);
    }
    // Hands that left the frame go, with their display lists, while this
    // canvas's context is current.
    for (const auto& gone : trackedHands)
        delete gone.second;
    trackedHands.swap(drawn);
}
