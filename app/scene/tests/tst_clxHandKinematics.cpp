/*
 * Checks the hand model's pose and finger kinematics against frames that a test server sends as
 * datagrams and the facade decodes. Each test fills hand records, mostly starting from flatHand,
 * feeds them as one numbered datagram, and then reads position, orientation, tips, base joints,
 * picking frames, palm centre and the open gesture back from a single clxHand bound to that
 * facade. Updates are paused once the server is online, so a fed frame stays readable until the
 * next feed. init sets the hand id back to 1 because several tests switch it. Vectors and matrices
 * are compared within a tolerance of 1e-3.
 */
#include "clxHand.h"
#include "testHands.h"

#include <hxNorva.h>

#include <QtTest>

#include <cmath>

Q_DECLARE_METATYPE(hxVector)
Q_DECLARE_METATYPE(hxMatrix)

namespace {

// Text form of a vector. It is used both for QTest's printed values and for the failure message of
// COMPARE_VECTOR.
QByteArray describe(const hxVector& v)
{
    return "(" + QByteArray::number(v.x) + ", " + QByteArray::number(v.y) + ", " + QByteArray::number(v.z) + ")";
}

} // namespace

namespace QTest {
// Lets QCOMPARE print hxVector values on failure. QTest deletes the string it gets back, so the
// text is copied with qstrdup rather than returned from a temporary.
template <>
char* toString(const hxVector& v)
{
    return qstrdup(describe(v).constData());
}
} // namespace QTest

namespace {

// Datagram reals are single precision.
constexpr double tolerance = 1e-3;

// Checks each axis separately, so the allowed gap is per component rather than a Euclidean
// distance.
bool near(const hxVector& a, const hxVector& b)
{
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance && std::fabs(a.z - b.z) < tolerance;
}

// Covers all sixteen entries: the vector overload checks the top three of each column, and data(3,
// c) checks the bottom row.
bool near(const hxMatrix& a, const hxMatrix& b)
{
    for (int c = 0; c < 4; ++c)
        if (!near(a.getColumn(c), b.getColumn(c)) || std::fabs(a.data(3, c) - b.data(3, c)) >= tolerance)
            return false;
    return true;
}

// On failure, prints the actual and expected vectors side by side.
#define COMPARE_VECTOR(actual, expected)                                                                     \
    QVERIFY2(near(actual, expected), (describe(actual) + " instead of " + describe(expected)).constData())

// Fresh matrices in degrees, so that test data can be written as products such as rotZ(90.0) *
// rotX(30.0).
hxMatrix rotX(double degrees) { return hxMatrix().rotationX(degrees); }
hxMatrix rotY(double degrees) { return hxMatrix().rotationY(degrees); }
hxMatrix rotZ(double degrees) { return hxMatrix().rotationZ(degrees); }
hxMatrix translation(const hxVector& t) { return hxMatrix().translation(t); }
hxMatrix identity() { return hxMatrix().setIdentity(); }

} // namespace

// The hand model against frames that went through the real receive path:
// datagram text on a loopback port, decoded by the facade.
class tst_clxHandKinematics : public QObject
{
    Q_OBJECT

private:
    // Sends every given hand in one datagram under the next frame number. The single-hand overload
    // wraps its record in a vector.
    void show(const QVector<hxNVTestServer::Hand>& hands);
    void show(const hxNVTestServer::Hand& hand) { show(QVector<hxNVTestServer::Hand>{hand}); }

    hxNVTestServer server;
    clxHand* hand = nullptr;
    // Counts frames across all tests, so each feed carries a number higher than any before it.
    unsigned int frame = 0;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void poseAndSide();
    void followsTheNewestFrame();
    void baseJoint_data();
    void baseJoint();
    void pickingTransformation_data();
    void pickingTransformation();
    void pickingTransformationOfCoincidentTips();
    void palmCenter_data();
    void palmCenter();
    void gestureOpen_data();
    void gestureOpen();
    void unknownHand();
};

void tst_clxHandKinematics::show(const QVector<hxNVTestServer::Hand>& hands)
{
    QVERIFY(server.feed(hxNVTestServer::datagram(++frame, hands)));
}

void tst_clxHandKinematics::initTestCase()
{
    QVERIFY(server.goOnline());
    // Each test feeds its frames itself; the facade's own polls would clear
    // them when no datagram follows.
    server.norva()->pauseUpdate();
    hand = new clxHand(this, server.norva());
}

void tst_clxHandKinematics::cleanupTestCase()
{
    server.goOffline();
}

void tst_clxHandKinematics::init()
{
    hand->setID(1);
}

// Puts two hands in one frame. Id 3 has side 0 and three fingers, and its finger 2 is changed so
// that the tip values cannot come from flatHand's defaults.
void tst_clxHandKinematics::poseAndSide()
{
    hxNVTestServer::Hand left = flatHand(3);
    left.id = 3;
    left.side = 0;
    left.position = hxVector(10.0, 20.0, 30.0);
    left.rotation = rotZ(90.0) * rotX(30.0);
    left.fingers[2].tipPosition = hxVector(70.0, 40.0, -5.0);
    left.fingers[2].tipRotation = rotY(-20.0);
    left.fingers[2].tipRadius = 9.5;
    hxNVTestServer::Hand right = flatHand();
    right.id = 5;
    show({left, right});

    hand->setID(3);
    QCOMPARE(hand->getHandId(), 3UL);
    QVERIFY(hand->isVisible());
    QVERIFY(hand->isLeft());
    QVERIFY(!hand->isRight());
    QCOMPARE(hand->getNbFinger(), 3);

    hxVector position;
    hand->getPosition(position);
    COMPARE_VECTOR(position, left.position);
    hxMatrix orientation;
    hand->getOrientation(orientation);
    QVERIFY(near(orientation, left.rotation));

    // The transformation takes hand coordinates to the room.
    hxMatrix transformation;
    hand->getTransformation(transformation);
    const hxVector p(1.0, 2.0, 3.0);
    // The transformation maps p to position + rotation * p. Its homogeneous corner must be exactly
    // 1.
    COMPARE_VECTOR(transformation * p, left.position + left.rotation * p);
    QCOMPARE(transformation(3, 3), 1.0);

    hxVector tip;
    hand->getTipPosition(2, tip);
    COMPARE_VECTOR(tip, left.fingers[2].tipPosition);
    hxMatrix tipOrientation;
    hand->getTipOrientation(2, tipOrientation);
    QVERIFY(near(tipOrientation, left.fingers[2].tipRotation));
    QCOMPARE(hand->getTipRadius(2), 9.5);

    // Switching the id reads the other record of the same frame without a new feed.
    hand->setID(5);
    QVERIFY(hand->isRight());
    QVERIFY(!hand->isLeft());
    QCOMPARE(hand->getNbFinger(), 5);
}

// A second feed with the same id replaces the first frame's values, and the other hand in it stays
// readable by its own id.
void tst_clxHandKinematics::followsTheNewestFrame()
{
    hxNVTestServer::Hand first = flatHand();
    first.position = hxVector(1.0, 2.0, 3.0);
    hxNVTestServer::Hand second = flatHand(4);
    second.id = 2;
    show({first, second});

    hxVector position;
    hand->getPosition(position);
    COMPARE_VECTOR(position, first.position);

    first.position = hxVector(-7.0, 8.0, 9.0);
    first.fingers[1].tipPosition = hxVector(90.0, 0.0, -40.0);
    show({first, second});
    hand->getPosition(position);
    COMPARE_VECTOR(position, first.position);
    hxVector tip;
    hand->getTipPosition(1, tip);
    COMPARE_VECTOR(tip, first.fingers[1].tipPosition);
    // Finger 1's tip now has z = -40, which is outside the ±30 band that gestureOpen_data shows to
    // be open.
    QVERIFY(!hand->isGestureOpen());

    hand->setID(2);
    QCOMPARE(hand->getNbFinger(), 4);
    hand->getPosition(position);
    COMPARE_VECTOR(position, second.position);
}

// Each expected joint is the tip moved back along the phalanx chain. rotY(-90) turns the chain's
// +z into -x, so in "straight" 120 - (20 + 25 + 40) = 35.
void tst_clxHandKinematics::baseJoint_data()
{
    QTest::addColumn<unsigned int>("finger");
    QTest::addColumn<hxVector>("tip");
    QTest::addColumn<hxMatrix>("tipOrientation");
    QTest::addColumn<double>("outerMiddle");
    QTest::addColumn<double>("middleInner");
    QTest::addColumn<hxVector>("expected");

    // Phalanx lengths: outer 20, middle 25, inner 40.
    QTest::newRow("straight") << 2u << hxVector(120.0, 20.0, 0.0) << identity() << 0.0 << 0.0
                              << hxVector(35.0, 20.0, 0.0);
    QTest::newRow("straight thumb") << 0u << hxVector(0.0, -30.0, 5.0) << identity() << 0.0 << 0.0
                                    << hxVector(-85.0, -30.0, 5.0);
    QTest::newRow("straight, tip frame turned") << 4u << hxVector(10.0, 100.0, 0.0) << rotZ(90.0) << 0.0 << 0.0
                                                << hxVector(10.0, 15.0, 0.0);
    // Here the tip frame turns back to identity after the outer phalanx: 20 along -x gives (80,
    // 20, -30), and then 25 + 40 along +z gives z = 35.
    QTest::newRow("outer joint bent 90") << 1u << hxVector(100.0, 20.0, -30.0) << identity() << 90.0 << 0.0
                                         << hxVector(80.0, 20.0, 35.0);
    // Here 20 + 25 along -x gives x = 55, and then the inner 40 along +z takes z from -30 to 10.
    QTest::newRow("inner joint bent 90") << 3u << hxVector(100.0, 20.0, -30.0) << identity() << 0.0 << 90.0
                                         << hxVector(55.0, 20.0, 10.0);

    // A curled finger in a tilted tip frame: walk the phalanx chain that the
    // drawing uses, from the tip back along the finger.
    const hxMatrix tilted = rotX(30.0) * rotZ(20.0);
    const hxVector tip(80.0, 40.0, -35.0);
    const hxMatrix chain = translation(tip) * tilted * rotY(-90.0) * translation(hxVector(0.0, 0.0, 20.0))
        * rotY(40.0) * translation(hxVector(0.0, 0.0, 25.0)) * rotY(35.0) * translation(hxVector(0.0, 0.0, 40.0));
    QTest::newRow("curled, tip frame tilted") << 2u << tip << tilted << 40.0 << 35.0 << chain * hxVector();
}

void tst_clxHandKinematics::baseJoint()
{
    QFETCH(unsigned int, finger);
    QFETCH(hxVector, tip);
    QFETCH(hxMatrix, tipOrientation);
    QFETCH(double, outerMiddle);
    QFETCH(double, middleInner);
    QFETCH(hxVector, expected);

    hxNVTestServer::Hand record = flatHand();
    hxNVTestServer::Finger& f = record.fingers[static_cast<int>(finger)];
    f.tipPosition = tip;
    f.tipRotation = tipOrientation;
    f.outerMiddleAngle = outerMiddle;
    f.middleInnerAngle = middleInner;
    show(record);

    // The joint starts off the expected values, so a call that leaves it unwritten fails the
    // comparison.
    hxVector joint(1.0, 1.0, 1.0);
    hand->getFingerBaseJoint(finger, joint);
    COMPARE_VECTOR(joint, expected);
}

// The grip frame's origin is the midpoint of the thumb tip and the chosen finger's tip, and its x
// axis is their unit direction. For example, tips (0,0,0) and (3,4,0) give origin (1.5, 2, 0) and
// x axis (0.6, 0.8, 0). Tips are given in hand coordinates: in the last row, tip (10,0,0) turned
// by rotZ(90) and moved gives a midpoint of (100, 205, 300).
void tst_clxHandKinematics::pickingTransformation_data()
{
    QTest::addColumn<hxVector>("handPosition");
    QTest::addColumn<hxMatrix>("handOrientation");
    QTest::addColumn<unsigned int>("finger");
    QTest::addColumn<hxVector>("thumbTip");
    QTest::addColumn<hxVector>("fingerTip");
    QTest::addColumn<hxVector>("origin");
    QTest::addColumn<hxVector>("xAxis");
    QTest::addColumn<hxVector>("yAxis");
    QTest::addColumn<hxVector>("zAxis");

    QTest::newRow("tips along x") << hxVector() << identity() << 1u << hxVector() << hxVector(10.0, 0.0, 0.0)
                                  << hxVector(5.0, 0.0, 0.0) << hxVector(1.0, 0.0, 0.0) << hxVector(0.0, 0.0, -1.0)
                                  << hxVector(0.0, 1.0, 0.0);
    QTest::newRow("tips apart in x and y") << hxVector() << identity() << 2u << hxVector() << hxVector(3.0, 4.0, 0.0)
                                           << hxVector(1.5, 2.0, 0.0) << hxVector(0.6, 0.8, 0.0)
                                           << hxVector(0.0, 0.0, -1.0) << hxVector(-0.8, 0.6, 0.0);
    const double h = std::sqrt(0.5);
    QTest::newRow("tips apart in x and z") << hxVector() << identity() << 4u << hxVector(-20.0, 30.0, -10.0)
                                           << hxVector(40.0, 30.0, 50.0) << hxVector(10.0, 30.0, 20.0)
                                           << hxVector(h, 0.0, h) << hxVector(h, 0.0, -h) << hxVector(0.0, 1.0, 0.0);
    QTest::newRow("hand turned and moved") << hxVector(100.0, 200.0, 300.0) << rotZ(90.0) << 3u << hxVector()
                                           << hxVector(10.0, 0.0, 0.0) << hxVector(100.0, 205.0, 300.0)
                                           << hxVector(0.0, 1.0, 0.0) << hxVector(0.0, 0.0, -1.0)
                                           << hxVector(-1.0, 0.0, 0.0);
}

void tst_clxHandKinematics::pickingTransformation()
{
    QFETCH(hxVector, handPosition);
    QFETCH(hxMatrix, handOrientation);
    QFETCH(unsigned int, finger);
    QFETCH(hxVector, thumbTip);
    QFETCH(hxVector, fingerTip);

    hxNVTestServer::Hand record = flatHand();
    record.position = handPosition;
    record.rotation = handOrientation;
    record.fingers[0].tipPosition = thumbTip;
    record.fingers[static_cast<int>(finger)].tipPosition = fingerTip;
    show(record);

    hxMatrix grip;
    hand->getPickingTransformation(finger, grip);
    QFETCH(hxVector, origin);
    QFETCH(hxVector, xAxis);
    QFETCH(hxVector, yAxis);
    QFETCH(hxVector, zAxis);
    COMPARE_VECTOR(grip.getColumn(3), origin);
    COMPARE_VECTOR(grip.getColumn(0), xAxis);
    COMPARE_VECTOR(grip.getColumn(1), yAxis);
    COMPARE_VECTOR(grip.getColumn(2), zAxis);
    // A rigid, right-handed frame.
    COMPARE_VECTOR(grip.getColumn(0) ^ grip.getColumn(1), grip.getColumn(2));
    QVERIFY(std::fabs(grip(3, 3) - 1.0) < tolerance);
    QCOMPARE(grip.getRow(3), hxVector());
}

// When the tips coincide there is no direction between them, so all three axes come out as zero
// vectors. The origin is still the tip moved by the hand position: (110, 20, 30).
void tst_clxHandKinematics::pickingTransformationOfCoincidentTips()
{
    hxNVTestServer::Hand record = flatHand();
    record.position = hxVector(100.0, 0.0, 0.0);
    record.fingers[0].tipPosition = hxVector(10.0, 20.0, 30.0);
    record.fingers[1].tipPosition = hxVector(10.0, 20.0, 30.0);
    show(record);

    hxMatrix grip;
    hand->getPickingTransformation(1, grip);
    for (int axis = 0; axis < 3; ++axis)
        QCOMPARE(grip.getColumn(axis), hxVector());
    COMPARE_VECTOR(grip.getColumn(3), hxVector(110.0, 20.0, 30.0));
}

void tst_clxHandKinematics::palmCenter_data()
{
    QTest::addColumn<hxVector>("handPosition");
    QTest::addColumn<hxMatrix>("handOrientation");
    QTest::addColumn<hxVector>("expected");

    // The palm centre is a fixed offset of 38.475 along the hand's y axis, moved and turned with
    // the hand. About x by 90 it lands on z, giving 30 + 38.475; about z by -90 it lands on x.
    QTest::newRow("hand frame is the room") << hxVector() << identity() << hxVector(0.0, 38.475, 0.0);
    QTest::newRow("hand moved") << hxVector(10.0, 20.0, 30.0) << identity() << hxVector(10.0, 58.475, 30.0);
    QTest::newRow("hand turned about x") << hxVector(10.0, 20.0, 30.0) << rotX(90.0) << hxVector(10.0, 20.0, 68.475);
    QTest::newRow("hand turned about z") << hxVector() << rotZ(-90.0) << hxVector(38.475, 0.0, 0.0);
}

void tst_clxHandKinematics::palmCenter()
{
    QFETCH(hxVector, handPosition);
    QFETCH(hxMatrix, handOrientation);
    QFETCH(hxVector, expected);

    hxNVTestServer::Hand record = flatHand();
    record.position = handPosition;
    record.rotation = handOrientation;
    show(record);

    COMPARE_VECTOR(hand->getPalmCenter(), expected);
}

// Open holds while each non-thumb tip's height is within [-30, 30], both ends included. The
// thumb's height does not count, and neither does a finger the latest frame leaves out.
void tst_clxHandKinematics::gestureOpen_data()
{
    QTest::addColumn<int>("nbFinger");
    QTest::addColumn<QVector<double>>("tipHeights");
    QTest::addColumn<bool>("open");

    QTest::newRow("flat") << 5 << QVector<double>{0, 0, 0, 0, 0} << true;
    QTest::newRow("a tip at 30") << 5 << QVector<double>{0, 0, 30, 0, 0} << true;
    QTest::newRow("a tip at -30") << 5 << QVector<double>{0, 0, 0, 0, -30} << true;
    QTest::newRow("a tip above 30") << 5 << QVector<double>{0, 0, 30.001, 0, 0} << false;
    QTest::newRow("a tip below -30") << 5 << QVector<double>{0, -30.001, 0, 0, 0} << false;
    QTest::newRow("fist") << 5 << QVector<double>{-40, -60, -60, -60, -60} << false;
    QTest::newRow("thumb off the palm") << 5 << QVector<double>{80, 0, 0, 0, 0} << true;
    // The records of fingers the frame does not report keep older values.
    QTest::newRow("three fingers, unreported ones off the palm") << 3 << QVector<double>{0, 0, 0, -60, -60} << true;
    // Finger 2 is still reported here, so its height of 45 closes the gesture.
    QTest::newRow("three fingers, the last off the palm") << 3 << QVector<double>{0, 0, 45, 0, 0} << false;
    QTest::newRow("thumb only") << 1 << QVector<double>{0, -60, -60, -60, -60} << true;
    // With no finger reported there is nothing to break the gesture, so it stays open.
    QTest::newRow("no finger") << 0 << QVector<double>{0, -60, -60, -60, -60} << true;
}

// The first feed sets all five heights. The second drops the unreported fingers, so their records
// keep those heights while only the reported ones may count.
void tst_clxHandKinematics::gestureOpen()
{
    QFETCH(int, nbFinger);
    QFETCH(QVector<double>, tipHeights);
    QFETCH(bool, open);

    hxNVTestServer::Hand record = flatHand();
    for (int f = 0; f < 5; ++f)
        record.fingers[f].tipPosition.z = tipHeights[f];
    show(record);
    record.fingers.resize(nbFinger);
    show(record);

    QCOMPARE(hand->getNbFinger(), nbFinger);
    QCOMPARE(hand->isGestureOpen(), open);
}

// For an id that no frame holds, the hand reports itself as neither visible nor sided and gives
// zero fingers, a zero tip radius and an open gesture.
void tst_clxHandKinematics::unknownHand()
{
    show(flatHand());
    hand->setID(7);

    QCOMPARE(hand->getHandId(), 7UL);
    QVERIFY(!hand->isVisible());
    QVERIFY(!hand->isRight());
    QVERIFY(!hand->isLeft());
    QCOMPARE(hand->getNbFinger(), 0);
    QCOMPARE(hand->getTipRadius(1), 0.0);
    QVERIFY(hand->isGestureOpen());

    // Position is left unwritten, so the preset (5, 5, 5) remains. The orientations come back as
    // identity, and the base joint is overwritten with zero.
    hxVector position(5.0, 5.0, 5.0);
    hand->getPosition(position);
    QCOMPARE(position, hxVector(5.0, 5.0, 5.0));
    hxMatrix orientation;
    hand->getOrientation(orientation);
    QVERIFY(orientation == identity());
    hand->getTipOrientation(2, orientation);
    QVERIFY(orientation == identity());

    hxVector joint(5.0, 5.0, 5.0);
    hand->getFingerBaseJoint(2, joint);
    QCOMPARE(joint, hxVector());
}

// Builds the application and runs every private slot above as a test.
QTEST_MAIN(tst_clxHandKinematics)
#include "tst_clxHandKinematics.moc"
