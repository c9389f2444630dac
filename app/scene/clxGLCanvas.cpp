/*
 * The scene widget for the demos: it keeps the drawing state in its own thread and hands every
 * demo command to the engine, which runs in the tracking loop's thread while a server is set and
 * directly otherwise. Pictures come back with each frame through norvaUpdated(), or at once
 * through changePicture() when no frame will bring them. setSceneChanged() paces repaints to the
 * screen's refresh with a single-shot timer, while update() repaints at once. glDrawScene() draws
 * the selected demo, and drawHands() keeps one clxHand per tracked hand across repaints, creating
 * and deleting them as ids come and go.
 */
#include "clxGLCanvas.h"

#include "clxDemoEngine.h"
#include "clxHand.h"
#include "hxNorva.h"

#include <QScreen>
#include <QSurfaceFormat>
#include <QThread>
#include <QTimer>

#include <GL/gl.h>

namespace {

// Repaints follow one another no faster than this when the screen does not
// tell its refresh rate.
constexpr double fallbackRefreshHz = 60.0;

} // namespace

// The engine has no parent, so it can be moved to the loop's thread; moveToThread() refuses
// objects that have one. The destructor deletes it.
clxGLCanvas::clxGLCanvas(QWidget* parent)
    : hxGLCanvas(parent, 1.0)
    , repaintTimer(new QTimer(this))
    , selectedHand(new clxHand(this, nullptr))
    , norvaServer(nullptr)
    , engine(new clxDemoEngine)
    , demoID(DEMO_NONE)
    , picture()
    , mirrorCS(1.0, 1.0, false, 10.0)
    , mirrorMatrix(hxMatrix::getIdentityMatrix())
    , mirrorInverse(hxMatrix::getIdentityMatrix())
    , demo2CS(1.0, 1.0, false, 10.0)
    , demo2Box(new hxBox(50.0, 50.0, 50.0))
    , demo2Sphere(new hxSphere(25.0, 32, 32))
    , demo2Shape(0)
    , demo3CS(1.0, 1.0, false, 10.0)
    , demo3Box(new hxBox(50.0, 50.0, 50.0))
    , demo3Sphere(new hxSphere(25.0, 32, 32))
    , demo3Shape(0)
    , demo3BoxID(0)
    , demo3SphereID(0)
    , showDemoCS(false)
    , showHandCS(false)
    , showFingersCS(false)
    , targets()
    , sceneChanged(false)
{
    // While the timer runs, further changes add nothing: they are all drawn by the one pending
    // repaint.
    repaintTimer->setSingleShot(true);
    // A coarse timer may fire a millisecond or two late, and more often so.
    repaintTimer->setTimerType(Qt::PreciseTimer);
    connect(repaintTimer, &QTimer::timeout, this, &clxGLCanvas::repaintScene);
    paintClock.start();
    // The engine tells the controller from the tracking loop's thread; so
    // does this signal.
    connect(engine, &clxDemoEngine::feedback, this, &clxGLCanvas::feedback, Qt::DirectConnection);

    // Hand 0 is selected until setHandID() is called.
    selectedHand->setID(0);

    mirrorCS.setAxesLength(20.0);
    demo2CS.setAxesLength(20.0);
    demo2CS.setShowDottedLinesFlag(true);
    demo3CS.setAxesLength(20.0);
    demo3CS.setShowDottedLinesFlag(true);

    // The mirror demo masks its reflection with the stencil buffer.
    QSurfaceFormat surface = format();
    // The format is changed before the context exists, so the stencil bits are there from the
    // first paint.
    surface.setStencilBufferSize(8);
    setFormat(surface);

    getOriginCS().setShowDottedLinesFlag(true);
    getOriginCS().setAxesLength(30.0);
}

clxGLCanvas::~clxGLCanvas()
{
    // The engine is first taken out of stepping and moved back to this thread before it is
    // deleted.
    setNorvaServer(nullptr);
    delete engine;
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
    // Setting the same server again does nothing, so the engine is never moved twice.
    if (norva == norvaServer)
        return;
    if (norvaServer) {
        disconnect(norvaServer, &hxNorva::connected, this, &clxGLCanvas::norvaConnected);
        disconnect(norvaServer, &hxNorva::disconnected, this, &clxGLCanvas::norvaDisconnected);
        disconnect(norvaServer, &hxNorva::updated, this, &clxGLCanvas::norvaUpdated);
        // The engine comes back to this thread, no longer stepped.
        QThread* here = thread();
        // The step is cleared before the move, so the loop does not step an engine that is leaving
        // its thread; the move itself runs in the loop because Qt only lets an object's own thread
        // push it away.
        norvaServer->setFrameStep(nullptr);
        norvaServer->runInLoop([this, here] { engine->moveToThread(here); });
    }
    norvaServer = norva;
    if (norvaServer) {
        connect(norvaServer, &hxNorva::connected, this, &clxGLCanvas::norvaConnected);
        connect(norvaServer, &hxNorva::disconnected, this, &clxGLCanvas::norvaDisconnected);
        connect(norvaServer, &hxNorva::updated, this, &clxGLCanvas::norvaUpdated);
        // Moved before it is set as the frame step, so its first step already runs in its new
        // thread.
        engine->moveToThread(norvaServer->loopThread());
        norvaServer->setFrameStep(engine);
    }
    selectedHand->setNorvaServer(norvaServer);
    for (const auto& tracked : trackedHands)
        tracked.second->setNorvaServer(norvaServer);
}

void clxGLCanvas::inEngine(const std::function<void()>& command)
{
    // Without a server the engine lives in this thread and the command runs right away.
    if (norvaServer)
        norvaServer->runInLoop(command);
    else
        command();
}

void clxGLCanvas::changePicture(const std::function<void()>& command)
{
    // With no server no frame will bring the picture, so it is taken now.
    if (!norvaServer) {
        command();
        picture = engine->getPicture();
        return;
    }
    // Online the new picture comes through updated() with its frame; offline
    // no frame is drawn and the engine takes none that could run ahead.
    clxDemoPicture changed;
    norvaServer->runStepCommand([this, &command, &changed] {
        command();
        changed = engine->getPicture();
    });
    // While connected the current picture stays until updated() brings the one that goes with its
    // frame.
    if (!norvaServer->isConnected())
        picture = changed;
}

void clxGLCanvas::setMirrorMatrix(const hxMatrix& matrix)
{
    mirrorMatrix = matrix;
    // The inverse is kept beside the matrix, computed once when it is set rather than on each
    // draw.
    matrix.fastInvert(mirrorInverse);
}

void clxGLCanvas::setHandID(unsigned long handID)
{
    // The drawing hand changes here, the engine's hand in its own thread.
    selectedHand->setID(handID);
    inEngine([this, handID] { engine->setHandID(handID); });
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
    // Left and right hands are mirror images, so each side needs its own turn to reach the same
    // picture.
    const hxMatrix& turn = selectedHand->isLeft() ? leftTurn : rightTurn;
    setCenterOnHand();
    setViewPosition(0.0, 0.0, -400.0);
    // The inverse hand orientation cancels the hand's own turn, so the chosen view looks the same
    // whichever way the hand points.
    setViewOrientation(turn * orientation.fastInvert());
}

bool clxGLCanvas::fitViewToHands()
{
    // Offline there is no frame to fit to, and the view is left as it is.
    if (!norvaServer || !norvaServer->isConnected())
        return false;
    QVector<hxVector> points;
    double thickest = 0.0;
    // One temporary hand is reused for each id; thickest keeps the largest value returned, and the
    // targets' outline adds to the points.
    clxHand hand(nullptr, norvaServer);
    for (int i = 0; i < norvaServer->getNbHand(); ++i) {
        hand.setID(norvaServer->getHandIDByIndex(i));
        thickest = qMax(thickest, hand.appendOutline(points));
    }
    thickest = qMax(thickest, targets.appendOutline(norvaServer->getFrame(), points));
    return fitViewToPoints(points, thickest);
}

void clxGLCanvas::setCenterOnHand()
{
    setViewCenter(selectedHand->getPalmCenter());
}

void clxGLCanvas::update()
{
    // Refreshing may call norvaUpdated(), which marks the scene changed before the check below.
    if (norvaServer)
        norvaServer->refresh();
    if (sceneChanged)
        repaintScene();
}

void clxGLCanvas::setSceneChanged()
{
    sceneChanged = true;
    // A pending repaint already covers this change.
    if (repaintTimer->isActive())
        return;
    const QScreen* display = screen();
    // Rates of 1 Hz or less, or a missing screen, fall back to 60 Hz.
    pacer.setRefreshRate(display && display->refreshRate() > 1.0 ? display->refreshRate() : fallbackRefreshHz);
    // Whole milliseconds, rounded up: never before the slot.
    const qint64 wait = pacer.delay(paintClock.nsecsElapsed());
    // Nanoseconds to milliseconds, rounded up: a wait of 4,200,000 ns gives (4,200,000 + 999,999)
    // / 1,000,000 = 5 ms; a wait of 0 gives 0.
    repaintTimer->start(int((wait + 999999) / 1000000));
}

void clxGLCanvas::repaintScene()
{
    // A repaint from update() cancels the pending timer, so the same change is not painted twice.
    repaintTimer->stop();
    updateGL();
}

void clxGLCanvas::norvaConnected()
{
    inEngine([this] { engine->trackingStarted(); });
}

void clxGLCanvas::norvaDisconnected()
{
    // Without tracking no finger touches anything. The facade goes offline
    // before the window closes the channel to the controller, so the zeros
    // still go out.
    inEngine([this] { engine->trackingEnded(); });
    // Hands are drawn only while connected: one redraw clears them.
    updateGL();
}

void clxGLCanvas::norvaUpdated()
{
    // The picture the engine left with the frame that is drawn beside it.
    picture = norvaServer->getStepState().value<clxDemoPicture>();
    setSceneChanged();
}

void clxGLCanvas::stopFeedback()
{
    inEngine([this] { engine->stopFeedback(); });
}

void clxGLCanvas::pauseFeedback()
{
    inEngine([this] { engine->pauseFeedback(); });
}

void clxGLCanvas::resumeFeedback()
{
    inEngine([this] { engine->resumeFeedback(); });
}

void clxGLCanvas::startDemo(hxDemoID id)
{
    // The canvas's demo is set first, then the engine's; the redraw is immediate, not paced.
    demoID = id;
    changePicture([this, id] { engine->startDemo(id); });
    updateGL();
}

void clxGLCanvas::placeDemo2Object()
{
    changePicture([this] { engine->placeDemo2Object(); });
    setSceneChanged();
}

void clxGLCanvas::setDemo2Tolerance(double tolerance)
{
    inEngine([this, tolerance] { engine->setDemo2Tolerance(tolerance); });
}

void clxGLCanvas::setDemo2ObjectShape(int shape)
{
    // The canvas keeps its own shape for drawing, the engine its own for contact; both are set.
    demo2Shape = shape;
    inEngine([this, shape] { engine->setDemo2ObjectShape(shape); });
    setSceneChanged();
}

void clxGLCanvas::setDemo2BoxSize(double width, double height, double length)
{
    demo2Box->setSize(width, height, length);
    inEngine([=] { engine->setDemo2BoxSize(width, height, length); });
    setSceneChanged();
}

void clxGLCanvas::setDemo2SphereRadius(double radius)
{
    demo2Sphere->setRadius(radius);
    inEngine([this, radius] { engine->setDemo2SphereRadius(radius); });
    setSceneChanged();
}

void clxGLCanvas::setDemo3Tolerance(double tolerance)
{
    inEngine([this, tolerance] { engine->setDemo3Tolerance(tolerance); });
}

void clxGLCanvas::setDemo3ObjectShape(int shape)
{
    demo3Shape = shape;
    inEngine([this, shape] { engine->setDemo3ObjectShape(shape); });
    setSceneChanged();
}

void clxGLCanvas::setDemo3BoxID(int bodyID)
{
    demo3BoxID = bodyID;
    inEngine([this, bodyID] { engine->setDemo3BoxID(bodyID); });
    setSceneChanged();
}

void clxGLCanvas::setDemo3BoxSize(double width, double height, double length)
{
    demo3Box->setSize(width, height, length);
    inEngine([=] { engine->setDemo3BoxSize(width, height, length); });
    setSceneChanged();
}

void clxGLCanvas::setDemo3SphereID(int bodyID)
{
    demo3SphereID = bodyID;
    inEngine([this, bodyID] { engine->setDemo3SphereID(bodyID); });
    setSceneChanged();
}

void clxGLCanvas::setDemo3SphereRadius(double radius)
{
    demo3Sphere->setRadius(radius);
    inEngine([this, radius] { engine->setDemo3SphereRadius(radius); });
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

void clxGLCanvas::setShowTargetsFlag(clxTargetKind kind, bool flag)
{
    targets.setShown(kind, flag);
    updateGL();
}

void clxGLCanvas::glDrawScene()
{
    // The flag is cleared as painting starts, and the pacer counts the next delay from this paint.
    sceneChanged = false;
    pacer.painted(paintClock.nsecsElapsed());
    switch (demoID) {
    case DEMO_MIRROR:
        drawDemo1();
        break;
    case DEMO_VIRTUAL_OBJECT:
        drawDemo2();
        drawHands(getProjection());
        drawTargets();
        break;
    case DEMO_REAL_OBJECT:
        drawDemo3();
        drawHands(getProjection());
        // The object stands for the body that carries it.
        drawTargets(demo3Shape == 0 ? demo3BoxID : demo3Shape == 1 ? demo3SphereID : -1);
        break;
    default:
        drawHands(getProjection());
        drawTargets();
        break;
    }
}

// Like the hands, the targets are of the frame taken while connected.
void clxGLCanvas::drawTargets(long carrier)
{
    // Offline nothing is drawn, so targets of an old frame never show.
    if (norvaServer && norvaServer->isConnected())
        targets.draw(norvaServer->getFrame(), font(), devicePixelRatioF(), carrier);
}

void clxGLCanvas::drawObject(hxCoordinateSystem& cs, hxBox* box, hxSphere* sphere, int shape)
{
    glEnable(GL_LIGHTING);
    glPushMatrix();
    // The pose is the one published with the frame, so the object and the hands of that frame
    // match.
    glMultMatrixd(picture.objectMatrix);
    if (showDemoCS)
        cs.draw();
    if (picture.objectHeld)
        glColor3d(1.0, 1.0, 0.0);
    else
        glColor3d(1.0, 1.0, 1.0);
    // Shapes other than 0 and 1 draw only the coordinate system, when it is shown.
    if (shape == 0) {
        box->draw();
    } else if (shape == 1) {
        // The sphere is given the projection as seen from the object's frame.
        sphere->fitToView(getProjection().transformed(picture.objectMatrix));
        sphere->draw();
    }
    glPopMatrix();
}

void clxGLCanvas::drawDemo2()
{
    drawObject(demo2CS, demo2Box, demo2Sphere, demo2Shape);
}

void clxGLCanvas::drawDemo3()
{
    drawObject(demo3CS, demo3Box, demo3Sphere, demo3Shape);
}

void clxGLCanvas::drawHands(const hxProjection& view)
{
    // Hands reused from trackedHands are taken out of it, so after the loop only those missing
    // from this frame remain there.
    std::map<unsigned long, clxHand*> drawn;
    const bool connected = norvaServer && norvaServer->isConnected();
    // Offline the loop does not run, so every tracked hand is deleted and a single redraw clears
    // them.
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
    // The hands drawn this time become the tracked hands for the next repaint.
    trackedHands.swap(drawn);
}
