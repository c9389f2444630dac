// The three demos of the scene canvas over real decoded frames: the feedback
// a virtual object reports finger by finger, grasping, carrying and releasing
// it, the real object following its tracked body, and the mirror by the
// picture it paints.

#include "clxDemoEngine.h"
#include "clxGLCanvas.h"
#include "hxNVTestServer.h"
#include "hxNorva.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <memory>

Q_DECLARE_METATYPE(hxMatrix)

namespace {

using Feedback = QVector<QPair<QPair<unsigned long, int>, double> >;

const unsigned long handID = 3;
const double tipRadius = 8.0;

// One element of a feedback vector: what the test's hand's finger is told.
QPair<QPair<unsigned long, int>, double> told(int finger, double strength)
{
    return qMakePair(qMakePair(handID, finger), strength);
}

// A hand whose finger tips all lie far from the objects; each test moves
// the tips it needs.
hxNVTestServer::Hand handAt(const hxMatrix& pose, int side = 1, unsigned long id = handID)
{
    hxNVTestServer::Hand hand;
    hand.id = id;
    hand.side = side;
    hand.position = pose.getColumn(3);
    hand.rotation = pose;
    hand.rotation.setColumn(3, hxVector(), 1.0);
    for (int f = 0; f < 5; ++f) {
        hxNVTestServer::Finger finger;
        finger.tipRadius = tipRadius;
        finger.tipPosition = hxVector(-300.0 + 150.0 * f, 300.0, 300.0);
        hand.fingers << finger;
    }
    return hand;
}

hxMatrix pose(const hxMatrix& rotation, const hxVector& position)
{
    hxMatrix m = rotation;
    m.setColumn(3, position, 1.0);
    return m;
}

// "6d" line of one body with the given pose (angles unused by the viewer).
QByteArray bodyLine(unsigned long id, const hxMatrix& bodyPose)
{
    const hxVector p = bodyPose.getColumn(3);
    return "6dcal 1\n6d 1 [" + QByteArray::number(qulonglong(id)) + " 1.0][" + QByteArray::number(p.x) + ' '
        + QByteArray::number(p.y) + ' ' + QByteArray::number(p.z) + " 0 0 0]"
        + hxNVTestServer::rotationBlock(bodyPose) + '\n';
}

// Poses decoded from the datagram text carry single precision.
bool near(const hxMatrix& a, const hxMatrix& b)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a[i] - b[i]) > 1e-3)
            return false;
    return true;
}

bool isYellow(const QColor& c)
{
    return c.red() > 100 && c.green() > 100 && c.blue() < c.red() / 2;
}

bool isWhite(const QColor& c)
{
    return c.red() > 100 && c.green() > 100 && c.blue() > c.red() * 4 / 5;
}

// Pixels of a hand: anything that is neither the black background, the
// mirror's front or back colour nor its white border; with a brightness
// given, only those of the hand's lit faces, which reach it in some channel
// (faces that turn away from the light take the ambient light alone, a
// fifth of their colour).
int handPixels(const QImage& picture, int left, int right, int brightness = 0)
{
    const QColor others[] = {Qt::black, QColor(0, 51, 102), QColor(51, 102, 153), Qt::white};
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = left; x < right; ++x) {
            const QColor c = picture.pixelColor(x, y);
            bool hand = true;
            for (const QColor& other : others)
                hand = hand
                    && std::abs(c.red() - other.red()) + std::abs(c.green() - other.green())
                            + std::abs(c.blue() - other.blue()) > 30;
            count += hand && qMax(c.red(), qMax(c.green(), c.blue())) >= brightness;
        }
    }
    return count;
}

// Where a point of the room's x-y plane lands in the 400 x 400 picture of
// the view straight down on it from 400 mm, centred on the origin, with the
// canvas's field of view of 45 degrees.
QPoint onScreen(double x, double y)
{
    const double pixelsPerMillimetre = 200.0 / (400.0 * std::tan(22.5 * M_PI / 180.0));
    return QPoint(qRound(200.0 + x * pixelsPerMillimetre), qRound(200.0 - y * pixelsPerMillimetre));
}

} // namespace

class clxDemosTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { hxGLCanvas::setDefaultFormat(); }

private slots:
    void initTestCase() { qRegisterMetaType<Feedback>(); }
    void init();
    void cleanup();

    void feedbackReportsChangedFingersOnly_data();
    void feedbackReportsChangedFingersOnly();
    void demoStartSendsNothing();
    void stoppingTellsEveryDrivenFingerZero_data();
    void stoppingTellsEveryDrivenFingerZero();
    void zeroNotSentIsToldAgain_data();
    void zeroNotSentIsToldAgain();
    void resumedFeedbackStartsWithTheNextFrame();
    void objectIsPlacedAgainstThePalm_data();
    void objectIsPlacedAgainstThePalm();
    void placedObjectGoesWithTheFrameDrawn();
    void lateGrabLeavesTheObject_data();
    void lateGrabLeavesTheObject();
    void gripGraspsCarriesAndReleases();
    void collapsedGripKeepsTheObject();
    void restartPutsTheObjectBackWhite();
    void realObjectFollowsItsBody();
    void mirrorFrameFollowsTheHand_data();
    void mirrorFrameFollowsTheHand();
    void mirrorPlaneNeedsTheHand();
    void mirrorShowsTheReflectionInsideTheSquare_data();
    void mirrorShowsTheReflectionInsideTheSquare();
    void mirrorSeenFromBehindShowsItsBack();
    void mirrorCutHandIsSolid_data();
    void mirrorCutHandIsSolid();

private:
    // Feeds one frame, keeps it, and runs one tick of the canvas.
    void show(const QVector<hxNVTestServer::Hand>& hands, const QByteArray& bodies = QByteArray());
    // Object demo running with a right hand whose thumb and finger 1 stand
    // open beside a 50 mm box placed in it.
    hxNVTestServer::Hand placeInOpenHand(const hxMatrix& handPose);
    static void setGrip(hxNVTestServer::Hand& hand, double thumbX, double fingerX, int finger = 1);
    // A tip centre 30 from the centre of the sphere of radius 25 at the
    // origin, where the finger's strength is 0.19; each finger's apart.
    static hxVector inSphere(int finger);
    // Ends the virtual object's feedback: "stop" the demo, switch to the
    // "mirror" or the "real" object, "restart" it, "pause" or "stopFeedback".
    void stop(const QString& how);
    // Mirror demo with the mirror in the room's x-y plane, covering the right
    // half of the view (x from 0 to 2000 mm) that looks straight down on it
    // from 400 mm; the hand at the position has its fingers straight along
    // the room's x axis in its palm plane, from x + 0 to x + 85 mm, finger f
    // at y + 18 f - 30.
    void showFlatHandInMirror(const hxVector& position);

    std::unique_ptr<hxNVTestServer> server;
    std::unique_ptr<clxGLCanvas> canvas;
    quint32 frame = 0;
};

void clxDemosTest::init()
{
    server.reset(new hxNVTestServer);
    canvas.reset(new clxGLCanvas(nullptr));
    canvas->resize(400, 400);
    canvas->setNorvaServer(server->norva());
    canvas->setHandID(handID);
    canvas->show();
    QVERIFY(QTest::qWaitForWindowExposed(canvas.get()));
    QVERIFY(server->goOnline());
}

void clxDemosTest::cleanup()
{
    canvas.reset();
    server.reset();
}

void clxDemosTest::show(const QVector<hxNVTestServer::Hand>& hands, const QByteArray& bodies)
{
    QVERIFY(server->feed(hxNVTestServer::datagram(++frame, hands) + bodies));
    server->norva()->pauseUpdate();
    canvas->update();
}

void clxDemosTest::setGrip(hxNVTestServer::Hand& hand, double thumbX, double fingerX, int finger)
{
    hand.fingers[0].tipPosition = hxVector(thumbX, 0.0, 38.0);
    hand.fingers[finger].tipPosition = hxVector(fingerX, 0.0, 38.0);
}

hxVector clxDemosTest::inSphere(int finger)
{
    const hxVector tips[clxMaxFingers] = {hxVector(-30.0, 0.0, 0.0), hxVector(30.0, 0.0, 0.0), hxVector(0.0, 30.0, 0.0),
                                          hxVector(0.0, -30.0, 0.0), hxVector(0.0, 0.0, 30.0)};
    return tips[finger];
}

void clxDemosTest::stop(const QString& how)
{
    if (how == "stop")
        canvas->startDemo(DEMO_NONE);
    else if (how == "mirror")
        canvas->startDemo(DEMO_MIRROR);
    else if (how == "real")
        canvas->startDemo(DEMO_REAL_OBJECT);
    else if (how == "restart")
        canvas->startDemo(DEMO_VIRTUAL_OBJECT);
    else if (how == "pause")
        canvas->pauseFeedback();
    else
        canvas->stopFeedback();
}

void clxDemosTest::showFlatHandInMirror(const hxVector& position)
{
    canvas->setMirrorMatrix(pose(hxMatrix::getIdentityMatrix(), hxVector(1000.0, 0.0, 0.0)));
    canvas->setViewCenter(0.0, 0.0, 0.0);
    canvas->setViewPosition(0.0, 0.0, -400.0);
    canvas->startDemo(DEMO_MIRROR);
    hxNVTestServer::Hand hand = handAt(pose(hxMatrix::getIdentityMatrix(), position));
    for (int f = 0; f < 5; ++f)
        hand.fingers[f].tipPosition = hxVector(85.0, 18.0 * f - 30.0, 0.0);
    show({hand});
}

hxNVTestServer::Hand clxDemosTest::placeInOpenHand(const hxMatrix& handPose)
{
    hxNVTestServer::Hand hand = handAt(handPose);
    setGrip(hand, -60.0, 60.0);
    canvas->startDemo(DEMO_VIRTUAL_OBJECT);
    show({hand});
    canvas->placeDemo2Object();
    canvas->update();
    return hand;
}

// Hand IDs are the tracking server's unsigned numbers, every bit of them.
void clxDemosTest::feedbackReportsChangedFingersOnly_data()
{
    QTest::addColumn<unsigned long>("id");
    QTest::newRow("hand 3") << handID;
    QTest::newRow("hand 2^31") << 2147483648UL;
    QTest::newRow("hand 2^32 - 1") << 4294967295UL;
}

// Sphere of radius 25 at the origin, a hand frame equal to the room's: tip
// centre 30 from the centre gives 0.19, 29.8 gives 0.20.
void clxDemosTest::feedbackReportsChangedFingersOnly()
{
    QFETCH(unsigned long, id);
    canvas->setHandID(id);
    canvas->setDemo2ObjectShape(1);
    canvas->startDemo(DEMO_VIRTUAL_OBJECT);
    QSignalSpy spy(canvas.get(), &clxGLCanvas::feedback);
    hxNVTestServer::Hand hand = handAt(hxMatrix::getIdentityMatrix(), 1, id);
    const hxVector far = hand.fingers[1].tipPosition;
    const auto pair = [id](int finger, double strength) { return qMakePair(qMakePair(id, finger), strength); };

    hand.fingers[1].tipPosition = hxVector(30.0, 0.0, 0.0);
    show({hand});
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).value<Feedback>(), Feedback({pair(1, 0.19f)}));

    hand.fingers[1].tipPosition = hxVector(29.8, 0.0, 0.0);
    show({hand});
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).value<Feedback>(), Feedback({pair(1, 0.2f)}));

    show({hand});
    QTest::qWait(20);
    QCOMPARE(spy.count(), 0);

    hand.fingers[1].tipPosition = far;
    show({hand});
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).value<Feedback>(), Feedback({pair(1, 0.0)}));

    hand.fingers[1].tipPosition = hxVector(30.0, 0.0, 0.0);
    hand.fingers[3].tipPosition = hxVector(0.0, -30.0, 0.0);
    show({hand});
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).value<Feedback>(), Feedback({pair(1, 0.19f), pair(3, 0.19f)}));

    show({});
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).value<Feedback>(), Feedback({pair(1, 0.0), pair(3, 0.0)}));
    show({});
    QTest::qWait(20);
    QCOMPARE(spy.count(), 0);
}

// A demo that starts tells the controller nothing, even with a finger
// already in its object: its first frame does.
void clxDemosTest::demoStartSendsNothing()
{
    canvas->setDemo2ObjectShape(1);
    hxNVTestServer::Hand hand = handAt(hxMatrix::getIdentityMatrix());
    hand.fingers[1].tipPosition = hxVector(30.0, 0.0, 0.0);
    show({hand});
    QSignalSpy spy(canvas.get(), &clxGLCanvas::feedback);

    canvas->startDemo(DEMO_MIRROR);
    show({hand});
    canvas->startDemo(DEMO_REAL_OBJECT);
    show({hand});
    canvas->startDemo(DEMO_VIRTUAL_OBJECT);
    QCOMPARE(spy.count(), 0);
    show({hand});
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).value<Feedback>(), Feedback({told(1, 0.19f)}));
}

void clxDemosTest::stoppingTellsEveryDrivenFingerZero_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("toldAgain");
    QTest::addColumn<QVector<int> >("fingers");

    const QVector<int> middle{1, 3};
    QTest::newRow("demo stopped") << "stop" << false << middle;
    QTest::newRow("switched to the mirror") << "mirror" << false << middle;
    QTest::newRow("switched to the real object") << "real" << false << middle;
    // The object is back at the origin, still in the fingers.
    QTest::newRow("restarted") << "restart" << true << middle;
    QTest::newRow("paused") << "pause" << false << middle;
    // As when the channel to the controller closes: the demo goes on.
    QTest::newRow("feedback stopped") << "stopFeedback" << true << middle;
    const QVector<int> last{clxMaxFingers - 1};
    QTest::newRow("demo stopped, last finger") << "stop" << false << last;
    QTest::newRow("paused, last finger") << "pause" << false << last;
    QTest::newRow("feedback stopped, last finger") << "stopFeedback" << true << last;
    QTest::newRow("feedback stopped, every finger") << "stopFeedback" << true << QVector<int>{0, 1, 2, 3, 4};
}

// Fingers in the sphere: whichever way the feedback ends, the controller is
// told 0 for all of them at once, in finger order.
void clxDemosTest::stoppingTellsEveryDrivenFingerZero()
{
    QFETCH(QString, how);
    QFETCH(bool, toldAgain);
    QFETCH(QVector<int>, fingers);
    canvas->setDemo2ObjectShape(1);
    canvas->startDemo(DEMO_VIRTUAL_OBJECT);
    hxNVTestServer::Hand hand = handAt(hxMatrix::getIdentityMatrix());
    Feedback strengths;
    Feedback zeros;
    for (int finger : fingers) {
        hand.fingers[finger].tipPosition = inSphere(finger);
        strengths << told(finger, 0.19f);
        zeros << told(finger, 0.0);
    }
    QSignalSpy spy(canvas.get(), &clxGLCanvas::feedback);
    show({hand});
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).value<Feedback>(), strengths);

    stop(how);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).value<Feedback>(), zeros);

    show({hand});
    if (toldAgain) {
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.takeFirst().at(0).value<Feedback>(), strengths);
    }
    QCOMPARE(spy.count(), 0);
}

void clxDemosTest::zeroNotSentIsToldAgain_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("stopAgain");

    QTest::newRow("lifted, next frame") << "lift" << false;
    QTest::newRow("lifted, next stop") << "lift" << true;
    QTest::newRow("demo stopped, next frame") << "stop" << false;
    QTest::newRow("switched to the mirror, next frame") << "mirror" << false;
    QTest::newRow("paused, next frame") << "pause" << false;
    QTest::newRow("feedback stopped, next stop") << "stopFeedback" << true;
}

// The last finger in the sphere is told 0, and the sender reports that the
// command did not leave: the next frame or the next stop tells it 0 again,
// and once that went out, nothing more.
void clxDemosTest::zeroNotSentIsToldAgain()
{
    QFETCH(QString, how);
    QFETCH(bool, stopAgain);
    const int last = clxMaxFingers - 1;
    canvas->setDemo2ObjectShape(1);
    canvas->startDemo(DEMO_VIRTUAL_OBJECT);
    hxNVTestServer::Hand hand = handAt(hxMatrix::getIdentityMatrix());
    const hxVector far = hand.fingers[last].tipPosition;
    hand.fingers[last].tipPosition = inSphere(last);
    QSignalSpy spy(canvas.get(), &clxGLCanvas::feedback);
    show({hand});
    QCOMPARE(spy.count(), 1);
    spy.clear();

    hand.fingers[last].tipPosition = far;
    if (how == "lift")
        show({hand});
    else
        stop(how);
    const Feedback zero({told(last, 0.0)});
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).value<Feedback>(), zero);
    clxDemoEngine* engine = canvas->getDemoEngine();
    server->norva()->runInLoop([engine, &zero] { engine->feedbackNotSent(zero); });

    if (stopAgain)
        canvas->stopFeedback();
    else
        show({hand});
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).value<Feedback>(), zero);
    show({hand});
    canvas->stopFeedback();
    QCOMPARE(spy.count(), 0);
}

// Paused, the frozen frame tells the controller nothing; after Resume the
// strengths come from the next frame, not from the one shown while paused.
void clxDemosTest::resumedFeedbackStartsWithTheNextFrame()
{
    canvas->setDemo2ObjectShape(1);
    canvas->startDemo(DEMO_VIRTUAL_OBJECT);
    hxNVTestServer::Hand hand = handAt(hxMatrix::getIdentityMatrix());
    hand.fingers[1].tipPosition = hxVector(30.0, 0.0, 0.0);
    show({hand});
    QSignalSpy spy(canvas.get(), &clxGLCanvas::feedback);

    canvas->pauseFeedback();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).value<Feedback>(), Feedback({told(1, 0.0)}));
    canvas->update();
    hand.fingers[1].tipPosition = hxVector(29.8, 0.0, 0.0);
    show({hand});
    QCOMPARE(spy.count(), 0);

    canvas->resumeFeedback();
    canvas->update();
    QCOMPARE(spy.count(), 0);
    hand.fingers[1].tipPosition = hxVector(30.0, 0.0, 0.0);
    show({hand});
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).value<Feedback>(), Feedback({told(1, 0.19f)}));
}

void clxDemosTest::objectIsPlacedAgainstThePalm_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("shape");
    QTest::addColumn<double>("along");

    // Tip radius 8 + 5 + half the box length 25 or the sphere radius 25.
    QTest::newRow("right hand, box") << 1 << 0 << 38.0;
    QTest::newRow("left hand, box") << 0 << 0 << -38.0;
    QTest::newRow("right hand, sphere") << 1 << 1 << 38.0;
}

void clxDemosTest::objectIsPlacedAgainstThePalm()
{
    QFETCH(int, side);
    QFETCH(int, shape);
    QFETCH(double, along);

    const hxMatrix handPose = pose(hxMatrix().rotationZ(30.0) * hxMatrix().rotationX(40.0), hxVector(100.0, -50.0, 20.0));
    canvas->setDemo2ObjectShape(shape);
    canvas->startDemo(DEMO_VIRTUAL_OBJECT);
    show({handAt(handPose, side)});
    canvas->placeDemo2Object();

    QVERIFY(near(canvas->getObjectMatrix(), handPose * pose(hxMatrix::getIdentityMatrix(), hxVector(0.0, 0.0, along))));
    QVERIFY(!canvas->isObjectHeld());
}

// The loop has stepped a newer frame than the one the canvas holds when the
// object is placed: the canvas shows the placed object with the frame it was
// placed against, never against one hand beside another.
void clxDemosTest::placedObjectGoesWithTheFrameDrawn()
{
    const hxMatrix shown = pose(hxMatrix::getIdentityMatrix(), hxVector(100.0, -50.0, 20.0));
    const hxMatrix stepped = pose(hxMatrix().rotationZ(90.0), hxVector(-200.0, 150.0, 60.0));
    const hxMatrix palmToObject = pose(hxMatrix::getIdentityMatrix(), hxVector(0.0, 0.0, 38.0));
    canvas->startDemo(DEMO_VIRTUAL_OBJECT);
    show({handAt(shown)});

    // The loop takes the newer frame; no event reaches this thread meanwhile.
    QVERIFY(server->send(hxNVTestServer::datagram(++frame, {handAt(stepped)})));
    server->norva()->resumeUpdate();
    QThread::msleep(100);
    server->norva()->pauseUpdate();
    canvas->placeDemo2Object();

    hxVector position;
    hxMatrix drawnHand;
    server->norva()->getHandPosition(handID, position);
    server->norva()->getHandOrientation(handID, drawnHand);
    drawnHand.setColumn(3, position, 1.0);
    QVERIFY(near(canvas->getObjectMatrix(), drawnHand * palmToObject));
    QVERIFY(near(drawnHand, stepped));
}

// A grab delay that runs out too late finds nothing to do.
void clxDemosTest::lateGrabLeavesTheObject_data()
{
    QTest::addColumn<int>("demo");
    QTest::addColumn<bool>("handVisible");
    QTest::addColumn<bool>("online");

    QTest::newRow("demo switched") << int(DEMO_REAL_OBJECT) << true << true;
    QTest::newRow("demo stopped") << int(DEMO_NONE) << true << true;
    QTest::newRow("offline") << int(DEMO_VIRTUAL_OBJECT) << true << false;
    QTest::newRow("hand not visible") << int(DEMO_VIRTUAL_OBJECT) << false << true;
}

void clxDemosTest::lateGrabLeavesTheObject()
{
    QFETCH(int, demo);
    QFETCH(bool, handVisible);
    QFETCH(bool, online);

    canvas->startDemo(DEMO_VIRTUAL_OBJECT);
    const hxNVTestServer::Hand hand = handAt(pose(hxMatrix::getIdentityMatrix(), hxVector(100.0, 0.0, 0.0)));
    show(handVisible ? QVector<hxNVTestServer::Hand>{hand} : QVector<hxNVTestServer::Hand>{});
    canvas->startDemo(hxDemoID(demo));
    if (!online)
        server->goOffline();

    canvas->placeDemo2Object();
    QVERIFY(near(canvas->getObjectMatrix(), hxMatrix::getIdentityMatrix()));
}

// The box, placed in the hand, is closed on by the thumb and finger 1,
// carried, handed over to finger 2 and let go.
void clxDemosTest::gripGraspsCarriesAndReleases()
{
    const hxMatrix start = pose(hxMatrix().rotationY(20.0), hxVector(50.0, 0.0, 0.0));
    hxNVTestServer::Hand hand = placeInOpenHand(start);
    const hxMatrix placed = canvas->getObjectMatrix();
    QVERIFY(!canvas->isObjectHeld());

    setGrip(hand, -28.0, 28.0);
    show({hand});
    QVERIFY(canvas->isObjectHeld());
    QCOMPARE(canvas->getPickFinger(), 1);
    QVERIFY(near(canvas->getObjectMatrix(), placed));

    // Carried rigidly, frame by frame: the object keeps its place in the
    // hand. Each step stays within the reach of the tips around the pose of
    // the step before, as a tracked hand does.
    hxMatrix startInverse;
    start.fastInvert(startInverse);
    const hxMatrix inHand = startInverse * placed;
    hxMatrix moved = start;
    for (int step = 1; step <= 10; ++step) {
        moved = pose(hxMatrix().rotationZ(3.0 * step) * hxMatrix().rotationY(20.0),
                     hxVector(50.0 + 2.0 * step, 2.0 * step, step));
        hand.position = moved.getColumn(3);
        hand.rotation = pose(moved, hxVector());
        show({hand});
    }
    QVERIFY(canvas->isObjectHeld());
    QVERIFY(near(canvas->getObjectMatrix(), moved * inHand));

    // Finger 2 takes over where finger 1 was: no jump, then it carries.
    hand.fingers[1].tipPosition = hxVector(300.0, 300.0, 300.0);
    hand.fingers[2].tipPosition = hxVector(28.0, 15.0, 38.0);
    show({hand});
    QVERIFY(canvas->isObjectHeld());
    QCOMPARE(canvas->getPickFinger(), 2);
    QVERIFY(near(canvas->getObjectMatrix(), moved * inHand));
    hand.position = hand.position + hxVector(0.0, 0.0, 3.0);
    show({hand});
    QVERIFY(near(canvas->getObjectMatrix(),
                 pose(hxMatrix::getIdentityMatrix(), hxVector(0.0, 0.0, 3.0)) * moved * inHand));

    const hxMatrix released = canvas->getObjectMatrix();
    setGrip(hand, -60.0, 60.0, 2);
    show({hand});
    QVERIFY(!canvas->isObjectHeld());
    QCOMPARE(canvas->getPickFinger(), -1);
    QVERIFY(near(canvas->getObjectMatrix(), released));
}

// Thumb and finger tips at one point give no grip frame: the object stays
// held where it was instead of following a frame without axes.
void clxDemosTest::collapsedGripKeepsTheObject()
{
    hxNVTestServer::Hand hand = placeInOpenHand(hxMatrix::getIdentityMatrix());
    setGrip(hand, -30.0, 30.0);
    show({hand});
    QVERIFY(canvas->isObjectHeld());
    const hxMatrix held = canvas->getObjectMatrix();

    setGrip(hand, 0.0, 0.0);
    hand.position = hxVector(0.0, 0.0, 10.0);
    show({hand});
    QVERIFY(canvas->isObjectHeld());
    QCOMPARE(canvas->getPickFinger(), 1);
    QVERIFY(near(canvas->getObjectMatrix(), held));
}

void clxDemosTest::restartPutsTheObjectBackWhite()
{
    canvas->setViewCenter(0.0, 0.0, 0.0);
    canvas->setViewPosition(0.0, 0.0, -400.0);
    hxNVTestServer::Hand hand = placeInOpenHand(pose(hxMatrix::getIdentityMatrix(), hxVector(0.0, 0.0, -38.0)));
    setGrip(hand, -30.0, 30.0);
    show({hand});
    const QColor held = canvas->grabFramebuffer().pixelColor(200, 200);
    QVERIFY2(isYellow(held), qPrintable(held.name()));

    hand.position = hxVector(3.0, 0.0, -38.0);
    show({hand});
    QVERIFY(canvas->getObjectMatrix() != hxMatrix::getIdentityMatrix());

    canvas->startDemo(DEMO_VIRTUAL_OBJECT);
    QVERIFY(!canvas->isObjectHeld());
    QVERIFY(near(canvas->getObjectMatrix(), hxMatrix::getIdentityMatrix()));
    QVERIFY(isWhite(canvas->grabFramebuffer().pixelColor(200, 200)));
}

// The box rides on body 0: it follows the body, shows the grip of the thumb
// and finger 1 in yellow, and freezes while the body is out of sight.
void clxDemosTest::realObjectFollowsItsBody()
{
    canvas->setViewCenter(0.0, 0.0, 0.0);
    canvas->setViewPosition(0.0, 0.0, -400.0);
    canvas->setDemo3SphereID(2);
    canvas->startDemo(DEMO_REAL_OBJECT);
    hxNVTestServer::Hand hand = handAt(pose(hxMatrix::getIdentityMatrix(), hxVector(0.0, 0.0, -38.0)));

    const hxMatrix first = pose(hxMatrix().rotationZ(30.0), hxVector(20.0, -10.0, 5.0));
    show({hand}, bodyLine(0, first));
    QVERIFY(near(canvas->getObjectMatrix(), first));
    QVERIFY(!canvas->isObjectHeld());

    const hxMatrix atGrip = hxMatrix::getIdentityMatrix();
    setGrip(hand, -30.0, 30.0);
    show({hand}, bodyLine(0, atGrip));
    show({hand}, bodyLine(0, atGrip));
    QVERIFY(canvas->isObjectHeld());
    QVERIFY(near(canvas->getObjectMatrix(), atGrip));
    const QColor held = canvas->grabFramebuffer().pixelColor(200, 200);
    QVERIFY2(isYellow(held), qPrintable(held.name()));

    show({hand});
    hand.fingers[0].tipPosition = hxVector(300.0, 300.0, 300.0);
    show({hand}, bodyLine(2, first));
    QVERIFY(canvas->isObjectHeld());
    QVERIFY(near(canvas->getObjectMatrix(), atGrip));

    // The sphere rides on body 2.
    canvas->setDemo3ObjectShape(1);
    show({hand}, bodyLine(2, first));
    QVERIFY(!canvas->isObjectHeld());
    QVERIFY(near(canvas->getObjectMatrix(), first));
}

void clxDemosTest::mirrorFrameFollowsTheHand_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<hxMatrix>("handRotation");

    // Turned about two axes: a half turn about the room's x axis instead of
    // the hand's own gives another frame.
    const hxMatrix turned = hxMatrix().rotationZ(30.0) * hxMatrix().rotationY(50.0);
    QTest::newRow("left hand") << 0 << hxMatrix::getIdentityMatrix();
    QTest::newRow("right hand") << 1 << hxMatrix::getIdentityMatrix();
    QTest::newRow("left hand turned") << 0 << turned;
    QTest::newRow("right hand turned") << 1 << turned;
}

void clxDemosTest::mirrorFrameFollowsTheHand()
{
    QFETCH(int, side);
    QFETCH(hxMatrix, handRotation);

    show({handAt(pose(handRotation, hxVector(100.0, 200.0, 300.0)), side)});
    canvas->setDemo1MirrorPlane();

    // Parallel to the palm, 150 mm below the hand along the room's z axis. A
    // right hand's mirror is the hand frame turned half about its own x
    // axis: its y axis and its normal point against the hand's.
    const double turn = side == 1 ? -1.0 : 1.0;
    hxMatrix mirror;
    mirror.setColumn(0, handRotation.getColumn(0), 0.0);
    mirror.setColumn(1, handRotation.getColumn(1) * turn, 0.0);
    mirror.setColumn(2, handRotation.getColumn(2) * turn, 0.0);
    mirror.setColumn(3, hxVector(), 1.0);
    QVERIFY(near(canvas->getMirrorMatrix(), pose(mirror, hxVector(100.0, 200.0, 150.0))));
    hxMatrix inverse;
    canvas->getMirrorMatrix().fastInvert(inverse);
    QCOMPARE(inverse * canvas->getMirrorMatrix(), hxMatrix::getIdentityMatrix());

    // The view faces the mirror from 400 mm: the mirror's normal points at
    // the viewer and its x axis up the screen.
    QVERIFY(near(canvas->getViewOrientation().toMatrix() * mirror, hxMatrix().rotationZ(90.0)));
    QCOMPARE(canvas->getViewPosition(), hxVector(0.0, 0.0, -400.0));
}

void clxDemosTest::mirrorPlaneNeedsTheHand()
{
    const hxMatrix good = pose(hxMatrix().rotationX(30.0), hxVector(1.0, 2.0, 3.0));
    canvas->setMirrorMatrix(good);
    canvas->setViewPosition(10.0, 20.0, 30.0);
    show({});

    canvas->setDemo1MirrorPlane();
    QCOMPARE(canvas->getMirrorMatrix(), good);
    QCOMPARE(canvas->getViewPosition(), hxVector(10.0, 20.0, 30.0));
}

// The hand spans both halves of the view, 60 mm in front of the mirror or
// behind it.
void clxDemosTest::mirrorShowsTheReflectionInsideTheSquare_data()
{
    QTest::addColumn<double>("height");
    QTest::addColumn<bool>("reflected");

    QTest::newRow("hand above the mirror") << 60.0 << true;
    QTest::newRow("hand through the mirror") << -60.0 << false;
}

void clxDemosTest::mirrorShowsTheReflectionInsideTheSquare()
{
    QFETCH(double, height);
    QFETCH(bool, reflected);

    showFlatHandInMirror(hxVector(-20.0, -40.0, height));

    const QImage picture = canvas->grabFramebuffer();
    const int middle = picture.width() / 2;
    QCOMPARE(handPixels(picture, 0, middle - 3), 0);
    // The reflection shows the faces that turn to the eye in the mirror, lit.
    if (reflected)
        QVERIFY(handPixels(picture, middle + 3, picture.width(), 150) > 100);
    else
        QCOMPARE(handPixels(picture, middle + 3, picture.width()), 0);
}

void clxDemosTest::mirrorSeenFromBehindShowsItsBack()
{
    canvas->setMirrorMatrix(pose(hxMatrix::getIdentityMatrix(), hxVector(1000.0, 0.0, 0.0)));
    canvas->setViewCenter(0.0, 0.0, 0.0);
    canvas->setViewPosition(0.0, 0.0, -400.0);
    canvas->setViewOrientation(hxMatrix().rotationX(180.0));
    canvas->startDemo(DEMO_MIRROR);
    show({handAt(pose(hxMatrix::getIdentityMatrix(), hxVector(40.0, 0.0, 60.0)))});

    const QImage picture = canvas->grabFramebuffer();
    const int middle = picture.width() / 2;
    QCOMPARE(picture.pixelColor(middle + 100, 200), QColor(51, 102, 153));
    QCOMPARE(picture.pixelColor(middle - 100, 200), QColor(0, 0, 0));
    int border = 0;
    for (int x = middle - 3; x <= middle + 3; ++x)
        border += picture.pixelColor(x, 200) == QColor(255, 255, 255);
    QVERIFY(border >= 1);
    QCOMPARE(handPixels(picture, 0, picture.width()), 0);
}

// The hand's fingers lie at a height near the mirror, which cuts every
// phalanx along its length. Spots on the axis of finger 2 (room y = -34):
// its tip sphere, its middle and its inner phalanx.
void clxDemosTest::mirrorCutHandIsSolid_data()
{
    QTest::addColumn<double>("height");

    QTest::newRow("cut along the fingers' axes") << 0.0;
    QTest::newRow("cut above the axes") << 4.0;
    QTest::newRow("cut below the axes") << -4.0;
}

void clxDemosTest::mirrorCutHandIsSolid()
{
    QFETCH(double, height);

    showFlatHandInMirror(hxVector(60.0, -40.0, height));

    const QImage picture = canvas->grabFramebuffer();
    for (const double x : {145.0, 112.5, 80.0}) {
        const QPoint centre = onScreen(x, -34.0);
        const QImage spot = picture.copy(QRect(centre - QPoint(2, 2), QSize(5, 5)));
        QVERIFY2(handPixels(spot, 0, spot.width()) == spot.width() * spot.height(),
                 qPrintable(QStringLiteral("at x %1: %2").arg(x).arg(picture.pixelColor(centre).name())));
    }
}

QTEST_MAIN(clxDemosTest)
#include "tst_clxDemos.moc"
