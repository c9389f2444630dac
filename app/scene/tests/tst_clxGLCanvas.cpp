// The scene canvas against decoded frames: the view presets turn the camera
// by the selected hand's side and orientation and centre the palm, every
// tracked hand is drawn, not only the selected one, the update loop
// redraws new frames on its own but leaves an unchanged scene alone, and
// each frame on the screen starts afresh from what the one before it drew.

#include "clxGLCanvas.h"
#include "clxHand.h"
#include "hxNVTestServer.h"
#include "hxNorva.h"
#include "hxQuaternion.h"
#include "testHands.h"

#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <GL/gl.h>

#include <cmath>
#include <limits>
#include <memory>

Q_DECLARE_METATYPE(hxMatrix)
Q_DECLARE_METATYPE(QVector<hxVector>)

namespace {

// Turned about two axes so that a preset that forgets the hand's own
// orientation, or applies it the wrong way round, cannot pass.
hxMatrix handRotation()
{
    return hxMatrix().rotationZ(30.0) * hxMatrix().rotationX(10.0);
}

// Pixels of the finger colours (thumb blue, index red, middle green) in a
// band of rows; lighting darkens them, so hue decides.
int fingerPixels(const QImage& picture, int top, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            const int r = c.red(), g = c.green(), b = c.blue();
            if ((b > 60 && b > r * 3 / 2 && b > g * 3 / 2) || (r > 60 && r > g * 2 && r > b * 2)
                || (g > 60 && g > r * 2 && g > b * 3 / 2))
                ++count;
        }
    }
    return count;
}

// The scene canvas as the program has it, recording each frame it paints by
// itself (reading the picture back never paints one).
class RecordingCanvas : public clxGLCanvas
{
public:
    RecordingCanvas() : clxGLCanvas(nullptr) {}

    int paints = 0;
    QImage lastFrame;

    // Where a room point lies in eye coordinates.
    hxVector eyeOf(const hxVector& room) const { return viewMatrix * (room - viewCenter); }

protected:
    void paintGL() override
    {
        clxGLCanvas::paintGL();
        ++paints;
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        QImage frame(viewport[2], viewport[3], QImage::Format_RGBA8888);
        glReadPixels(0, 0, viewport[2], viewport[3], GL_RGBA, GL_UNSIGNED_BYTE, frame.bits());
        lastFrame = frame.mirrored();
    }
};

} // namespace

class clxGLCanvasTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { hxGLCanvas::setDefaultFormat(); }

private slots:
    void init();
    void cleanup();

    void viewPresetsTurnByTheHandsSide_data();
    void viewPresetsTurnByTheHandsSide();
    void viewPresetsCentreThePalm_data();
    void viewPresetsCentreThePalm();
    void everyTrackedHandIsDrawn_data();
    void everyTrackedHandIsDrawn();
    void pictureFollowsAMovingHand();
    void fittingLeavesOutPointsThatAreNotFinite_data();
    void fittingLeavesOutPointsThatAreNotFinite();
    void unchangedSceneIsNotRepainted();
    void movedMirrorReflectsOnlyWhereItIsNow();

private:
    // Feeds one frame and keeps it: no idle poll may clear it afterwards.
    void show(const QVector<hxNVTestServer::Hand>& hands);

    std::unique_ptr<hxNVTestServer> server;
    std::unique_ptr<RecordingCanvas> canvas;
};

// The canvas is wired before going online, so that it sees connected() as
// in the program.
void clxGLCanvasTest::init()
{
    server.reset(new hxNVTestServer);
    canvas.reset(new RecordingCanvas);
    canvas->resize(400, 400);
    canvas->setNorvaServer(server->norva());
    canvas->show();
    QVERIFY(QTest::qWaitForWindowExposed(canvas.get()));
    QVERIFY(server->goOnline());
}

void clxGLCanvasTest::cleanup()
{
    canvas.reset();
    server.reset();
}

void clxGLCanvasTest::show(const QVector<hxNVTestServer::Hand>& hands)
{
    QVERIFY(server->feed(hxNVTestServer::datagram(1, hands)));
    server->norva()->pauseUpdate();
}

void clxGLCanvasTest::viewPresetsTurnByTheHandsSide_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("top");
    QTest::addColumn<hxMatrix>("turn");

    QTest::newRow("top, left hand") << 0 << true << hxMatrix().rotationX(-20.0) * hxMatrix().rotationZ(90.0);
    QTest::newRow("top, right hand") << 1 << true << hxMatrix().rotationX(160.0) * hxMatrix().rotationZ(-90.0);
    QTest::newRow("top, no side") << 2 << true << hxMatrix().rotationX(160.0) * hxMatrix().rotationZ(-90.0);
    QTest::newRow("thumb, left hand") << 0 << false << hxMatrix().rotationX(-90.0);
    QTest::newRow("thumb, right hand") << 1 << false << hxMatrix().rotationX(-90.0) * hxMatrix().rotationY(180.0);
}

void clxGLCanvasTest::viewPresetsTurnByTheHandsSide()
{
    QFETCH(int, side);
    QFETCH(bool, top);
    QFETCH(hxMatrix, turn);

    hxNVTestServer::Hand hand = flatHand();
    hand.id = 4;
    hand.side = side;
    hand.rotation = handRotation();
    show({hand});
    canvas->setHandID(4);
    canvas->setViewPosition(10.0, 20.0, 30.0);

    if (top)
        canvas->setViewTop();
    else
        canvas->setViewThumb();

    hxMatrix inverse;
    handRotation().fastInvert(inverse);
    QCOMPARE(canvas->getViewOrientation().toMatrix(), hxQuaternion().fromMatrix(turn * inverse).toMatrix());
    QCOMPARE(canvas->getViewPosition(), hxVector(0.0, 0.0, -400.0));
}

void clxGLCanvasTest::viewPresetsCentreThePalm_data()
{
    QTest::addColumn<bool>("top");
    QTest::addColumn<int>("side");

    QTest::newRow("top, right hand") << true << 1;
    QTest::newRow("top, left hand") << true << 0;
    QTest::newRow("thumb, right hand") << false << 1;
}

void clxGLCanvasTest::viewPresetsCentreThePalm()
{
    QFETCH(bool, top);
    QFETCH(int, side);

    hxNVTestServer::Hand record = flatHand();
    record.id = 4;
    record.side = side;
    record.rotation = handRotation();
    show({record});
    canvas->setHandID(4);
    canvas->setViewCenter(300.0, -200.0, 50.0);

    if (top)
        canvas->setViewTop();
    else
        canvas->setViewThumb();

    // On the viewing axis, 400 mm ahead: in the middle of the view.
    clxHand hand(nullptr, server->norva());
    hand.setID(4);
    QCOMPARE(canvas->eyeOf(hand.getPalmCenter()), hxVector(0.0, 0.0, -400.0));
}

// Hand IDs are the tracking server's unsigned numbers, every bit of them.
void clxGLCanvasTest::everyTrackedHandIsDrawn_data()
{
    QTest::addColumn<unsigned long>("upperID");
    QTest::addColumn<unsigned long>("lowerID");
    QTest::newRow("hands 0 and 1") << 0UL << 1UL;
    QTest::newRow("hands 2^31 and 2^32 - 1") << 2147483648UL << 4294967295UL;
}

void clxGLCanvasTest::everyTrackedHandIsDrawn()
{
    QFETCH(unsigned long, upperID);
    QFETCH(unsigned long, lowerID);
    hxNVTestServer::Hand upper = flatHand();
    upper.id = upperID;
    upper.position = hxVector(-50.0, 150.0, 0.0);
    hxNVTestServer::Hand lower = flatHand();
    lower.id = lowerID;
    lower.position = hxVector(-50.0, -200.0, 0.0);
    show({upper, lower});
    canvas->setHandID(7);
    canvas->setViewPosition(0.0, 0.0, -1000.0);

    const QImage picture = canvas->grabFramebuffer();
    const int middle = picture.height() / 2;
    QVERIFY(fingerPixels(picture, 0, middle) > 50);
    QVERIFY(fingerPixels(picture, middle, picture.height()) > 50);

    server->goOffline();
    QCOMPARE(fingerPixels(canvas->grabFramebuffer(), 0, picture.height()), 0);
}

// A server sending at about 30 Hz moves the hand from the left half of the
// view to the right half; nobody touches the canvas meanwhile.
void clxGLCanvasTest::pictureFollowsAMovingHand()
{
    canvas->setViewPosition(0.0, 0.0, -600.0);
    hxNVTestServer::Hand record = flatHand();
    quint32 frame = 0;
    QTimer sender;
    QObject::connect(&sender, &QTimer::timeout, [&] { server->send(hxNVTestServer::datagram(++frame, {record})); });
    sender.start(30);

    const auto halves = [this] {
        const QImage& picture = canvas->lastFrame;
        const int total = fingerPixels(picture, 0, picture.height());
        QImage left = picture.copy(0, 0, picture.width() / 2, picture.height());
        const int leftCount = fingerPixels(left, 0, left.height());
        return qMakePair(leftCount, total - leftCount);
    };

    record.position = hxVector(-150.0, -50.0, 0.0);
    QTRY_VERIFY_WITH_TIMEOUT(halves().first > 50 && halves().second == 0, 3000);
    record.position = hxVector(90.0, -50.0, 0.0);
    QTRY_VERIFY_WITH_TIMEOUT(halves().first == 0 && halves().second > 50, 3000);
}

// Paused, the view shows the last frame without painting it again; moving
// the view still paints at once.
void clxGLCanvasTest::fittingLeavesOutPointsThatAreNotFinite_data()
{
    QTest::addColumn<QVector<hxVector>>("finite");
    QTest::addColumn<QVector<hxVector>>("others");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const QVector<hxVector> hand = {hxVector(300.0, 20.0, -40.0), hxVector(380.0, 90.0, 10.0)};
    QTest::newRow("nothing finite") << QVector<hxVector>() << QVector<hxVector>{hxVector(nan, nan, nan)};
    QTest::newRow("one coordinate not a number") << hand << QVector<hxVector>{hxVector(0.0, nan, 0.0)};
    QTest::newRow("infinitely far") << hand << QVector<hxVector>{hxVector(inf, 0.0, 0.0), hxVector(0.0, 0.0, -inf)};
}

// A point or a radius that is not finite would throw the view to infinity
// or fill it with NaN: fitting to the points with it draws what fitting
// without it does, and with no finite point left the view stays.
void clxGLCanvasTest::fittingLeavesOutPointsThatAreNotFinite()
{
    QFETCH(QVector<hxVector>, finite);
    QFETCH(QVector<hxVector>, others);

    canvas->setShowOriginCSFlag(true);
    canvas->setViewOrientation(hxMatrix().rotationY(30.0));
    canvas->setViewPosition(10.0, 20.0, -400.0);
    const QImage before = canvas->grabFramebuffer();
    QCOMPARE(canvas->fitViewToPoints(finite), !finite.isEmpty());
    const QImage fitted = canvas->grabFramebuffer();
    canvas->setViewCenter(0.0, 0.0, 0.0);
    canvas->setViewPosition(10.0, 20.0, -400.0);

    QCOMPARE(canvas->fitViewToPoints(finite + others, std::numeric_limits<double>::infinity()), !finite.isEmpty());
    QVERIFY(canvas->grabFramebuffer() == fitted);
    QCOMPARE(canvas->grabFramebuffer() == before, finite.isEmpty());
}

void clxGLCanvasTest::unchangedSceneIsNotRepainted()
{
    show({flatHand()});
    QTest::qWait(50);
    QVERIFY(server->send(hxNVTestServer::datagram(2, {})));
    canvas->paints = 0;

    QTest::qWait(500);
    QCOMPARE(canvas->paints, 0);

    QWheelEvent wheel(QPointF(200, 200), QPointF(canvas->mapToGlobal(QPoint(200, 200))), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(canvas.get(), &wheel);
    QVERIFY(canvas->paints > 0);
}

// The mirror demo on the screen, the mirror covering the right half of the
// view and then the left half; the hand, in front of its plane, spans both.
// What the mirror masked in one frame must not let the reflection through in
// the next.
void clxGLCanvasTest::movedMirrorReflectsOnlyWhereItIsNow()
{
    hxNVTestServer::Hand hand = flatHand();
    hand.position = hxVector(-50.0, -50.0, 60.0);
    show({hand});
    canvas->setViewCenter(0.0, 0.0, 0.0);
    canvas->setViewPosition(0.0, 0.0, -400.0);
    canvas->startDemo(DEMO_MIRROR);

    const auto reflectionAt = [this](double mirrorX) {
        hxMatrix mirror = hxMatrix::getIdentityMatrix();
        mirror.setColumn(3, hxVector(mirrorX, 0.0, 0.0), 1.0);
        canvas->setMirrorMatrix(mirror);
        canvas->updateGL();
        const QImage& picture = canvas->lastFrame;
        const int middle = picture.width() / 2;
        const QImage left = picture.copy(0, 0, middle - 3, picture.height());
        const QImage right = picture.copy(middle + 3, 0, picture.width() - middle - 3, picture.height());
        return qMakePair(fingerPixels(left, 0, left.height()), fingerPixels(right, 0, right.height()));
    };

    const QPair<int, int> before = reflectionAt(1000.0);
    QCOMPARE(before.first, 0);
    QVERIFY(before.second > 50);
    const QPair<int, int> after = reflectionAt(-1000.0);
    QVERIFY(after.first > 50);
    QCOMPARE(after.second, 0);
}

QTEST_MAIN(clxGLCanvasTest)
#include "tst_clxGLCanvas.moc"
