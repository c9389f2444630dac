// The scene canvas draws every tracked target beside the hands, from frames
// decoded off loopback: a body as a coordinate frame with its ID beside it,
// a Skyrod as a rod whose tip lights while a button is held, a measurement
// tool with its tip, a marker as a ball, each where its record puts it and
// only while it is tracked and its kind is shown. Home fits the view to the
// targets shown.

#include "clxGLCanvas.h"
#include "clxTargetDrawing.h"
#include "hxNVTestServer.h"
#include "hxNorva.h"
#include "testTargets.h"

#include <QTest>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <memory>

namespace {

// What a pixel shows, by the proportions of its channels (lighting scales
// them) and, for the greys, by its brightness.
enum class Hue { Background, Red, Green, Blue, Orange, Yellow, Cyan, Steel, White, Grey, Other };

Hue hueOf(QRgb pixel)
{
    const double peak = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    if (peak < 24.0)
        return Hue::Background;
    const double r = qRed(pixel) / peak, g = qGreen(pixel) / peak, b = qBlue(pixel) / peak;
    if (g < 0.2 && b < 0.2)
        return Hue::Red;
    if (r < 0.2 && b < 0.2)
        return Hue::Green;
    if (r < 0.2 && g < 0.2)
        return Hue::Blue;
    if (r > 0.99 && g > 0.85 && b < 0.4)
        return Hue::Yellow;
    if (r > 0.99 && g > 0.35 && g < 0.75 && b < 0.3)
        return Hue::Orange;
    if (r < 0.55 && g > 0.8 && b > 0.8)
        return Hue::Cyan;
    if (std::min({r, g, b}) > 0.92)
        return peak > 200.0 ? Hue::White : Hue::Grey;
    if (b > 0.99 && r > 0.7 && g > 0.7)
        return Hue::Steel;
    return Hue::Other;
}

// A room point and what its pixel must show.
struct Probe
{
    hxVector room;
    Hue hue;
};

} // namespace

Q_DECLARE_METATYPE(Hue)
Q_DECLARE_METATYPE(QVector<TestTarget>)
Q_DECLARE_METATYPE(QVector<Probe>)
Q_DECLARE_METATYPE(clxTargetKind)

namespace {

// The scene canvas, keeping the matrices of its last frame so that a test
// finds the pixel of a room point.
class ProbedCanvas : public clxGLCanvas
{
public:
    ProbedCanvas() : clxGLCanvas(nullptr) {}

    QPoint pixelOf(const hxVector& room) const
    {
        GLdouble x, y, z;
        gluProject(room.x, room.y, room.z, modelview, projection, viewport, &x, &y, &z);
        return QPoint(qRound(x), viewport[3] - 1 - qRound(y));
    }

protected:
    void glDrawScene() override
    {
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        clxGLCanvas::glDrawScene();
    }

private:
    GLdouble modelview[16] = {};
    GLdouble projection[16] = {};
    GLint viewport[4] = {};
};

// Turned about two axes, so that a rotation read row by row instead of
// column by column puts every arrow elsewhere.
const hxMatrix bodyRotation = hxMatrix().rotationZ(-150.0) * hxMatrix().rotationX(35.0);

TestTarget target(clxTargetKind kind, unsigned long id, const hxVector& position,
                  const hxMatrix& rotation = hxMatrix::getIdentityMatrix(), double quality = 1.0,
                  unsigned buttons = 0)
{
    TestTarget t;
    t.kind = kind;
    t.id = id;
    t.position = position;
    t.rotation = rotation;
    t.quality = quality;
    t.buttons = buttons;
    return t;
}

// Each arrow of a body, midway along its cone.
QVector<Probe> arrowsOf(const hxVector& position, const hxMatrix& rotation)
{
    const double along = 1.1 * clxTargetDrawing::bodyAxesLength;
    return {{position + rotation * hxVector(along, 0.0, 0.0), Hue::Red},
            {position + rotation * hxVector(0.0, along, 0.0), Hue::Green},
            {position + rotation * hxVector(0.0, 0.0, along), Hue::Blue}};
}

QVector<Probe> nothingAt(QVector<Probe> probes)
{
    for (Probe& probe : probes)
        probe.hue = Hue::Background;
    return probes;
}

// Whether anything is drawn within a few pixels of a point.
bool drawnNear(const QImage& picture, const QPoint& pixel)
{
    for (int y = pixel.y() - 3; y <= pixel.y() + 3; ++y) {
        for (int x = pixel.x() - 3; x <= pixel.x() + 3; ++x) {
            if (picture.valid(x, y) && hueOf(picture.pixel(x, y)) != Hue::Background)
                return true;
        }
    }
    return false;
}

// Near-white pixels of the rectangle right of and above a point, where a
// target's ID is written.
int labelPixels(const QImage& picture, const QPoint& origin)
{
    int count = 0;
    for (int y = origin.y() - 40; y < origin.y() - 2; ++y) {
        for (int x = origin.x() + 4; x < origin.x() + 120; ++x) {
            const QRgb p = picture.valid(x, y) ? picture.pixel(x, y) : 0;
            if (qRed(p) > 180 && qGreen(p) > 180 && qBlue(p) > 180)
                ++count;
        }
    }
    return count;
}

} // namespace

class clxTargetDrawingTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { hxGLCanvas::setDefaultFormat(); }

private slots:
    void init();
    void cleanup();

    void targetsAreDrawnWhereTheirRecordsPutThem_data();
    void targetsAreDrawnWhereTheirRecordsPutThem();
    void targetThatLeavesTheFrameIsNoLongerDrawn();
    void bodyIdIsWrittenBesideIt();
    void bodyCarryingTheRealObjectIsDrawnAsTheObject();
    void homeFitsTheShownTargets();

private:
    // Feeds one frame and keeps it: no idle poll may clear it afterwards.
    void show(const QVector<TestTarget>& targets);
    void verifyProbes(const QImage& picture, const QVector<Probe>& probes);

    std::unique_ptr<hxNVTestServer> server;
    std::unique_ptr<ProbedCanvas> canvas;
    quint32 frame = 0;
};

void clxTargetDrawingTest::init()
{
    server.reset(new hxNVTestServer);
    canvas.reset(new ProbedCanvas);
    canvas->resize(400, 400);
    canvas->setNorvaServer(server->norva());
    canvas->setViewPosition(0.0, 0.0, -400.0);
    canvas->show();
    QVERIFY(QTest::qWaitForWindowExposed(canvas.get()));
    QVERIFY(server->goOnline());
}

void clxTargetDrawingTest::cleanup()
{
    canvas.reset();
    server.reset();
}

void clxTargetDrawingTest::show(const QVector<TestTarget>& targets)
{
    QVERIFY(server->feed(targetDatagram(++frame, targets)));
    server->norva()->pauseUpdate();
}

void clxTargetDrawingTest::verifyProbes(const QImage& picture, const QVector<Probe>& probes)
{
    for (const Probe& probe : probes) {
        const QPoint pixel = canvas->pixelOf(probe.room);
        QVERIFY2(picture.valid(pixel), "probe outside the picture");
        const QRgb seen = picture.pixel(pixel);
        QVERIFY2(hueOf(seen) == probe.hue,
                 qPrintable(QStringLiteral("(%1, %2, %3) at pixel (%4, %5) shows rgb(%6, %7, %8)")
                                .arg(probe.room.x)
                                .arg(probe.room.y)
                                .arg(probe.room.z)
                                .arg(pixel.x())
                                .arg(pixel.y())
                                .arg(qRed(seen))
                                .arg(qGreen(seen))
                                .arg(qBlue(seen))));
    }
}

void clxTargetDrawingTest::targetsAreDrawnWhereTheirRecordsPutThem_data()
{
    QTest::addColumn<QVector<TestTarget>>("targets");
    QTest::addColumn<clxTargetKind>("kind");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QVector<Probe>>("probes");

    const hxVector bodyAt(40.0, -30.0, 10.0);
    const QVector<Probe> arrows = arrowsOf(bodyAt, bodyRotation);
    // Lying across the view: the rod's handle runs up the screen from its
    // tip, the tool's stylus down from its tip.
    const hxMatrix across = hxMatrix().rotationX(90.0);
    const hxVector rodAt(-80.0, -60.0, 0.0);
    const hxVector rodHandle = rodAt + across * hxVector(0.0, 0.0, -0.5 * clxTargetDrawing::skyrodLength);
    const hxVector toolAt(90.0, 90.0, 0.0);
    const hxVector toolShaft = toolAt + across * hxVector(0.0, 0.0, 0.5 * clxTargetDrawing::toolLength);
    const hxVector markerAt(-60.0, 70.0, -20.0);

    const auto body = target(clxTargetKind::Body, 3, bodyAt, bodyRotation);
    const auto marker = target(clxTargetKind::Marker, 7, markerAt);
    const auto rod = [&](double quality, unsigned buttons) {
        return target(clxTargetKind::Skyrod, 2, rodAt, across, quality, buttons);
    };
    const auto tool = [&](double quality) { return target(clxTargetKind::MeasurementTool, 5, toolAt, across, quality); };

    QTest::newRow("body") << QVector<TestTarget>{body} << clxTargetKind::Body << true << arrows;
    QTest::newRow("body hidden") << QVector<TestTarget>{body} << clxTargetKind::Body << false << nothingAt(arrows);
    QTest::newRow("marker") << QVector<TestTarget>{marker} << clxTargetKind::Marker << true
                            << QVector<Probe>{{markerAt, Hue::Orange}};
    QTest::newRow("marker hidden") << QVector<TestTarget>{marker} << clxTargetKind::Marker << false
                                   << QVector<Probe>{{markerAt, Hue::Background}};
    QTest::newRow("Skyrod, no button held") << QVector<TestTarget>{rod(0.9, 0)} << clxTargetKind::Skyrod << true
                                            << QVector<Probe>{{rodAt, Hue::Grey}, {rodHandle, Hue::Steel}};
    QTest::newRow("Skyrod, second button held") << QVector<TestTarget>{rod(0.9, 2)} << clxTargetKind::Skyrod << true
                                                << QVector<Probe>{{rodAt, Hue::Yellow}, {rodHandle, Hue::Steel}};
    QTest::newRow("Skyrod not tracked") << QVector<TestTarget>{rod(-1.0, 2)} << clxTargetKind::Skyrod << true
                                        << QVector<Probe>{{rodAt, Hue::Background}, {rodHandle, Hue::Background}};
    QTest::newRow("Skyrod hidden") << QVector<TestTarget>{rod(0.9, 2)} << clxTargetKind::Skyrod << false
                                   << QVector<Probe>{{rodAt, Hue::Background}, {rodHandle, Hue::Background}};
    QTest::newRow("tool") << QVector<TestTarget>{tool(0.8)} << clxTargetKind::MeasurementTool << true
                          << QVector<Probe>{{toolAt, Hue::White}, {toolShaft, Hue::Cyan}};
    QTest::newRow("tool not tracked") << QVector<TestTarget>{tool(-1.0)} << clxTargetKind::MeasurementTool << true
                                      << QVector<Probe>{{toolAt, Hue::Background}, {toolShaft, Hue::Background}};
    QTest::newRow("tool hidden") << QVector<TestTarget>{tool(0.8)} << clxTargetKind::MeasurementTool << false
                                 << QVector<Probe>{{toolAt, Hue::Background}, {toolShaft, Hue::Background}};
    // Hiding one kind leaves the others.
    QTest::newRow("all kinds, markers hidden")
        << QVector<TestTarget>{body, marker, rod(0.9, 1), tool(0.8)} << clxTargetKind::Marker << false
        << arrows + QVector<Probe>{{markerAt, Hue::Background}, {rodAt, Hue::Yellow}, {toolAt, Hue::White}};
}

void clxTargetDrawingTest::targetsAreDrawnWhereTheirRecordsPutThem()
{
    QFETCH(QVector<TestTarget>, targets);
    QFETCH(clxTargetKind, kind);
    QFETCH(bool, shown);
    QFETCH(QVector<Probe>, probes);

    canvas->setShowTargetsFlag(kind, shown);
    show(targets);
    verifyProbes(canvas->grabFramebuffer(), probes);
}

// The canvas draws the frame it took last: a body no longer reported is
// gone from the picture, a marker still reported stays.
void clxTargetDrawingTest::targetThatLeavesTheFrameIsNoLongerDrawn()
{
    const hxVector bodyAt(-20.0, 30.0, 0.0);
    const hxVector markerAt(80.0, -70.0, 0.0);
    const TestTarget body = target(clxTargetKind::Body, 1, bodyAt, bodyRotation);
    const TestTarget marker = target(clxTargetKind::Marker, 4, markerAt);
    const QVector<Probe> arrows = arrowsOf(bodyAt, bodyRotation);

    show({body, marker});
    verifyProbes(canvas->grabFramebuffer(), arrows + QVector<Probe>{{markerAt, Hue::Orange}});
    show({marker});
    verifyProbes(canvas->grabFramebuffer(), nothingAt(arrows) + QVector<Probe>{{markerAt, Hue::Orange}});
}

// The ID is text beside the body's origin: a longer ID takes more of it,
// and a hidden body leaves none.
void clxTargetDrawingTest::bodyIdIsWrittenBesideIt()
{
    const hxVector bodyAt(-50.0, -40.0, 0.0);
    show({target(clxTargetKind::Body, 3, bodyAt, bodyRotation)});
    QImage picture = canvas->grabFramebuffer();
    const QPoint origin = canvas->pixelOf(bodyAt);
    const int shortID = labelPixels(picture, origin);
    QVERIFY2(shortID > 20, qPrintable(QString::number(shortID)));

    show({target(clxTargetKind::Body, 123456, bodyAt, bodyRotation)});
    const int longID = labelPixels(canvas->grabFramebuffer(), origin);
    QVERIFY2(longID > shortID + 20, qPrintable(QStringLiteral("%1, %2").arg(shortID).arg(longID)));

    canvas->setShowTargetsFlag(clxTargetKind::Body, false);
    QCOMPARE(labelPixels(canvas->grabFramebuffer(), origin), 0);
}

// In the real object demo the box stands for its body: the body's frame
// would only stick out of it. Another body keeps its frame.
void clxTargetDrawingTest::bodyCarryingTheRealObjectIsDrawnAsTheObject()
{
    const hxVector carrierAt(-60.0, 0.0, 0.0);
    const hxVector otherAt(60.0, 0.0, 0.0);
    canvas->setDemo3BoxID(5);
    canvas->startDemo(DEMO_REAL_OBJECT);
    show({target(clxTargetKind::Body, 5, carrierAt, bodyRotation), target(clxTargetKind::Body, 6, otherAt, bodyRotation)});
    const QImage picture = canvas->grabFramebuffer();
    // The box is 50 mm wide: the arrows would reach beyond it.
    verifyProbes(picture, nothingAt(arrowsOf(carrierAt, bodyRotation)) + arrowsOf(otherAt, bodyRotation));
    QVERIFY(hueOf(picture.pixel(canvas->pixelOf(carrierAt))) != Hue::Background);
    QVERIFY(labelPixels(picture, canvas->pixelOf(carrierAt)) > 20);
}

// Far out of the view, a body comes into it when the view is fitted; once
// hidden it is nothing to fit to.
void clxTargetDrawingTest::homeFitsTheShownTargets()
{
    const hxVector bodyAt(600.0, 450.0, 0.0);
    const hxVector markerAt(-500.0, 300.0, 100.0);
    show({target(clxTargetKind::Body, 1, bodyAt, bodyRotation), target(clxTargetKind::Marker, 2, markerAt)});
    QImage picture = canvas->grabFramebuffer();
    QVERIFY(!picture.rect().contains(canvas->pixelOf(bodyAt)));

    QVERIFY(canvas->fitViewToHands());
    picture = canvas->grabFramebuffer();
    for (const hxVector& room : {bodyAt, markerAt}) {
        const QPoint pixel = canvas->pixelOf(room);
        QVERIFY(picture.rect().adjusted(10, 10, -10, -10).contains(pixel));
        QVERIFY(drawnNear(picture, pixel));
    }

    canvas->setShowTargetsFlag(clxTargetKind::Body, false);
    canvas->setShowTargetsFlag(clxTargetKind::Marker, false);
    const hxVector before = canvas->getViewPosition();
    QVERIFY(!canvas->fitViewToHands());
    QCOMPARE(canvas->getViewPosition(), before);
}

QTEST_MAIN(clxTargetDrawingTest)
#include "tst_clxTargetDrawing.moc"
