#include "clxHand.h"
#include "testHands.h"

#include <hxGLCanvas.h>
#include <hxNorva.h>
#include <simScenario.h>

#include <QtTest>

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <cmath>

Q_DECLARE_METATYPE(hxVector)

namespace {

// Everything of the GL state that drawing a hand may touch.
struct GLState
{
    std::array<GLfloat, 4> color {};
    GLfloat lineWidth = 0.0f;
    std::array<GLdouble, 16> modelview {};
    GLint modelviewDepth = 0;
    GLint polygonMode[2] = {0, 0};
    GLboolean lighting = GL_FALSE;
    GLboolean cullFace = GL_FALSE;

    static GLState current()
    {
        GLState s;
        glGetFloatv(GL_CURRENT_COLOR, s.color.data());
        glGetFloatv(GL_LINE_WIDTH, &s.lineWidth);
        glGetDoublev(GL_MODELVIEW_MATRIX, s.modelview.data());
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &s.modelviewDepth);
        glGetIntegerv(GL_POLYGON_MODE, s.polygonMode);
        s.lighting = glIsEnabled(GL_LIGHTING);
        s.cullFace = glIsEnabled(GL_CULL_FACE);
        return s;
    }
    bool operator==(const GLState& o) const
    {
        return color == o.color && lineWidth == o.lineWidth && modelview == o.modelview
            && modelviewDepth == o.modelviewDepth && polygonMode[0] == o.polygonMode[0]
            && polygonMode[1] == o.polygonMode[1] && lighting == o.lighting && cullFace == o.cullFace;
    }
};

// The canvas of these tests: shows one hand the way the scene canvas does,
// and keeps what a test needs to find room points on the screen and to see
// what drawing the hand did to the GL state.
class HandCanvas : public hxGLCanvas
{
public:
    explicit HandCanvas(clxHand* hand) : hand(hand) {}

    bool showHandCS = false;
    bool showFingerCS = false;
    // Draw with the detail the view needs rather than the finest.
    bool fitToView = false;
    // Whether back faces are culled when the hand's drawing starts.
    bool culling = false;
    GLState before;
    GLState after;

    // Pixel of the last frame that shows the given room point.
    QPoint pixelOf(const hxVector& room) const
    {
        GLdouble x, y, z;
        gluProject(room.x, room.y, room.z, modelview, projection, viewport, &x, &y, &z);
        return QPoint(qRound(x), viewport[3] - 1 - qRound(y));
    }

protected:
    void glDrawScene() override
    {
        // A state the hand would not set itself, so that a change shows.
        glColor4f(0.25f, 0.5f, 0.75f, 0.5f);
        glLineWidth(3.0f);
        if (culling)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        before = GLState::current();
        if (fitToView)
            hand->draw(showHandCS, showFingerCS, getProjection());
        else
            hand->draw(showHandCS, showFingerCS);
        after = GLState::current();
    }

private:
    clxHand* hand;
    GLdouble modelview[16];
    GLdouble projection[16];
    GLint viewport[4];
};

// Pure red, green or blue: the colours of coordinate axes, never of a hand
// (whose most saturated colours still mix in a quarter of another channel).
bool isAxisPixel(QRgb pixel)
{
    const int c[3] = {qRed(pixel), qGreen(pixel), qBlue(pixel)};
    for (int i = 0; i < 3; ++i)
        if (c[i] > 60 && c[(i + 1) % 3] < 0.1 * c[i] && c[(i + 2) % 3] < 0.1 * c[i])
            return true;
    return false;
}

int axisPixelsAround(const QImage& image, const QPoint& centre, int radius)
{
    int count = 0;
    for (int y = centre.y() - radius; y <= centre.y() + radius; ++y)
        for (int x = centre.x() - radius; x <= centre.x() + radius; ++x)
            if (image.valid(x, y) && QPoint(x - centre.x(), y - centre.y()).manhattanLength() <= radius
                && isAxisPixel(image.pixel(x, y)))
                ++count;
    return count;
}

hxVector toRoom(clxHand* hand, const hxVector& p)
{
    hxMatrix t;
    hand->getTransformation(t);
    return t * p;
}

} // namespace

// The drawn hand, read back from the frame buffer of a real GL canvas.
class tst_clxHandDrawing : public QObject
{
    Q_OBJECT

private:
    void show(const hxNVTestServer::Hand& hand);
    QImage render();
    int fingerAt(const QImage& image, const hxVector& handPoint);

    void goOnline();

    hxNVTestServer server;
    clxHand* hand = nullptr;
    HandCanvas* canvas = nullptr;
    unsigned int frame = 0;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void fingerColoursAtTheTips_data();
    void fingerColoursAtTheTips();
    void palmFromEitherSide();
    void simulatedHand();
    void bentFingerFollowsItsJoints();
    void missingFingers_data();
    void missingFingers();
    void triads_data();
    void triads();
    void drawsNothing_data();
    void drawsNothing();
    void detailByViewKeepsThePicture_data();
    void detailByViewKeepsThePicture();
};

void tst_clxHandDrawing::show(const hxNVTestServer::Hand& record)
{
    QVERIFY(server.feed(hxNVTestServer::datagram(++frame, {record})));
}

QImage tst_clxHandDrawing::render()
{
    return canvas->grabFramebuffer();
}

int tst_clxHandDrawing::fingerAt(const QImage& image, const hxVector& handPoint)
{
    return fingerOfPixel(image.pixel(canvas->pixelOf(toRoom(hand, handPoint))));
}

void tst_clxHandDrawing::goOnline()
{
    QVERIFY(server.goOnline());
    // Each test feeds its frame itself; the facade's own polls, run while
    // the window is shown, would clear it when no datagram follows.
    server.norva()->pauseUpdate();
}

void tst_clxHandDrawing::initTestCase()
{
    goOnline();
    hand = new clxHand(this, server.norva());
    hand->setID(1);

    canvas = new HandCanvas(hand);
    canvas->resize(600, 600);
    // Look at the palm side from 400 mm, the fingers pointing right (the
    // view itself is set for each test).
    canvas->setViewPosition(0.0, 0.0, -400.0);
    canvas->setShowCOGFlag(false);
    canvas->show();
    QVERIFY(QTest::qWaitForWindowExposed(canvas));
}

void tst_clxHandDrawing::cleanupTestCase()
{
    delete canvas;
    server.goOffline();
}

void tst_clxHandDrawing::init()
{
    canvas->setViewOrientation(hxMatrix().setIdentity());
    canvas->setViewCenter(flatHand().position + hxVector(10.0, 20.0, 0.0));
    hand->setID(1);
    hand->setNorvaServer(server.norva());
    canvas->showHandCS = false;
    canvas->showFingerCS = false;
    canvas->fitToView = false;
    canvas->culling = false;
}

void tst_clxHandDrawing::fingerColoursAtTheTips_data()
{
    QTest::addColumn<bool>("culling");
    QTest::newRow("culling off before") << false;
    QTest::newRow("culling on before") << true;
}

void tst_clxHandDrawing::fingerColoursAtTheTips()
{
    QFETCH(bool, culling);
    canvas->culling = culling;
    const hxNVTestServer::Hand record = flatHand();
    show(record);
    const QImage image = render();

    for (int f = 0; f < 5; ++f)
        QCOMPARE(fingerAt(image, record.fingers[f].tipPosition), f);
    // Between the knuckles and the heel lies the palm.
    QCOMPARE(fingerAt(image, hxVector(-30.0, 40.0, 0.0)), palm);
    // The drawing keeps its frames to itself.
    QCOMPARE(canvas->after.modelview, canvas->before.modelview);
    QCOMPARE(canvas->after.modelviewDepth, canvas->before.modelviewDepth);
    QCOMPARE(canvas->before.cullFace, GLboolean(culling));
    QCOMPARE(canvas->after.cullFace, canvas->before.cullFace);
}

// Only the faces that turn to the eye are drawn. The palm is a sheet over
// the bars with a face either way: from either side its middle, between two
// bars, is that flat face square to the eye and lit alike, not the bars'
// slanted sides beneath it.
void tst_clxHandDrawing::palmFromEitherSide()
{
    show(flatHand());
    const hxVector betweenBars(-30.0, 40.0, 0.0);
    QRgb seen[2];
    for (int side = 0; side < 2; ++side) {
        canvas->setViewOrientation(hxMatrix().rotationY(180.0 * side));
        const QImage image = render();
        seen[side] = image.pixel(canvas->pixelOf(toRoom(hand, betweenBars)));
        QCOMPARE(fingerOfPixel(seen[side]), palm);
    }
    QVERIFY2(qAbs(qGray(seen[0]) - qGray(seen[1])) <= 2,
             qPrintable(QStringLiteral("%1 against %2").arg(qGray(seen[0])).arg(qGray(seen[1]))));
}

void tst_clxHandDrawing::simulatedHand()
{
    // The simulator's open right hand, seen from its palm side.
    const simScenario scenario(simScenario::Static);
    QVERIFY(server.feed(scenario.datagram(++frame, 0.0)));
    const simHandState simulated = scenario.frameAt(0.0).hands.first();
    hand->setID(static_cast<int>(simulated.id));
    QCOMPARE(hand->getNbFinger(), 5);

    hxMatrix orientation;
    hand->getOrientation(orientation);
    canvas->setViewOrientation(orientation.transpose());
    canvas->setViewCenter(hand->getPalmCenter());
    const QImage image = render();

    for (int f = 0; f < 5; ++f)
        QCOMPARE(fingerAt(image, simulated.fingers[f].tipPosition), f);
    QCOMPARE(fingerAt(image, hxVector(-35.0, 30.0, 0.0)), palm);
}

void tst_clxHandDrawing::bentFingerFollowsItsJoints()
{
    // Finger 1 curls down from the knuckle at (0, 18, 0) with its tip frame
    // aligned to the hand frame; seen from the side (looking along +y) the
    // bend lies in the picture.
    const double outerMiddle = 60.0;
    const double middleInner = 45.0;
    hxNVTestServer::Hand record = flatHand(2);
    hxNVTestServer::Finger& finger = record.fingers[1];
    finger.outerMiddleAngle = outerMiddle;
    finger.middleInnerAngle = middleInner;
    // Walk the phalanx chain from the tip to the knuckle in the tip frame.
    const auto chain = [&](double outerPart, double middlePart, double innerPart) {
        const hxMatrix m = hxMatrix().rotationY(-90.0) * hxMatrix().translation(0.0, 0.0, outerPart)
            * hxMatrix().rotationY(outerMiddle) * hxMatrix().translation(0.0, 0.0, middlePart)
            * hxMatrix().rotationY(middleInner) * hxMatrix().translation(0.0, 0.0, innerPart);
        return m * hxVector();
    };
    const hxVector toKnuckle = chain(finger.outerLength, finger.middleLength, finger.innerLength);
    finger.tipPosition = hxVector(0.0, 18.0, 0.0) - toKnuckle;
    show(record);

    hxVector knuckle;
    hand->getFingerBaseJoint(1, knuckle);
    QVERIFY(std::fabs(knuckle.x) < 1e-3 && std::fabs(knuckle.y - 18.0) < 1e-3 && std::fabs(knuckle.z) < 1e-3);

    canvas->setViewOrientation(hxMatrix().rotationX(-90.0));
    canvas->setViewCenter(record.position);
    const QImage image = render();

    const hxVector tip = finger.tipPosition;
    const hxVector middles[3] = {chain(finger.outerLength / 2.0, 0.0, 0.0),
                                 chain(finger.outerLength, finger.middleLength / 2.0, 0.0),
                                 chain(finger.outerLength, finger.middleLength, finger.innerLength / 2.0)};
    for (const hxVector& m : middles)
        QCOMPARE(fingerAt(image, tip + m), 1);
    // Bent the other way, the middle and inner phalanx would be here.
    for (int i = 1; i < 3; ++i)
        QCOMPARE(fingerAt(image, hxVector(tip.x + middles[i].x, tip.y, tip.z - middles[i].z)), background);
}

void tst_clxHandDrawing::missingFingers_data()
{
    QTest::addColumn<int>("nbFinger");
    QTest::addColumn<QVector<hxVector>>("knuckles");

    const double s = 50.0 / 3.0;
    // Finger 2's base joint is (0, 36, 0): the missing knuckles continue
    // from it along +y.
    QTest::newRow("three fingers") << 3
                                   << QVector<hxVector>{hxVector(0.0, 36.0 + s, 0.0), hxVector(0.0, 36.0 + 2 * s, 0.0)};
    QTest::newRow("thumb only") << 1
                                << QVector<hxVector>{hxVector(0.0, s, 0.0), hxVector(0.0, 2 * s, 0.0),
                                                     hxVector(0.0, 3 * s, 0.0), hxVector(0.0, 4 * s, 0.0)};
}

void tst_clxHandDrawing::missingFingers()
{
    QFETCH(int, nbFinger);
    QFETCH(QVector<hxVector>, knuckles);

    // The records of the fingers the next frame leaves out keep these values.
    const hxNVTestServer::Hand full = flatHand();
    show(full);
    hxNVTestServer::Hand record = full;
    record.fingers.resize(nbFinger);
    show(record);
    const QImage image = render();

    for (int f = 0; f < nbFinger; ++f)
        QCOMPARE(fingerAt(image, full.fingers[f].tipPosition), f);
    for (int f = nbFinger; f < 5; ++f) {
        QCOMPARE(fingerAt(image, full.fingers[f].tipPosition), background);
        const hxVector tip = full.fingers[f].tipPosition;
        QCOMPARE(fingerAt(image, hxVector(tip.x / 2.0, tip.y, tip.z)), background);
    }
    for (const hxVector& k : knuckles)
        QCOMPARE(fingerAt(image, k), palm);
    // The knuckle row ends with the last knuckle sphere.
    QCOMPARE(fingerAt(image, knuckles.last() + hxVector(0.0, 12.0, 0.0)), background);
}

void tst_clxHandDrawing::triads_data()
{
    QTest::addColumn<bool>("showHandCS");
    QTest::addColumn<bool>("showFingerCS");

    QTest::newRow("none") << false << false;
    QTest::newRow("hand") << true << false;
    QTest::newRow("fingers") << false << true;
    QTest::newRow("both") << true << true;
}

void tst_clxHandDrawing::triads()
{
    QFETCH(bool, showHandCS);
    QFETCH(bool, showFingerCS);

    const hxNVTestServer::Hand record = flatHand();
    show(record);
    canvas->showHandCS = showHandCS;
    canvas->showFingerCS = showFingerCS;
    const QImage image = render();

    // 20 mm around a point is about 35 pixels here.
    const int radius = 35;
    QCOMPARE(axisPixelsAround(image, canvas->pixelOf(record.position), radius) > 0, showHandCS);
    for (int f = 0; f < 5; ++f) {
        const hxVector tip = record.fingers[f].tipPosition;
        QCOMPARE(axisPixelsAround(image, canvas->pixelOf(toRoom(hand, tip)), radius) > 0, showFingerCS);
        // The triads leave the finger colours alone.
        hxVector base;
        hand->getFingerBaseJoint(static_cast<unsigned int>(f), base);
        QCOMPARE(fingerAt(image, (tip + base) / 2.0), f);
    }
    QCOMPARE(fingerAt(image, hxVector(-30.0, 40.0, 0.0)), palm);
}

void tst_clxHandDrawing::drawsNothing_data()
{
    QTest::addColumn<QString>("reason");

    QTest::newRow("no facade") << "no facade";
    QTest::newRow("facade offline") << "offline";
    QTest::newRow("hand not in the frame") << "other hand";
}

void tst_clxHandDrawing::drawsNothing()
{
    QFETCH(QString, reason);

    show(flatHand());
    if (reason == "no facade")
        hand->setNorvaServer(nullptr);
    else if (reason == "offline") {
        server.goOffline();
        // The last frame stays readable: only the connection state stops it.
        QVERIFY(server.norva()->isHandVisible(1));
    } else
        hand->setID(2);
    const QImage image = render();
    if (reason == "offline")
        goOnline();

    QVERIFY(canvas->after == canvas->before);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(fingerOfPixel(image.pixel(x, y)), background);
}

void tst_clxHandDrawing::detailByViewKeepsThePicture_data()
{
    QTest::addColumn<double>("distance");
    QTest::newRow("the starting view") << 400.0;
    QTest::newRow("close up") << 150.0;
    QTest::newRow("far away") << 1500.0;
}

// Spheres and bars cut as finely as their size on the screen needs look as
// the finest cut does: a pixel differs, if at all, only on an outline of a
// part, where a pixel of one picture lies next to another part or to the
// background in the other.
void tst_clxHandDrawing::detailByViewKeepsThePicture()
{
    QFETCH(double, distance);
    const simScenario scenario(simScenario::Static);
    QVERIFY(server.feed(scenario.datagram(++frame, 0.0)));
    hand->setID(static_cast<int>(scenario.frameAt(0.0).hands.first().id));
    hxMatrix orientation;
    hand->getOrientation(orientation);
    // At a slant, so that spheres and bars show their sides.
    canvas->setViewOrientation(hxMatrix().rotationX(30.0) * hxMatrix().rotationY(20.0) * orientation.transpose());
    canvas->setViewCenter(hand->getPalmCenter());
    canvas->setViewPosition(0.0, 0.0, -distance);

    const QImage finest = render().convertToFormat(QImage::Format_RGB32);
    canvas->fitToView = true;
    const QImage fitted = render().convertToFormat(QImage::Format_RGB32);
    canvas->setViewPosition(0.0, 0.0, -400.0);

    const auto difference = [](QRgb a, QRgb b) {
        return qMax(qAbs(qRed(a) - qRed(b)), qMax(qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))));
    };
    // On an outline: near a pixel of another part or of the background.
    // Where two parts meet at a shallow angle, their line of intersection
    // moves by a few pixels with the cut.
    const auto onOutline = [&](const QImage& image, int x, int y) {
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                if (image.valid(x + dx, y + dy) && difference(image.pixel(x, y), image.pixel(x + dx, y + dy)) > 12)
                    return true;
        return false;
    };
    int handPixels = 0;
    int changed = 0;
    for (int y = 0; y < finest.height(); ++y) {
        for (int x = 0; x < finest.width(); ++x) {
            if (qGray(finest.pixel(x, y)) >= 8)
                ++handPixels;
            if (difference(finest.pixel(x, y), fitted.pixel(x, y)) <= 25)
                continue;
            ++changed;
            QVERIFY2(onOutline(finest, x, y) || onOutline(fitted, x, y),
                     qPrintable(QStringLiteral("(%1, %2) differs off the outlines").arg(x).arg(y)));
        }
    }
    QVERIFY(handPixels > 1000);
    QVERIFY2(changed < handPixels / 20,
             qPrintable(QStringLiteral("%1 of %2 pixels differ").arg(changed).arg(handPixels)));
}

int main(int argc, char** argv)
{
    hxGLCanvas::setDefaultFormat();
    QApplication app(argc, argv);
    tst_clxHandDrawing test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_clxHandDrawing.moc"
