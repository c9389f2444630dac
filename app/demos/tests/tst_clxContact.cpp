/*
 * Checks the finger-tip contact tests and the feedback state with Qt Test, without an application
 * object. Each slot ending in _data builds named rows, and the slot of the same name fetches them
 * and checks one case per row. The rows cover quantizing, sphere and box penetration, the
 * strengths of a whole hand, and picking a holding finger. The column-wise intersection count is
 * checked against a visit of every cell on thousands of seeded random cases. Feedback rows replay
 * ticks through one clxFeedbackState and compare each returned vector with the one expected.
 */
#include "clxCellByCellVolume.h"
#include "clxContact.h"
#include "clxFeedbackState.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <random>

// Registers hxVector so that addColumn and QFETCH can carry it in the test data.
Q_DECLARE_METATYPE(hxVector)

namespace {

// Non-finite inputs for rows that must give no contact and no strength.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinite = std::numeric_limits<double>::infinity();

// Prints 17 significant digits so that a failing random case can be rebuilt exactly from its
// message.
QByteArray describe(const hxVector& v)
{
    return "(" + QByteArray::number(v.x, 'g', 17) + ", " + QByteArray::number(v.y, 'g', 17) + ", "
        + QByteArray::number(v.z, 'g', 17) + ")";
}

// QCOMPARE forgives float noise; strengths and volumes must match exactly.
#define COMPARE_EXACT(actual, expected)                                                                      \
    QVERIFY2((actual) == (expected), (QByteArray::number(double(actual), 'g', 17) + " instead of "        \
                                      + QByteArray::number(double(expected), 'g', 17))                       \
                                         .constData())

// A hand for the grasp and strength tests: tip centres in object
// coordinates, all with the same tip radius.
clxTipSpheres hand(const QVector<hxVector>& centres, double radius = 8.0)
{
    clxTipSpheres tips;
    // Entries past count keep a radius of 0, so the contact code must ignore them by count alone.
    tips.count = centres.size();
    for (int finger = 0; finger < centres.size(); ++finger) {
        tips.centre[finger] = centres[finger];
        tips.radius[finger] = radius;
    }
    return tips;
}

// One tick of the feedback step: a visible hand with its strengths, or no
// hand at all; and whether what it told failed to reach the controller.
struct Tick
{
    // False makes the tick call stopAll instead of update.
    bool visible;
    unsigned long handID;
    int fingerCount;
    QVector<float> strengths;
    // When set, the vector this tick returned is handed back to notSent after it has been
    // compared.
    bool notSent = false;
};

Tick seen(unsigned long handID, const QVector<float>& strengths)
{
    // The finger count is the number of strengths given, so seen(3, {}) reports a visible hand
    // with no fingers.
    return Tick{true, handID, strengths.size(), strengths};
}

Tick lost()
{
    // handID and fingerCount go unused, because stopAll takes neither.
    return Tick{false, 0, 0, {}};
}

Tick unsent(Tick tick)
{
    // Marks and returns a copy, so ticks can be wrapped inline.
    tick.notSent = true;
    return tick;
}

// The float literals of the rows widen to double here exactly as update widens the stored float,
// so the vectors compare equal.
clxFeedbackVector told(unsigned long handID, const QVector<QPair<int, double> >& fingers)
{
    clxFeedbackVector vector;
    for (const auto& finger : fingers)
        vector.append(qMakePair(qMakePair(handID, finger.first), finger.second));
    return vector;
}

} // namespace

// Registers the column types of the pick and feedback rows.
Q_DECLARE_METATYPE(clxTipSpheres)
Q_DECLARE_METATYPE(QVector<Tick>)
Q_DECLARE_METATYPE(QVector<clxFeedbackVector>)

// Finger-tip contact with the demo objects, the strengths made of it and the
// feedback sent for them, without a canvas.
class tst_clxContact : public QObject
{
    Q_OBJECT

private slots:
    void quantizedPenetration_data();
    void quantizedPenetration();
    void quantizedLevelsAreExact();
    void spherePenetration_data();
    void spherePenetration();
    void boxPenetration_data();
    void boxPenetration();
    void strengthsOfAHand();
    void pick_data();
    void pick();
    void intersectionVolumeMatchesCellByCell();
    void intersectionVolumeOfUnusableBoxes_data();
    void intersectionVolumeOfUnusableBoxes();
    void feedback_data();
    void feedback();
};

void tst_clxContact::quantizedPenetration_data()
{
    QTest::addColumn<float>("penetration");
    QTest::addColumn<float>("quantized");

    // 0.125 is exact in binary, so the product is 12.5, which lround takes away from zero to 13,
    // giving 0.13f.
    QTest::newRow("half rounds up") << 0.125f << 0.13f;
    // 0.005f lies just below 0.005, but its single-precision product with 100 rounds to 0.5, which
    // lround takes up to 1.
    QTest::newRow("0.005 to one step") << 0.005f << 0.01f;
    QTest::newRow("0.004 to nothing") << 0.004f << 0.0f;
    QTest::newRow("3/16") << 0.1875f << 0.19f;
    QTest::newRow("0.636") << 0.636f << 0.64f;
    QTest::newRow("0.995 to full") << 0.995f << 1.0f;
    QTest::newRow("zero") << 0.0f << 0.0f;
    QTest::newRow("one") << 1.0f << 1.0f;
    // Values just outside 0 to 1 give -1 rather than being clamped.
    QTest::newRow("above one") << 1.0001f << -1.0f;
    QTest::newRow("below zero") << -0.0001f << -1.0f;
    QTest::newRow("infinite") << std::numeric_limits<float>::infinity() << -1.0f;
    // NaN fails both range comparisons and gives -1.
    QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << -1.0f;
}

void tst_clxContact::quantizedPenetration()
{
    QFETCH(float, penetration);
    QFETCH(float, quantized);
    // An exact comparison is used because QCOMPARE would accept a level that is off by float
    // noise.
    COMPARE_EXACT(clxContact::getQuantizedPenetration(penetration), quantized);
}

// Every level is the float nearest to its hundredths, and a level stays
// put when quantized again: equal strengths compare equal bit for bit.
void tst_clxContact::quantizedLevelsAreExact()
{
    for (int level = 0; level <= 100; ++level) {
        // The level is computed in double and then rounded once to float, the same nearest float
        // that getQuantizedPenetration divides out.
        const float exact = float(level / 100.0);
        COMPARE_EXACT(clxContact::getQuantizedPenetration(exact), exact);
        // The next float upward still maps back to its level, except above 1, where it leaves the
        // range and gives -1.
        COMPARE_EXACT(clxContact::getQuantizedPenetration(std::nextafter(exact, 2.0f)), level == 100 ? -1.0f : exact);
        // Below 0, the next float downward is the smallest negative subnormal, which also gives
        // -1.
        COMPARE_EXACT(clxContact::getQuantizedPenetration(std::nextafter(exact, -1.0f)), level == 0 ? -1.0f : exact);
    }
}

void tst_clxContact::spherePenetration_data()
{
    QTest::addColumn<hxVector>("tip");
    QTest::addColumn<double>("tipRadius");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<float>("penetration");
    QTest::addColumn<float>("strength");

    // Sphere of radius 25 throughout.
    QTest::newRow("30 from the centre") << hxVector(30, 0, 0) << 8.0 << 0.0 << 0.1875f << 0.19f;
    // At distance 30, the depth is 30 - (25 + 8) = -3 and the ratio is -3 / -16 = 0.1875,
    // quantized to 0.19. The point (0, -18, 24) is also 30 from the centre.
    QTest::newRow("30 from the centre, askew") << hxVector(0, -18, 24) << 8.0 << 0.0 << 0.1875f << 0.19f;
    // A radius of 6 plus a tolerance of 2 gives the same enlarged radius of 8.
    QTest::newRow("tolerance enlarges the tip") << hxVector(30, 0, 0) << 6.0 << 2.0 << 0.1875f << 0.19f;
    // At 33 the depth is exactly 0, which is not inside, so the strength is 0.
    QTest::newRow("33, just touching") << hxVector(0, 33, 0) << 8.0 << 0.0 << 0.0f << 0.0f;
    QTest::newRow("40, away") << hxVector(0, 0, 40) << 8.0 << 0.0 << 0.0f << 0.0f;
    // Depth -33 over -16 gives about 2.06, which is clamped to 1.
    QTest::newRow("at the centre, clamped") << hxVector(0, 0, 0) << 8.0 << 0.0 << 1.0f << 1.0f;
    // With a point tip the depth of -15 is divided by -0.0, which gives +infinity and is clamped
    // to 1.
    QTest::newRow("point tip inside") << hxVector(10, 0, 0) << 0.0 << 0.0 << 1.0f << 1.0f;
    QTest::newRow("point tip outside") << hxVector(26, 0, 0) << 0.0 << 0.0 << 0.0f << 0.0f;
    // 8 - 20 = -12 is raised to 0, so this behaves like the point tip inside.
    QTest::newRow("negative reach counts as a point") << hxVector(10, 0, 0) << 8.0 << -20.0 << 1.0f << 1.0f;
    QTest::newRow("centre not a number") << hxVector(notANumber, 0, 0) << 8.0 << 0.0 << 0.0f << 0.0f;
    QTest::newRow("centre infinite") << hxVector(0, -infinite, 0) << 8.0 << 0.0 << 0.0f << 0.0f;
    // An infinite radius fails the finiteness check before any distance is taken.
    QTest::newRow("radius infinite") << hxVector(30, 0, 0) << infinite << 0.0 << 0.0f << 0.0f;
    QTest::newRow("radius not a number") << hxVector(30, 0, 0) << notANumber << 0.0 << 0.0f << 0.0f;
}

void tst_clxContact::spherePenetration()
{
    QFETCH(hxVector, tip);
    QFETCH(double, tipRadius);
    QFETCH(double, tolerance);
    QFETCH(float, penetration);
    QFETCH(float, strength);

    // Checks the raw ratio, then the quantized strength of the same tip as finger 0 of a
    // one-finger hand.
    COMPARE_EXACT(clxContact::getSpherePenetration(tip, tipRadius, tolerance, 25.0), penetration);
    float strengths[5];
    clxContact::getSphereStrengths(hand({tip}, tipRadius), tolerance, 25.0, strengths);
    COMPARE_EXACT(strengths[0], strength);
}

void tst_clxContact::boxPenetration_data()
{
    QTest::addColumn<hxVector>("tip");
    QTest::addColumn<double>("tipRadius");
    QTest::addColumn<double>("volume");
    QTest::addColumn<float>("strength");

    // A 50 mm cube: cells of 1 mm³.
    QTest::newRow("at the centre, clamped") << hxVector(0, 0, 0) << 8.0 << 2728.0 << 1.0f;
    // Centred on a face, exactly half of the 2728 cells counted for a centred tip remain. 1364 /
    // 2144.66 (the radius-8 ball) is about 0.636, which gives 0.64. Because partly covered cells
    // count whole, the centred count exceeds the ball and clamps to 1.
    QTest::newRow("on a face") << hxVector(0, 0, 25) << 8.0 << 1364.0 << 0.64f;
    // 320 / 2144.66 is about 0.149, which quantizes to 0.15.
    QTest::newRow("30 out") << hxVector(0, 0, 30) << 8.0 << 320.0 << 0.15f;
    // The tip reaches exactly to the face at 25, so every cell lies at a gap of at least 8, and 64
    // < 64 fails.
    QTest::newRow("33 out, touching") << hxVector(0, 0, 33) << 8.0 << 0.0 << 0.0f;
    QTest::newRow("far out") << hxVector(0, 80, 0) << 8.0 << 0.0 << 0.0f;
    // With a radius of 0, r2 is 0 and no squared distance falls below it, so the volume is 0.
    QTest::newRow("point tip") << hxVector(0, 0, 0) << 0.0 << 0.0 << 0.0f;
    QTest::newRow("centre not a number") << hxVector(0, 0, notANumber) << 8.0 << 0.0 << 0.0f;
    QTest::newRow("centre infinite") << hxVector(infinite, 0, 0) << 8.0 << 0.0 << 0.0f;
    QTest::newRow("radius infinite") << hxVector(0, 0, 0) << infinite << 0.0 << 0.0f;
    QTest::newRow("radius not a number") << hxVector(0, 0, 0) << notANumber << 0.0 << 0.0f;
}

void tst_clxContact::boxPenetration()
{
    QFETCH(hxVector, tip);
    QFETCH(double, tipRadius);
    QFETCH(double, volume);
    QFETCH(float, strength);

    // Checks the raw volume over the cube from -25 to 25, then the strength through a one-finger
    // hand with no tolerance.
    COMPARE_EXACT(clxContact::getIntersectionVolume(hxVector(-25), hxVector(25), tip, tipRadius), volume);
    float strengths[5];
    clxContact::getBoxStrengths(hand({tip}, tipRadius), 0.0, 50.0, 50.0, 50.0, strengths);
    COMPARE_EXACT(strengths[0], strength);
}

// Fingers the hand does not report are told 0, whatever the arrays held.
void tst_clxContact::strengthsOfAHand()
{
    clxTipSpheres tips = hand({hxVector(0, 0, 25), hxVector(0, 0, 30), hxVector(0, 0, 0)});
    // Fingers 3 and 4 hold touching tips but lie past count, so they must still come out as 0.
    tips.centre[3] = tips.centre[4] = hxVector(0, 0, 0);
    tips.radius[3] = tips.radius[4] = 8.0;
    float strengths[5];
    // Prefilling with 0.5 shows that every entry is overwritten.
    std::fill(strengths, strengths + 5, 0.5f);
    clxContact::getBoxStrengths(tips, 0.0, 50, 50, 50, strengths);
    QCOMPARE(QVector<float>(strengths, strengths + 5), QVector<float>({0.64f, 0.15f, 1.0f, 0.0f, 0.0f}));

    std::fill(strengths, strengths + 5, 0.5f);
    // Fingers 1 and 2, in contact before, now lie past count and must drop to 0.
    tips.count = 1;
    tips.centre[0] = hxVector(30, 0, 0);
    clxContact::getSphereStrengths(tips, 0.0, 25.0, strengths);
    QCOMPARE(QVector<float>(strengths, strengths + 5), QVector<float>({0.19f, 0.0f, 0.0f, 0.0f, 0.0f}));
}

void tst_clxContact::pick_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<clxTipSpheres>("tips");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<int>("finger");

    // Sphere of radius 25, or the 50 mm cube; tips of radius 8 reach 33 mm.
    const hxVector in(0, 0, 30);
    const hxVector out(0, 0, 40);
    for (int shape : {0, 1}) {
        // Shape 0 is the box and 1 is the sphere.
        const QByteArray name = shape ? "sphere: " : "box: ";
        // The first finger after the thumb that touches is picked, and finger 1 is out.
        QTest::newRow(name + "thumb and finger 2") << shape << hand({in, out, in, in}) << 0.0 << 2;
        QTest::newRow(name + "thumb and fingers 1, 2") << shape << hand({in, in, in}) << 0.0 << 1;
        // Without the thumb in contact, no finger is picked, however many touch.
        QTest::newRow(name + "fingers without the thumb") << shape << hand({out, in, in}) << 0.0 << -1;
        QTest::newRow(name + "thumb alone") << shape << hand({in, out, out, out, out}) << 0.0 << -1;
        // A hand with fewer than two fingers never picks.
        QTest::newRow(name + "one-finger hand") << shape << hand({in}) << 0.0 << -1;
        QTest::newRow(name + "no fingers") << shape << hand({}) << 0.0 << -1;
        // Both tips sit exactly at reach 33, and touching uses an inclusive comparison.
        QTest::newRow(name + "touching counts") << shape << hand({hxVector(0, 33, 0), hxVector(-33, 0, 0)}) << 0.0 << 1;
        // A tolerance of 7 gives a reach of 40 for both shapes, which touches the tip at 40.
        QTest::newRow(name + "within the tolerance") << shape << hand({in, out}) << 7.0 << 1;
        QTest::newRow(name + "beyond the tolerance") << shape << hand({in, out}) << 6.9 << -1;
        QTest::newRow(name + "negative reach counts as a point")
            << shape << hand({hxVector(0, 0, 20), hxVector(0, 0, -20)}) << -100.0 << 1;
        QTest::newRow(name + "finger not a number") << shape << hand({in, hxVector(notANumber, 0, 0)}) << 0.0 << -1;
        QTest::newRow(name + "infinite radius") << shape << hand({out, out}, infinite) << 0.0 << -1;
    }
    // The enlarged box keeps square corners, which a sphere does not have.
    const hxVector corner(31, 31, 31);
    // Each coordinate of 31 is within 25 + 8, but sqrt(3) * 31 ≈ 53.7 exceeds the sphere's reach
    // of 33.
    QTest::newRow("box: corner") << 0 << hand({corner, corner}) << 0.0 << 1;
    QTest::newRow("sphere: corner") << 1 << hand({corner, corner}) << 0.0 << -1;
}

void tst_clxContact::pick()
{
    QFETCH(int, shape);
    QFETCH(clxTipSpheres, tips);
    QFETCH(double, tolerance);
    QFETCH(int, finger);

    const int picked = shape ? clxContact::pickSphere(tips, tolerance, 25.0)
                             : clxContact::pickBox(tips, tolerance, 50.0, 50.0, 50.0);
    QCOMPARE(picked, finger);
}

// The column-wise count against a visit of every cell, on random boxes and
// spheres built to sit on the grid's own boundaries as well as between them.
void tst_clxContact::intersectionVolumeMatchesCellByCell()
{
    // A fixed seed makes every case reproducible from its trial number.
    std::mt19937 random(20240611);
    const auto uniform = [&](double from, double to) { return std::uniform_real_distribution<double>(from, to)(random); };
    const auto pickOf = [&](int choices) { return std::uniform_int_distribution<int>(0, choices - 1)(random); };

    int zeroExtent = 0;
    int covered = 0;
    int partial = 0;
    for (int trial = 0; trial < 12000; ++trial) {
        hxVector low;
        hxVector high;
        hxVector centre;
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = uniform(-60.0, 60.0);
            const int extent = pickOf(10);
            // For each axis, one in ten boxes is flat, one in ten is thinner than 1e-3, and the
            // rest span 0.5 to 120.
            high[axis] = low[axis] + (extent == 0 ? 0.0 : extent == 1 ? uniform(0.0, 1e-3) : uniform(0.5, 120.0));
            const double size = high[axis] - low[axis];
            // The centre falls inside, on a face, on a grid plane, or up to 60 beyond either face.
            switch (pickOf(5)) {
            case 0: centre[axis] = uniform(low[axis], high[axis]); break;
            case 1: centre[axis] = pickOf(2) ? low[axis] : high[axis]; break;
            case 2: centre[axis] = low[axis] + pickOf(51) * (size / 50); break;
            case 3: centre[axis] = low[axis] - uniform(0.0, 60.0); break;
            default: centre[axis] = high[axis] + uniform(0.0, 60.0); break;
            }
        }
        double radius = 0.0;
        switch (pickOf(5)) {
        // One in four small radii is exactly 0.
        case 0: radius = pickOf(4) ? uniform(0.0, 5.0) : 0.0; break;
        case 1: radius = uniform(0.0, 60.0); break;
        // Radii large enough that the whole box is usually covered.
        case 2: radius = uniform(100.0, 5000.0); break;
        default: {
            // Exactly as far as a grid corner, or as the nearest cell along
            // an axis: the boundary cells are decided by rounding.
            hxVector corner;
            for (int axis = 0; axis < 3; ++axis)
                corner[axis] = low[axis] + pickOf(51) * ((high[axis] - low[axis]) / 50);
            const hxVector gap = corner - centre;
            // This is either the full distance to a grid corner or the distance along x alone, so
            // the sum equals r2 up to rounding.
            radius = std::sqrt(pickOf(2) ? hxVector::dotProduct(gap, gap) : gap.x * gap.x);
            break;
        }
        }

        const double expected = cellByCellVolume(low, high, centre, radius);
        const double actual = clxContact::getIntersectionVolume(low, high, centre, radius);
        // Any difference fails, and the full case is printed at round-trip precision.
        if (actual != expected)
            QFAIL(("case " + QByteArray::number(trial) + ": box " + describe(low) + " to " + describe(high)
                   + ", centre " + describe(centre) + ", radius " + QByteArray::number(radius, 'g', 17) + ": "
                   + QByteArray::number(actual, 'g', 17) + " instead of " + QByteArray::number(expected, 'g', 17))
                      .constData());
        // Sorts the case by kind: a flat box, a fully covered one (within 1e-9 relative) or a
        // partial overlap.
        const double full = (high.x - low.x) * (high.y - low.y) * (high.z - low.z);
        if (full == 0.0)
            ++zeroExtent;
        else if (expected > 0.0 && expected >= full * (1 - 1e-9))
            ++covered;
        else if (expected > 0.0)
            ++partial;
    }
    // The cases reached every kind of overlap.
    QVERIFY(zeroExtent > 500);
    QVERIFY(covered > 500);
    QVERIFY(partial > 2000);
}

// Boxes whose cells cannot be measured: with a tip inside them, nothing.
void tst_clxContact::intersectionVolumeOfUnusableBoxes_data()
{
    QTest::addColumn<hxVector>("boxMin");
    QTest::addColumn<hxVector>("boxMax");

    const double largest = std::numeric_limits<double>::max();
    // max - (-max) overflows to infinity, so the extent check rejects the box.
    QTest::newRow("extent overflows") << hxVector(-largest, -25, -25) << hxVector(largest, 25, 25);
    // 2e308 exceeds the largest double, so the extent overflows on all three axes.
    QTest::newRow("extent overflows on every axis") << hxVector(-1e308) << hxVector(1e308);
    // An infinite bound is rejected before any extent is taken.
    QTest::newRow("bound infinite") << hxVector(-25, -25, -infinite) << hxVector(25);
}

void tst_clxContact::intersectionVolumeOfUnusableBoxes()
{
    QFETCH(hxVector, boxMin);
    QFETCH(hxVector, boxMax);
    // A finite box would hold this tip and give a volume, so 0 here shows the box was rejected.
    COMPARE_EXACT(clxContact::getIntersectionVolume(boxMin, boxMax, hxVector(0, 0, 0), 8.0), 0.0);
}

void tst_clxContact::feedback_data()
{
    QTest::addColumn<QVector<Tick> >("ticks");
    QTest::addColumn<QVector<clxFeedbackVector> >("told");

    // Shorthand strengths for the rows that give no valid number.
    const float n = std::numeric_limits<float>::quiet_NaN();
    const float i = std::numeric_limits<float>::infinity();

    // On the first tick there is nothing to zero, so the hand is adopted at once and only finger 1
    // changes.
    QTest::newRow("enter")
        << QVector<Tick>{seen(3, {0, 0.19f, 0, 0, 0})}
        << QVector<clxFeedbackVector>{told(3, {{1, 0.19f}})};
    // A step of 0.01 lies well above epsilon, so it counts as a change.
    QTest::newRow("deepen one finger by a step")
        << QVector<Tick>{seen(3, {0.5f, 0.19f, 0, 0, 0}), seen(3, {0.5f, 0.20f, 0, 0, 0})}
        << QVector<clxFeedbackVector>{told(3, {{0, 0.5f}, {1, 0.19f}}), told(3, {{1, 0.20f}})};
    QTest::newRow("hold still")
        << QVector<Tick>{seen(3, {0, 0.19f, 0, 0.3f, 0}), seen(3, {0, 0.19f, 0, 0.3f, 0})}
        << QVector<clxFeedbackVector>{told(3, {{1, 0.19f}, {3, 0.3f}}), {}};
    QTest::newRow("leave")
        << QVector<Tick>{seen(3, {0, 0.19f, 0, 0, 0}), seen(3, {0, 0, 0, 0, 0}), seen(3, {0, 0, 0, 0, 0})}
        << QVector<clxFeedbackVector>{told(3, {{1, 0.19f}}), told(3, {{1, 0.0}}), {}};
    // The first lost tick zeros fingers 1 and 3. The second tells nothing, and the returning hand
    // starts again from 0.
    QTest::newRow("hand lost")
        << QVector<Tick>{seen(3, {0, 0.4f, 0, 0.7f, 0}), lost(), lost(), seen(3, {0, 0.4f, 0, 0, 0})}
        << QVector<clxFeedbackVector>{told(3, {{1, 0.4f}, {3, 0.7f}}), told(3, {{1, 0.0}, {3, 0.0}}), {},
                                      told(3, {{1, 0.4f}})};
    QTest::newRow("hand lost with the last finger driven")
        << QVector<Tick>{seen(3, {0, 0, 0, 0, 0.6f}), lost(), lost()}
        << QVector<clxFeedbackVector>{told(3, {{4, 0.6f}}), told(3, {{4, 0.0}}), {}};
    QTest::newRow("hand lost with nothing told")
        << QVector<Tick>{seen(3, {0, 0, 0, 0, 0}), lost()}
        << QVector<clxFeedbackVector>{{}, {}};
    // Fingers beyond fingerCount count as 0. Finger 4 is zeroed first, and the empty hand later
    // zeros finger 2.
    QTest::newRow("fingers drop out")
        << QVector<Tick>{seen(3, {0, 0, 0.3f, 0, 0.5f}), seen(3, {0, 0, 0.3f}), seen(3, {0, 0, 0.3f}), seen(3, {})}
        << QVector<clxFeedbackVector>{told(3, {{2, 0.3f}, {4, 0.5f}}), told(3, {{4, 0.0}}), {}, told(3, {{2, 0.0}})};
    // The switch tick only zeros hand 3. Hand 4 is told on the next tick, once that list is empty.
    QTest::newRow("hand switch")
        << QVector<Tick>{seen(3, {0, 0.4f, 0, 0, 0}), seen(4, {0.2f, 0.4f, 0, 0, 0}), seen(4, {0.2f, 0.4f, 0, 0, 0})}
        << QVector<clxFeedbackVector>{told(3, {{1, 0.4f}}), told(3, {{1, 0.0}}), told(4, {{0, 0.2f}, {1, 0.4f}})};
    // Hand 3 was told nothing, so hand 4 takes over on the same tick.
    QTest::newRow("hand switch with nothing told")
        << QVector<Tick>{seen(3, {0, 0, 0, 0, 0}), seen(4, {0.2f, 0, 0, 0, 0}), lost()}
        << QVector<clxFeedbackVector>{{}, told(4, {{0, 0.2f}}), told(4, {{0, 0.0}})};
    // Invalid values sanitize to 0, so the first tick tells nothing and the last tick zeros all
    // five fingers.
    QTest::newRow("strengths that are no strengths")
        << QVector<Tick>{seen(3, {n, i, -i, -1, 1.5f}), seen(3, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}),
                         seen(3, {n, i, -i, -1, 1.5f})}
        << QVector<clxFeedbackVector>{{}, told(3, {{0, 0.5f}, {1, 0.5f}, {2, 0.5f}, {3, 0.5f}, {4, 0.5f}}),
                                      told(3, {{0, 0.0}, {1, 0.0}, {2, 0.0}, {3, 0.0}, {4, 0.0}})};

    // What did not reach the controller is told again by the next tick,
    // whatever it brings, and counts as told only once it was sent.
    QTest::newRow("zero not sent, told with the next tick")
        << QVector<Tick>{seen(3, {0, 0.4f, 0, 0, 0}), unsent(seen(3, {0, 0, 0, 0, 0})), seen(3, {0, 0, 0, 0, 0}),
                         seen(3, {0, 0, 0, 0, 0})}
        << QVector<clxFeedbackVector>{told(3, {{1, 0.4f}}), told(3, {{1, 0.0}}), told(3, {{1, 0.0}}), {}};
    // stopAll also repeats fingers marked unknown, even when they are already at 0.
    QTest::newRow("zero not sent, told with the next stop")
        << QVector<Tick>{seen(3, {0, 0.4f, 0, 0, 0.6f}), unsent(lost()), lost(), lost()}
        << QVector<clxFeedbackVector>{told(3, {{1, 0.4f}, {4, 0.6f}}), told(3, {{1, 0.0}, {4, 0.0}}),
                                      told(3, {{1, 0.0}, {4, 0.0}}), {}};
    QTest::newRow("zero not sent twice")
        << QVector<Tick>{seen(3, {0, 0, 0, 0.3f, 0}), unsent(lost()), unsent(seen(3, {0, 0, 0, 0, 0})),
                         seen(3, {0, 0, 0, 0, 0}), lost()}
        << QVector<clxFeedbackVector>{told(3, {{3, 0.3f}}), told(3, {{3, 0.0}}), told(3, {{3, 0.0}}),
                                      told(3, {{3, 0.0}}), {}};
    // An unsent strength is repeated by the next update although the hand held still.
    QTest::newRow("strength not sent, the hand held still")
        << QVector<Tick>{unsent(seen(3, {0, 0.4f, 0, 0.3f, 0})), seen(3, {0, 0.4f, 0, 0.3f, 0}),
                         seen(3, {0, 0.4f, 0, 0.3f, 0})}
        << QVector<clxFeedbackVector>{told(3, {{1, 0.4f}, {3, 0.3f}}), told(3, {{1, 0.4f}, {3, 0.3f}}), {}};
    // The later strength replaces the unsent one, and the final stop zeros it.
    QTest::newRow("strength not sent, then changed")
        << QVector<Tick>{unsent(seen(3, {0, 0.4f, 0, 0, 0})), seen(3, {0, 0.5f, 0, 0, 0}), lost()}
        << QVector<clxFeedbackVector>{told(3, {{1, 0.4f}}), told(3, {{1, 0.5f}}), told(3, {{1, 0.0}})};
    // The zeros of hand 3 were not sent, so handID stays 3 and the next tick repeats them. Only
    // the tick after that switches to hand 4.
    QTest::newRow("zeros of the hand switched from not sent")
        << QVector<Tick>{seen(3, {0, 0.4f, 0, 0, 0}), unsent(seen(4, {0.2f, 0, 0, 0, 0})),
                         seen(4, {0.2f, 0, 0, 0, 0}), seen(4, {0.2f, 0, 0, 0, 0})}
        << QVector<clxFeedbackVector>{told(3, {{1, 0.4f}}), told(3, {{1, 0.0}}), told(3, {{1, 0.0}}),
                                      told(4, {{0, 0.2f}})};
}

void tst_clxContact::feedback()
{
    QFETCH(QVector<Tick>, ticks);
    QFETCH(QVector<clxFeedbackVector>, told);

    // One state carries over through all ticks of a row.
    clxFeedbackState state;
    for (int t = 0; t < ticks.size(); ++t) {
        const Tick& tick = ticks[t];
        // Zero-filled so that entries past the given strengths are 0.
        float strengths[5] = {};
        std::copy(tick.strengths.begin(), tick.strengths.end(), strengths);
        // A visible tick runs update, and a lost tick runs stopAll.
        const clxFeedbackVector vector = tick.visible ? state.update(tick.handID, tick.fingerCount, strengths)
                                                      : state.stopAll();
        QVERIFY2(vector == told[t], ("tick " + QByteArray::number(t)).constData());
        // Reported only after the comparison, as the caller would after a failed send.
        if (tick.notSent)
            state.notSent(vector);
    }
}

// Runs the slots without a QApplication, since nothing here needs a canvas or an event loop.
QTEST_APPLESS_MAIN(tst_clxContact)
#include "tst_clxContact.moc"
