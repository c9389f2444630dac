// The simulated scenes as the viewer sees them: every datagram is decoded by
// the viewer's own decoder, and the hand geometry is checked the way the
// hand model and the demos read it.
#include "simDecodedFrame.h"

#include <simScenario.h>
#include <simTargets.h>

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr double rate = 60.0;

double length(const hxVector& v)
{
    return std::sqrt(hxVector::dotProduct(v, v));
}

// Decodes the datagram of `scenario` at `seconds` and fails the test when
// the decoder rejects it.
std::unique_ptr<simDecodedFrame> decoded(const simScenario& scenario, quint32 frame, double seconds)
{
    auto decodedFrame = std::make_unique<simDecodedFrame>();
    const QByteArray datagram = scenario.datagram(frame, seconds);
    if (decodedFrame->decode(datagram) != 1)
        qWarning("datagram not decoded:\n%s", datagram.constData());
    return decodedFrame;
}

// A tip sphere of `radius` at `p` (object coordinates) touches a cube of
// half size h, and a sphere of radius h, the way the virtual and real object
// demos test contact.
bool touchesBox(const hxVector& p, double radius, double h)
{
    return std::fabs(p.x) <= h + radius && std::fabs(p.y) <= h + radius && std::fabs(p.z) <= h + radius;
}

bool touchesSphere(const hxVector& p, double radius, double h)
{
    return (radius + h) * (radius + h) >= hxVector::dotProduct(p, p);
}

// Finger tip `f` of hand `h` in the coordinates of `object` (object to room).
hxVector tipInObject(const norvalib_hand& h, int f, const hxMatrix& object)
{
    hxMatrix toObject;
    object.fastInvert(toObject);
    const hxMatrix hand = simDecodedFrame::pose(h.pos, h.rot);
    return toObject * (hand * hxVector(h.fingers[f].pos));
}

// Where the virtual object demo places its object in hand `h`: the hand's
// orientation, centred tip radius of finger 1 + 5 + 25 mm along the palm
// side's normal.
hxMatrix placedObject(const norvalib_hand& h)
{
    const double d = h.fingers[1].radius + 5.0 + 25.0;
    hxMatrix object = simDecodedFrame::pose(h.pos, h.rot);
    object.setColumn(3, object * hxVector(0.0, 0.0, h.side == 0 ? -d : d), 1.0);
    return object;
}

void addScenarios()
{
    QTest::addColumn<int>("kind");
    for (const QString& name : simScenario::names()) {
        simScenario::Kind kind = simScenario::Grasp;
        QVERIFY(simScenario::kindFromName(name, &kind));
        QTest::newRow(qPrintable(name)) << int(kind);
    }
}

} // namespace

class tst_simScenario : public QObject
{
    Q_OBJECT

private slots:
    void namesRoundTrip();
    void datagramsDecode_data() { addScenarios(); }
    void datagramsDecode();
    void baseJointLandsOnKnuckle_data() { addScenarios(); }
    void baseJointLandsOnKnuckle();
    void rotationsAreOrthonormal_data() { addScenarios(); }
    void rotationsAreOrthonormal();
    void handHasHumanSize();
    void handFrameFollowsTheHandModel_data();
    void handFrameFollowsTheHandModel();
    void graspClosesAroundPlacedObject_data();
    void graspClosesAroundPlacedObject();
    void thumbOpposesIndexFinger_data() { graspClosesAroundPlacedObject_data(); }
    void thumbOpposesIndexFinger();
    void graspOpensClearOfObject();
    void bodyPassesBetweenThumbAndIndex();
    void motionIsSlowAndSmooth_data() { addScenarios(); }
    void motionIsSlowAndSmooth();
    void twoHandsMirrorEachOther();
    void staticStandsStill();
    void waveWavesRaisedHand();
    void targetsBesideTheHandsDecode_data() { addScenarios(); }
    void targetsBesideTheHandsDecode();
};

void tst_simScenario::namesRoundTrip()
{
    QCOMPARE(simScenario::names(),
             QStringList({QStringLiteral("grasp"), QStringLiteral("wave"), QStringLiteral("two-hands"),
                          QStringLiteral("static")}));
    for (const QString& name : simScenario::names()) {
        simScenario::Kind kind = simScenario::Static;
        QVERIFY(simScenario::kindFromName(name, &kind));
        QCOMPARE(simScenario(kind).name(), name);
    }
    simScenario::Kind kind = simScenario::Wave;
    QVERIFY(!simScenario::kindFromName(QStringLiteral("Grasp"), &kind));
    QVERIFY(!simScenario::kindFromName(QString(), &kind));
    QCOMPARE(kind, simScenario::Wave);
    QCOMPARE(simScenario().kind(), simScenario::Grasp);
}

void tst_simScenario::datagramsDecode()
{
    QFETCH(int, kind);
    const simScenario scenario(static_cast<simScenario::Kind>(kind));
    const int hands = kind == simScenario::TwoHands ? 2 : 1;
    for (quint32 n = 1; n <= 2 * simScenario::graspCycle * rate; n += 7) {
        const double t = (n - 1) / rate;
        const QByteArray datagram = scenario.datagram(n, t);
        QVERIFY2(datagram.size() < 9998, "the viewer takes datagrams of up to 9998 bytes");
        QVERIFY(datagram.startsWith("fr " + QByteArray::number(n) + "\nts "));
        QVERIFY(datagram.endsWith('\n'));
        simDecodedFrame d;
        QCOMPARE(d.decode(datagram), 1);
        QCOMPARE(d.frame, n);
        QCOMPARE(d.timestamp, std::round(t * 1e6) / 1e6);
        QCOMPARE(d.nbodycal, 1);
        QCOMPARE(d.nbody, 1);
        QCOMPARE(d.body[0].id, 0u);
        QCOMPARE(d.nmarker, 4);
        QCOMPARE(d.nhand, hands);
        for (int h = 0; h < hands; ++h) {
            QCOMPARE(d.hand[h].id, uint32_t(h));
            QCOMPARE(d.hand[h].side, h == 0 ? 1 : 0);
            QCOMPARE(d.hand[h].fingerCount, 5);
            QCOMPARE(d.hand[h].quality, 1.0f);
        }
    }
}

void tst_simScenario::baseJointLandsOnKnuckle()
{
    QFETCH(int, kind);
    const simScenario scenario(static_cast<simScenario::Kind>(kind));
    double worst = 0.0;
    // Every frame of two grasp cycles at 60 Hz.
    for (quint32 n = 1; n <= 2 * simScenario::graspCycle * rate; ++n) {
        const double t = (n - 1) / rate;
        const std::unique_ptr<simDecodedFrame> d = decoded(scenario, n, t);
        QVERIFY(d->nhand > 0);
        for (int h = 0; h < d->nhand; ++h) {
            for (int f = 0; f < 5; ++f) {
                const hxVector knuckle = scenario.anatomy().knuckle(f, d->hand[h].side);
                const double error = length(simDecodedFrame::baseJoint(d->hand[h].fingers[f]) - knuckle);
                worst = std::max(worst, error);
                if (error > 1e-3)
                    QFAIL(qPrintable(QStringLiteral("frame %1, hand %2, finger %3: base joint %4 mm off")
                                         .arg(n)
                                         .arg(h)
                                         .arg(f)
                                         .arg(error)));
            }
        }
    }
    QVERIFY(worst > 0.0 && worst < 1e-3);
}

void tst_simScenario::rotationsAreOrthonormal()
{
    QFETCH(int, kind);
    const simScenario scenario(static_cast<simScenario::Kind>(kind));
    const auto checkRotation = [](const float* r) {
        const hxMatrix m = simDecodedFrame::rotation(r);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(std::fabs(length(m.getColumn(i)) - 1.0) < 2e-6);
            QVERIFY(std::fabs(hxVector::dotProduct(m.getColumn(i), m.getColumn((i + 1) % 3))) < 2e-6);
        }
        // Right-handed: a rotation, not a reflection.
        QVERIFY(std::fabs(m.getDeterminant() - 1.0) < 1e-5);
    };
    for (quint32 n = 1; n <= simScenario::graspCycle * rate; n += 5) {
        const std::unique_ptr<simDecodedFrame> d = decoded(scenario, n, (n - 1) / rate);
        checkRotation(d->body[0].rot);
        for (int h = 0; h < d->nhand; ++h) {
            checkRotation(d->hand[h].rot);
            for (int f = 0; f < 5; ++f)
                checkRotation(d->hand[h].fingers[f].rot);
        }
        // The body's angles describe its rotation.
        const norvalib_body& body = d->body[0];
        hxMatrix rx, ry, rz;
        rx.rotationX(body.angles[0]);
        ry.rotationY(body.angles[1]);
        rz.rotationZ(body.angles[2]);
        const hxMatrix fromAngles = rx * ry * rz;
        const hxMatrix sent = simDecodedFrame::rotation(body.rot);
        for (int i = 0; i < 3; ++i)
            QVERIFY(length(fromAngles.getColumn(i) - sent.getColumn(i)) < 1e-4);
    }
}

void tst_simScenario::handHasHumanSize()
{
    const std::unique_ptr<simDecodedFrame> d = decoded(simScenario(), 1, 0.0);
    for (int f = 0; f < 5; ++f) {
        const norvalib_finger& finger = d->hand[0].fingers[f];
        QVERIFY(finger.radius >= 7.0f && finger.radius <= 10.0f);
        for (const float l : {finger.outerLength, finger.middleLength, finger.innerLength})
            QVERIFY(l >= 20.0f && l <= 50.0f);
    }
    // The thumb is the thickest finger, the little finger the thinnest and
    // shortest.
    for (int f = 1; f < 5; ++f)
        QVERIFY(d->hand[0].fingers[0].radius > d->hand[0].fingers[f].radius);
    QVERIFY(d->hand[0].fingers[4].innerLength < d->hand[0].fingers[2].innerLength);
}

void tst_simScenario::handFrameFollowsTheHandModel_data()
{
    QTest::addColumn<int>("side");
    QTest::newRow("left") << 0;
    QTest::newRow("right") << 1;
}

void tst_simScenario::handFrameFollowsTheHandModel()
{
    QFETCH(int, side);
    const simScenario scenario(simScenario::TwoHands);
    const simHandAnatomy& anatomy = scenario.anatomy();
    const double spacing = 50.0 / 3.0;
    // Knuckles of fingers 1 to 4 run along +y about 16.7 mm apart, level
    // with the hand position along x, in the palm plane.
    for (int f = 1; f < 5; ++f) {
        const hxVector k = anatomy.knuckle(f, side);
        QVERIFY(std::fabs(k.y - f * spacing) < 0.5);
        QVERIFY(std::fabs(k.x) < 10.0);
        QCOMPARE(k.z, 0.0);
    }
    // The thumb's base joint lies toward the wrist (-x), on the index side.
    const hxVector thumbBase = anatomy.knuckle(0, side);
    QVERIFY(thumbBase.x < -60.0 && thumbBase.y < anatomy.knuckle(1, side).y);
    // The palm centre the hand model uses lies between the knuckle row and
    // the thumb's base, across the middle of the hand.
    QVERIFY(38.475 > anatomy.knuckle(2, side).y && 38.475 < anatomy.knuckle(3, side).y);

    // Fingers point along +x when open, and bend toward the palm side: +z
    // for a right hand, -z for a left one.
    const double palmSide = side == 1 ? 1.0 : -1.0;
    const std::unique_ptr<simDecodedFrame> open = decoded(scenario, 1, side == 1 ? 0.5 : 3.5);
    const std::unique_ptr<simDecodedFrame> closed = decoded(scenario, 2, side == 1 ? 3.5 : 0.5);
    const int h = side == 1 ? 0 : 1;
    QCOMPARE(open->hand[h].side, side);
    for (int f = 1; f < 5; ++f) {
        const norvalib_finger& o = open->hand[h].fingers[f];
        const norvalib_finger& c = closed->hand[h].fingers[f];
        QVERIFY(o.pos[0] > 50.0f);
        QVERIFY(simDecodedFrame::rotation(o.rot).getColumn(0).x > 0.8);
        QVERIFY(c.pos[2] * palmSide > o.pos[2] * palmSide + 20.0);
        // The tip frame's z axis faces the palm side as the finger bends.
        QVERIFY(simDecodedFrame::rotation(o.rot).getColumn(2).z * palmSide > 0.8);
        QVERIFY(c.outerMiddleAngle > o.outerMiddleAngle && c.middleInnerAngle > o.middleInnerAngle);
    }
}

void tst_simScenario::graspClosesAroundPlacedObject_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("hand");
    QTest::addColumn<double>("closedAt");
    QTest::newRow("grasp") << int(simScenario::Grasp) << 0 << 3.5;
    QTest::newRow("two-hands, right") << int(simScenario::TwoHands) << 0 << 3.5;
    QTest::newRow("two-hands, left") << int(simScenario::TwoHands) << 1 << 0.5;
}

void tst_simScenario::graspClosesAroundPlacedObject()
{
    QFETCH(int, kind);
    QFETCH(int, hand);
    QFETCH(double, closedAt);
    const simScenario scenario(static_cast<simScenario::Kind>(kind));
    // The whole hold: from the end of closing to the start of opening.
    for (double t = closedAt - 1.2; t <= closedAt + 1.2; t += 0.1) {
        const std::unique_ptr<simDecodedFrame> d = decoded(scenario, 1, t);
        const norvalib_hand& h = d->hand[hand];
        const hxMatrix object = placedObject(h);
        // Thumb and index finger touch the demo's 50 mm box and its sphere of
        // radius 25 without tolerance, so the demo grasps it ...
        for (int f = 0; f < 2; ++f) {
            const hxVector p = tipInObject(h, f, object);
            QVERIFY2(touchesBox(p, h.fingers[f].radius, 25.0), qPrintable(QString::number(f)));
            QVERIFY2(touchesSphere(p, h.fingers[f].radius, 25.0), qPrintable(QString::number(f)));
            // ... pressing in a few millimetres, not through it.
            QVERIFY(!touchesSphere(p, h.fingers[f].radius - 9.0, 25.0));
        }
        // Grip frame x axis runs from the thumb tip toward the index tip
        // across the object.
        QVERIFY(length(tipInObject(h, 1, object) - tipInObject(h, 0, object)) > 50.0);
    }
}

void tst_simScenario::thumbOpposesIndexFinger()
{
    QFETCH(int, kind);
    QFETCH(int, hand);
    QFETCH(double, closedAt);
    const simScenario scenario(static_cast<simScenario::Kind>(kind));
    const std::unique_ptr<simDecodedFrame> d = decoded(scenario, 1, closedAt);
    const norvalib_hand& h = d->hand[hand];
    // Everything in the hand frame: tips, pads and the placed object's centre.
    hxMatrix toHand;
    simDecodedFrame::pose(h.pos, h.rot).fastInvert(toHand);
    const hxVector centre = toHand * placedObject(h).getColumn(3);
    const hxVector thumb(h.fingers[0].pos);
    const hxVector index(h.fingers[1].pos);
    const hxVector grip = (index - thumb) / length(index - thumb);

    // The pads squeeze the object across its centre: the line between the
    // tips passes close to it, and the grip frame's origin lies near it.
    const hxVector toCentre = centre - thumb;
    const double offLine = length(toCentre - grip * hxVector::dotProduct(toCentre, grip));
    QVERIFY2(offLine < 2.0, qPrintable(QString::number(offLine)));
    const double offMiddle = length((thumb + index) / 2.0 - centre);
    QVERIFY2(offMiddle < 3.0, qPrintable(QString::number(offMiddle)));

    // The pads (the tip frames' z axes) face each other along that line
    // instead of pressing adjacent faces.
    const hxVector thumbPad = simDecodedFrame::rotation(h.fingers[0].rot).getColumn(2);
    const hxVector indexPad = simDecodedFrame::rotation(h.fingers[1].rot).getColumn(2);
    QVERIFY2(hxVector::dotProduct(thumbPad, indexPad) < -0.85,
             qPrintable(QString::number(hxVector::dotProduct(thumbPad, indexPad))));
    QVERIFY(hxVector::dotProduct(thumbPad, grip) > 0.75);
    QVERIFY(hxVector::dotProduct(indexPad, -grip) > 0.5);
}

void tst_simScenario::graspOpensClearOfObject()
{
    const simScenario scenario(simScenario::Grasp);
    const std::unique_ptr<simDecodedFrame> d = decoded(scenario, 1, 0.5);
    QCOMPARE(simScenario::graspClosure(0.5), 0.0);
    QCOMPARE(simScenario::graspClosure(3.5), 1.0);
    const hxMatrix object = placedObject(d->hand[0]);
    for (int f = 0; f < 5; ++f) {
        const hxVector p = tipInObject(d->hand[0], f, object);
        QVERIFY2(!touchesBox(p, d->hand[0].fingers[f].radius + 5.0, 25.0), qPrintable(QString::number(f)));
    }
}

void tst_simScenario::bodyPassesBetweenThumbAndIndex()
{
    const simScenario scenario(simScenario::Grasp);
    int heldFrames = 0;
    double farthest = 0.0;
    for (quint32 n = 0; n < simScenario::graspCycle * rate; ++n) {
        const std::unique_ptr<simDecodedFrame> d = decoded(scenario, n + 1, n / rate);
        const hxMatrix body = simDecodedFrame::pose(d->body[0].pos, d->body[0].rot);
        const norvalib_hand& h = d->hand[0];
        bool held = true;
        for (int f = 0; f < 2; ++f)
            held = held && touchesBox(tipInObject(h, f, body), h.fingers[f].radius, 25.0);
        heldFrames += held ? 1 : 0;
        farthest = std::max(farthest, length(body.getColumn(3) - placedObject(h).getColumn(3)));
        if (held)
            QCOMPARE(simScenario::graspClosure(n / rate), 1.0);
    }
    // Between thumb and index finger for a visible while of each cycle, and
    // well away from the hand for the rest.
    QVERIFY2(heldFrames > 0.5 * rate && heldFrames < 0.5 * simScenario::graspCycle * rate,
             qPrintable(QString::number(heldFrames)));
    QVERIFY(farthest > 200.0);
    // In the middle of the hold it sits exactly where the demo would place
    // an object in the hand, with the hand's orientation.
    const std::unique_ptr<simDecodedFrame> d = decoded(scenario, 1, 3.5);
    const hxMatrix body = simDecodedFrame::pose(d->body[0].pos, d->body[0].rot);
    const hxMatrix placed = placedObject(d->hand[0]);
    for (int i = 0; i < 4; ++i)
        QVERIFY(length(body.getColumn(i) - placed.getColumn(i)) < 1e-3);
}

void tst_simScenario::motionIsSlowAndSmooth()
{
    QFETCH(int, kind);
    const simScenario scenario(static_cast<simScenario::Kind>(kind));
    double fastestTip = 0.0;
    double fastestBody = 0.0;
    simFrame previous = scenario.frameAt(0.0);
    for (quint32 n = 1; n < 2 * simScenario::graspCycle * rate; ++n) {
        const simFrame now = scenario.frameAt(n / rate);
        for (int h = 0; h < now.hands.size(); ++h)
            for (int f = 0; f < 5; ++f) {
                const hxVector a = now.hands[h].pose * now.hands[h].fingers[f].tipPosition;
                const hxVector b = previous.hands[h].pose * previous.hands[h].fingers[f].tipPosition;
                fastestTip = std::max(fastestTip, length(a - b) * rate);
            }
        fastestBody = std::max(fastestBody, length(now.bodies[0].pose.getColumn(3)
                                                   - previous.bodies[0].pose.getColumn(3)) * rate);
        previous = now;
    }
    // Human speeds, no jumps between frames.
    QVERIFY2(fastestTip < 800.0, qPrintable(QString::number(fastestTip)));
    QVERIFY2(fastestBody < 600.0, qPrintable(QString::number(fastestBody)));
}

void tst_simScenario::twoHandsMirrorEachOther()
{
    const simScenario scenario(simScenario::TwoHands);
    double closest = 1e9;
    for (double t = 0.0; t < 2 * simScenario::graspCycle; t += 0.05) {
        const simFrame now = scenario.frameAt(t);
        QCOMPARE(now.hands.size(), 2);
        const simFrame later = scenario.frameAt(t + 0.5 * simScenario::graspCycle);
        for (int f = 0; f < 5; ++f) {
            // The left hand is the right one half a cycle later, mirrored
            // through the room's x-z plane.
            const hxVector left = now.hands[1].pose * now.hands[1].fingers[f].tipPosition;
            const hxVector right = later.hands[0].pose * later.hands[0].fingers[f].tipPosition;
            QVERIFY(length(left - hxVector(right.x, -right.y, right.z)) < 1e-9);
            for (int g = 0; g < 5; ++g)
                closest = std::min(closest, length(left - now.hands[0].pose * now.hands[0].fingers[g].tipPosition));
        }
    }
    QVERIFY2(closest > 10.0, qPrintable(QString::number(closest)));
}

void tst_simScenario::staticStandsStill()
{
    const simScenario scenario(simScenario::Static);
    const auto withoutCounters = [](QByteArray d) { return d.mid(d.indexOf("6dcal")); };
    const QByteArray first = scenario.datagram(1, 0.0);
    QCOMPARE(withoutCounters(scenario.datagram(500, 8.3)), withoutCounters(first));
    QVERIFY(first != scenario.datagram(500, 8.3));
}

void tst_simScenario::waveWavesRaisedHand()
{
    const simScenario scenario(simScenario::Wave);
    double lowest = 1.0;
    double highest = -1.0;
    for (double t = 0.0; t < 1.6; t += 0.02) {
        const simFrame now = scenario.frameAt(t);
        const hxVector along = now.hands[0].pose.getColumn(0);
        // Fingers up, palm forward, swinging side to side.
        QVERIFY(along.z > 0.85);
        QVERIFY(now.hands[0].pose.getColumn(2).x > 0.99);
        lowest = std::min(lowest, along.y);
        highest = std::max(highest, along.y);
        QVERIFY(now.hands[0].pose.getColumn(3).z > 100.0);
    }
    QVERIFY(lowest < -0.35 && highest > 0.35);
}

QTEST_APPLESS_MAIN(tst_simScenario)
#include "tst_simScenario.moc"

// With the devices added every datagram still decodes and carries one
// Skyrod, one tool and six markers, in the poses simulated; the Skyrod's
// first button is held one second in every three. Without them a datagram
// has no Skyrod or tool line at all, as before.
void tst_simScenario::targetsBesideTheHandsDecode()
{
    QFETCH(int, kind);
    const simScenario scenario(static_cast<simScenario::Kind>(kind));
    int pressed = 0;
    int frames = 0;
    for (quint32 n = 1; n <= 2 * simTargets::buttonCycle * rate; n += 5, ++frames) {
        const double t = (n - 1) / rate;
        const QByteArray plain = scenario.datagram(n, t);
        QVERIFY(!plain.contains("6df ") && !plain.contains("6dmt "));

        simFrame expected = scenario.frameAt(t);
        simTargets::addTo(expected, t);
        simDecodedFrame d;
        QCOMPARE(d.decode(simTargets::datagram(scenario, n, t)), 1);
        QCOMPARE(d.nbody, 1);
        QCOMPARE(d.nskyrod, 1);
        QCOMPARE(d.ntool, 1);
        QCOMPARE(d.nmarker, 6);
        QCOMPARE(d.nhand, expected.hands.size());
        QCOMPARE(d.skyrod[0].buttons, std::fmod(t, simTargets::buttonCycle) < 1.0 ? 1u : 0u);
        pressed += d.skyrod[0].buttons != 0;
        const hxMatrix poses[2][2] = {{simDecodedFrame::pose(d.skyrod[0].pos, d.skyrod[0].rot), expected.skyrods[0].pose},
                                      {simDecodedFrame::pose(d.tool[0].pos, d.tool[0].rot), expected.tools[0].pose}};
        for (const auto& pose : poses)
            for (int i = 0; i < 16; ++i)
                QVERIFY(std::fabs(pose[0][i] - pose[1][i]) < 1e-3);
        for (int m = 0; m < 6; ++m)
            QVERIFY(length(hxVector(d.marker[m].pos) - expected.markers[m].position) < 1e-3);
    }
    QVERIFY(pressed > frames / 4 && pressed < frames / 2);
}
