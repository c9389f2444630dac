/*
 * Exercises hxVector with Qt Test: construction and setValues from scalars and arrays, raw storage
 * access, the component-wise and cross-product operators, equality with a tolerance, ordering that
 * must hold in every component, bounding-box helpers, normalisation, snapping to an axis,
 * spherical coordinates, dot products, angles and stream text. Table-driven slots pair a _data
 * slot that adds named rows with a slot that fetches and checks one row. The rows are chosen to
 * sit on either side of the class's small tolerances and to hit ties, zeros and rounding at the
 * edge of a function's domain.
 */
#include "mathTestSupport.h"

#include <iomanip>
#include <limits>

// Lets QTest::addColumn and QFETCH carry hxVector in data tables.
Q_DECLARE_METATYPE(hxVector)

class hxVectorTest : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void setValues();
    void storageIsContiguous();
    void binaryOperators_data();
    void binaryOperators();
    void scalarOperators();
    void equalityUsesTolerance_data();
    void equalityUsesTolerance();
    void orderComparisonsHoldForAllComponents_data();
    void orderComparisonsHoldForAllComponents();
    void minimizeAndMaximize();
    void normalize_data();
    void normalize();
    void snappedToAxis_data();
    void snappedToAxis();
    void spherical_data();
    void spherical();
    void dotProductAndOrthogonality_data();
    void dotProductAndOrthogonality();
    void angles_data();
    void angles();
    void angleWithZeroVectorIsNotANumber();
    void textOutput_data();
    void textOutput();
    void textInput();
};

void hxVectorTest::construction()
{
    QCOMPARE(hxVector(), hxVector(0, 0, 0));
    // A single scalar fills all three components.
    QCOMPARE(hxVector(2.5), hxVector(2.5, 2.5, 2.5));

    const double doubles[] = {1.5, -2.0, 3.25, 99.0};
    // The array constructor reads only the first three elements, so the 99 is ignored.
    QCOMPARE(hxVector(doubles), hxVector(1.5, -2.0, 3.25));

    // Floats are widened, not rounded to the nearest double literal.
    const float floats[] = {0.1f, -0.2f, 0.3f};
    const hxVector widened(floats);
    // double(0.1f) is the float's exact value widened, which differs from the double literal 0.1
    // beyond about the eighth digit.
    QCOMPARE(widened.x, double(0.1f));
    QCOMPARE(widened.y, double(-0.2f));
    QCOMPARE(widened.z, double(0.3f));

    hxVector copy(widened);
    QCOMPARE(copy.z, double(0.3f));
    copy = hxVector(7, 8, 9);
    QCOMPARE(copy, hxVector(7, 8, 9));
}

void hxVectorTest::setValues()
{
    hxVector v(1, 2, 3);
    // The setValues overloads mirror the constructors: a scalar for all three, three components,
    // or a double or float array.
    v.setValues(-4.0);
    QCOMPARE(v, hxVector(-4, -4, -4));
    v.setValues(1, 2, 3);
    QCOMPARE(v, hxVector(1, 2, 3));
    const double doubles[] = {4, 5, 6};
    v.setValues(doubles);
    QCOMPARE(v, hxVector(4, 5, 6));
    const float floats[] = {0.7f, 8, 9};
    v.setValues(floats);
    QCOMPARE(v.x, double(0.7f));
    QCOMPARE(v, hxVector(0.7f, 8, 9));
}

void hxVectorTest::storageIsContiguous()
{
    hxVector v(1, 2, 3);
    // The implicit conversion yields a pointer to x, and p[1] and p[2] reach y and z, so the three
    // components are laid out contiguously and writes through the pointer change the vector.
    double* p = v;
    QCOMPARE(p, &v.x);
    QCOMPARE(p[1], 2.0);
    QCOMPARE(p[2], 3.0);
    p[2] = 30;
    QCOMPARE(v.z, 30.0);

    const hxVector& constant = v;
    // A const vector converts to a const pointer at the same address.
    const double* cp = constant;
    QCOMPARE(cp, &v.x);

    // operator[] returns references to the same members, in x, y, z order.
    QCOMPARE(&v[0], &v.x);
    QCOMPARE(&v[1], &v.y);
    QCOMPARE(&v[2], &v.z);
    v[1] = -5;
    QCOMPARE(v.y, -5.0);
    QCOMPARE(constant[2], 30.0);
}

void hxVectorTest::binaryOperators_data()
{
    QTest::addColumn<char>("op");
    QTest::addColumn<hxVector>("a");
    QTest::addColumn<hxVector>("b");
    QTest::addColumn<hxVector>("expected");

    // The difference is a - b: (1 - 4, 2 + 5, 3 - 0.5) = (-3, 7, 2.5).
    QTest::newRow("sum") << '+' << hxVector(1, 2, 3) << hxVector(4, -5, 0.5) << hxVector(5, -3, 3.5);
    QTest::newRow("difference is a - b") << '-' << hxVector(1, 2, 3) << hxVector(4, -5, 0.5) << hxVector(-3, 7, 2.5);
    // * and / work component by component; the cross product has its own operator, ^.
    QTest::newRow("product is component-wise") << '*' << hxVector(1, 2, 3) << hxVector(4, 5, 6) << hxVector(4, 10, 18);
    QTest::newRow("quotient is component-wise") << '/' << hxVector(1, 10, -3) << hxVector(4, 5, 6) << hxVector(0.25, 2, -0.5);
    // (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3).
    QTest::newRow("cross product") << '^' << hxVector(1, 2, 3) << hxVector(4, 5, 6) << hxVector(-3, 6, -3);
    QTest::newRow("cross product is right-handed") << '^' << hxVector(1, 0, 0) << hxVector(0, 1, 0) << hxVector(0, 0, 1);
    QTest::newRow("cross product is anti-commutative") << '^' << hxVector(0, 1, 0) << hxVector(1, 0, 0) << hxVector(0, 0, -1);
    QTest::newRow("y cross z") << '^' << hxVector(0, 1, 0) << hxVector(0, 0, 1) << hxVector(1, 0, 0);
}

void hxVectorTest::binaryOperators()
{
    QFETCH(char, op);
    QFETCH(hxVector, a);
    QFETCH(hxVector, b);
    QFETCH(hxVector, expected);

    // Each case runs both the binary operator and its compound form on a copy of a; both must give
    // the expected value.
    hxVector compound = a;
    hxVector result;
    switch (op) {
    case '+': result = a + b; compound += b; break;
    case '-': result = a - b; compound -= b; break;
    case '*': result = a * b; compound *= b; break;
    case '/': result = a / b; compound /= b; break;
    case '^': result = a ^ b; compound ^= b; break;
    // QFAIL ends the slot, so an unknown op character cannot reach the comparisons.
    default: QFAIL("unknown operator");
    }
    QCOMPARE(result, expected);
    QCOMPARE(compound, expected);
}

void hxVectorTest::scalarOperators()
{
    const hxVector v(1, -2, 4);
    QCOMPARE(v * 2.5, hxVector(2.5, -5, 10));
    QCOMPARE(v / 4.0, hxVector(0.25, -0.5, 1));
    QCOMPARE(-v, hxVector(-1, 2, -4));

    hxVector w = v;
    // Compound scalar multiply and divide must undo each other here: -2 then /2 gives -v.
    w *= -2.0;
    QCOMPARE(w, hxVector(-2, 4, -8));
    w /= 2.0;
    QCOMPARE(w, hxVector(-1, 2, -4));

    // No guard against division by zero: IEEE infinities come out.
    const hxVector divided = v / 0.0;
    QVERIFY(std::isinf(divided.x) && divided.x > 0);
    QVERIFY(std::isinf(divided.y) && divided.y < 0);
}

void hxVectorTest::equalityUsesTolerance_data()
{
    QTest::addColumn<hxVector>("a");
    QTest::addColumn<hxVector>("b");
    QTest::addColumn<bool>("equal");

    QTest::newRow("identical") << hxVector(1, 2, 3) << hxVector(1, 2, 3) << true;
    // A difference of 9e-8 in one component still counts as equal, while about 1e-7 does not; each
    // component is tested on its own.
    QTest::newRow("x within tolerance") << hxVector(1, 2, 3) << hxVector(1.00000009, 2, 3) << true;
    QTest::newRow("x off by the tolerance") << hxVector(1, 2, 3) << hxVector(1.0000001, 2, 3) << false;
    QTest::newRow("y below") << hxVector(1, 2, 3) << hxVector(1, 1.99999991, 3) << true;
    QTest::newRow("y off") << hxVector(1, 2, 3) << hxVector(1, 1.9999998, 3) << false;
    QTest::newRow("z off") << hxVector(1, 2, 3) << hxVector(1, 2, 3.000001) << false;
    QTest::newRow("every component within") << hxVector(0, 0, 0) << hxVector(9e-8, -9e-8, 5e-8) << true;
    // Not-a-number is never equal, even to itself, and != must still report true.
    QTest::newRow("not a number") << hxVector(std::nan(""), 0, 0) << hxVector(std::nan(""), 0, 0) << false;
}

void hxVectorTest::equalityUsesTolerance()
{
    QFETCH(hxVector, a);
    QFETCH(hxVector, b);
    QFETCH(bool, equal);

    QCOMPARE(a == b, equal);
    // Equality must be symmetric, and != must be its exact negation.
    QCOMPARE(b == a, equal);
    QCOMPARE(a != b, !equal);
}

void hxVectorTest::orderComparisonsHoldForAllComponents_data()
{
    QTest::addColumn<hxVector>("a");
    QTest::addColumn<hxVector>("b");
    QTest::addColumn<bool>("less");
    QTest::addColumn<bool>("lessOrEqual");
    QTest::addColumn<bool>("greater");
    QTest::addColumn<bool>("greaterOrEqual");

    // < and > require the relation in every component; for (1, 2, 1) against (2, 2, 2), < fails
    // but <= holds, and the mixed row fails all four, so !(a < b) does not imply a >= b.
    QTest::newRow("all smaller") << hxVector(1, 1, 1) << hxVector(2, 2, 2) << true << true << false << false;
    QTest::newRow("all greater") << hxVector(3, 3, 3) << hxVector(2, 2, 2) << false << false << true << true;
    QTest::newRow("mixed: neither order") << hxVector(1, 3, 1) << hxVector(2, 2, 2) << false << false << false << false;
    QTest::newRow("one equal component") << hxVector(1, 2, 1) << hxVector(2, 2, 2) << false << true << false << false;
    QTest::newRow("equal") << hxVector(2, 2, 2) << hxVector(2, 2, 2) << false << true << false << true;
    // The order comparisons are exact: no tolerance.
    QTest::newRow("tiny differences count") << hxVector(1, 1, 1) << hxVector(1 + 1e-12, 1 + 1e-12, 1 + 1e-12)
                                            << true << true << false << false;
}

void hxVectorTest::orderComparisonsHoldForAllComponents()
{
    QFETCH(hxVector, a);
    QFETCH(hxVector, b);
    QFETCH(bool, less);
    QFETCH(bool, lessOrEqual);
    QFETCH(bool, greater);
    QFETCH(bool, greaterOrEqual);

    QCOMPARE(a < b, less);
    QCOMPARE(a <= b, lessOrEqual);
    QCOMPARE(a > b, greater);
    QCOMPARE(a >= b, greaterOrEqual);
}

void hxVectorTest::minimizeAndMaximize()
{
    // The running bounding box of a point set.
    const hxVector points[] = {{1, -2, 3}, {-4, 5, 0}, {2, 2, -6}};
    // Both bounds start from the first point rather than zero; starting from zero would pull the
    // origin into the box, e.g. low.y would stay 0 instead of -2.
    hxVector low = points[0];
    hxVector high = points[0];
    for (const hxVector& p : points) {
        low.minimize(p);
        high.maximize(p);
    }
    // Each bound mixes components from different points: low takes x from the second point, y from
    // the first and z from the third.
    QCOMPARE(low, hxVector(-4, -2, -6));
    QCOMPARE(high, hxVector(2, 5, 3));
}

void hxVectorTest::normalize_data()
{
    QTest::addColumn<hxVector>("v");
    QTest::addColumn<hxVector>("expected");

    QTest::newRow("3-4-5") << hxVector(3, 4, 0) << hxVector(0.6, 0.8, 0);
    QTest::newRow("negative axis") << hxVector(0, 0, -5) << hxVector(0, 0, -1);
    QTest::newRow("already unit") << hxVector(0, 1, 0) << hxVector(0, 1, 0);
    // Length sqrt(4e12 + 4e12 + 1e12) = 3e6, giving (2/3, -2/3, 1/3).
    QTest::newRow("long") << hxVector(2e6, -2e6, 1e6) << hxVector(2.0 / 3, -2.0 / 3, 1.0 / 3);
    // Length 2e-7 is still scaled to unit length, while 1e-8 and zero are left unchanged, unlike
    // the quaternion's normalize, which returns the identity.
    QTest::newRow("just above the tolerance") << hxVector(2e-7, 0, 0) << hxVector(1, 0, 0);
    QTest::newRow("below the tolerance is kept") << hxVector(1e-8, 0, 0) << hxVector(1e-8, 0, 0);
    QTest::newRow("zero is kept") << hxVector(0, 0, 0) << hxVector(0, 0, 0);
}

void hxVectorTest::normalize()
{
    QFETCH(hxVector, v);
    QFETCH(hxVector, expected);

    v.normalize();
    COMPARE_CLOSE(v, expected, 1e-15);
}

void hxVectorTest::snappedToAxis_data()
{
    QTest::addColumn<hxVector>("v");
    QTest::addColumn<hxVector>("expected");

    // The axis is the one with the largest absolute component, and the sign follows that
    // component.
    QTest::newRow("y dominant, negative") << hxVector(0.3, -0.9, 0.1) << hxVector(0, -1, 0);
    QTest::newRow("x dominant") << hxVector(5, 1, -2) << hxVector(1, 0, 0);
    QTest::newRow("x dominant, negative") << hxVector(-2, 1, 1) << hxVector(-1, 0, 0);
    QTest::newRow("z dominant, negative") << hxVector(0.1, 0.2, -0.3) << hxVector(0, 0, -1);
    // On a tie the later axis wins; the near-tie row expects y even though x is larger by 1e-8.
    QTest::newRow("x-y tie goes to y") << hxVector(1, 1, 0) << hxVector(0, 1, 0);
    QTest::newRow("x-z tie goes to z") << hxVector(1, 0, 1) << hxVector(0, 0, 1);
    QTest::newRow("three-way tie goes to z") << hxVector(1, 1, 1) << hxVector(0, 0, 1);
    QTest::newRow("near-tie goes to the later axis") << hxVector(2, 1.99999999, 0) << hxVector(0, 1, 0);
    // All three components tie at zero, so z is chosen, with a negative sign.
    QTest::newRow("zero gives negative z") << hxVector(0, 0, 0) << hxVector(0, 0, -1);
    // x and y tie and y is kept, then y beats z, so the expected answer is y.
    QTest::newRow("y wins over z without looking at x again") << hxVector(3, 3, 1) << hxVector(0, 1, 0);
}

void hxVectorTest::snappedToAxis()
{
    QFETCH(hxVector, v);
    QFETCH(hxVector, expected);

    const hxVector snapped = v.getSnappedToAxis();
    // Components are compared one by one rather than with hxVector's == operator, which uses a
    // tolerance.
    QCOMPARE(snapped.x, expected.x);
    QCOMPARE(snapped.y, expected.y);
    QCOMPARE(snapped.z, expected.z);
}

void hxVectorTest::spherical_data()
{
    QTest::addColumn<double>("elevation");
    QTest::addColumn<double>("azimuth");
    QTest::addColumn<double>("length");
    QTest::addColumn<hxVector>("expected");

    // Elevation 0 and azimuth 0 point along +z; elevation tilts toward +y, and azimuth turns +z
    // toward +x.
    QTest::newRow("straight ahead") << 0.0 << 0.0 << 2.0 << hxVector(0, 0, 2);
    QTest::newRow("straight up") << M_PI / 2 << 0.0 << 1.0 << hxVector(0, 1, 0);
    QTest::newRow("azimuth turns +z toward +x") << 0.0 << M_PI / 2 << 3.0 << hxVector(3, 0, 0);
    QTest::newRow("half way up and round") << M_PI / 4 << M_PI / 2 << 2.0
                                           << hxVector(std::sqrt(2.0), std::sqrt(2.0), 0);
    // Elevation -30 degrees gives y = 4 sin(-30 degrees) = -2 and a horizontal length of 4 cos 30
    // degrees = 2 sqrt(3); azimuth pi turns this to -z, and x is left at rounding size.
    QTest::newRow("down and back") << -M_PI / 6 << M_PI << 4.0 << hxVector(0, -2, -2 * std::sqrt(3.0));
}

void hxVectorTest::spherical()
{
    QFETCH(double, elevation);
    QFETCH(double, azimuth);
    QFETCH(double, length);
    QFETCH(hxVector, expected);

    // Starting from (9, 9, 9) shows that all three components are overwritten; the resulting
    // length must equal the length argument.
    hxVector v(9, 9, 9);
    v.setValuesFromSpherical(elevation, azimuth, length);
    COMPARE_CLOSE(v, expected, 1e-12);
    QVERIFY(closeTo(std::sqrt(hxVector::dotProduct(v, v)), length, 1e-12));
}

void hxVectorTest::dotProductAndOrthogonality_data()
{
    QTest::addColumn<hxVector>("a");
    QTest::addColumn<hxVector>("b");
    QTest::addColumn<double>("dot");
    QTest::addColumn<bool>("orthogonal");

    // 1*4 + 2*(-5) + 3*6 = 12.
    QTest::newRow("general") << hxVector(1, 2, 3) << hxVector(4, -5, 6) << 12.0 << false;
    QTest::newRow("axes") << hxVector(1, 0, 0) << hxVector(0, 1, 0) << 0.0 << true;
    QTest::newRow("diagonal and its normal") << hxVector(1, 1, 0) << hxVector(-1, 1, 5) << 0.0 << true;
    // A dot product of 9e-8 still counts as orthogonal, exactly 1e-7 does not, and -1.5e-7 does
    // not either, so the test uses its magnitude.
    QTest::newRow("just within the tolerance") << hxVector(1, 0, 0) << hxVector(9e-8, 1, 0) << 9e-8 << true;
    QTest::newRow("at the tolerance") << hxVector(1, 0, 0) << hxVector(1e-7, 1, 0) << 1e-7 << false;
    QTest::newRow("negative dot") << hxVector(1, 0, 0) << hxVector(-1.5e-7, 1, 0) << -1.5e-7 << false;
}

void hxVectorTest::dotProductAndOrthogonality()
{
    QFETCH(hxVector, a);
    QFETCH(hxVector, b);
    QFETCH(double, dot);
    QFETCH(bool, orthogonal);

    QCOMPARE(hxVector::dotProduct(a, b), dot);
    QCOMPARE(hxVector::isOrthogonal(a, b), orthogonal);
    QCOMPARE(hxVector::isOrthogonal(b, a), orthogonal);
}

void hxVectorTest::angles_data()
{
    QTest::addColumn<hxVector>("a");
    QTest::addColumn<hxVector>("b");
    QTest::addColumn<double>("degrees");

    QTest::newRow("right angle") << hxVector(1, 0, 0) << hxVector(0, 1, 0) << 90.0;
    QTest::newRow("45 degrees") << hxVector(1, 0, 0) << hxVector(1, 1, 0) << 45.0;
    // Lengths cancel: (0, 0, 3) and (0, 7, 7) still give 45 degrees.
    QTest::newRow("lengths do not matter") << hxVector(0, 0, 3) << hxVector(0, 7, 7) << 45.0;
    QTest::newRow("60 degrees") << hxVector(1, 0, 0) << hxVector(1, std::sqrt(3.0), 0) << 60.0;
    QTest::newRow("opposite") << hxVector(1, 2, 3) << hxVector(-2, -4, -6) << 180.0;
    // For these pairs the rounded cosine comes out just above 1 (or below
    // -1); the angle must still be 0 or 180 degrees, not not-a-number.
    QTest::newRow("parallel, cosine rounds above 1") << hxVector(1, 1, 1) << hxVector(2, 2, 2) << 0.0;
    QTest::newRow("parallel, cosine rounds above 1 again") << hxVector(0.7, 0.1, 0.2) << hxVector(2.1, 0.3, 0.6) << 0.0;
    QTest::newRow("opposite, cosine rounds below -1") << hxVector(1, 1, 1) << hxVector(-7, -7, -7) << 180.0;
}

void hxVectorTest::angles()
{
    QFETCH(hxVector, a);
    QFETCH(hxVector, b);
    QFETCH(double, degrees);

    // getAngleD returns degrees and getAngleR radians; the checks allow 1e-6 degrees and 1e-8
    // radians, because std::acos near plus or minus 1 magnifies rounding in the cosine.
    const double d = hxVector::getAngleD(a, b);
    const double r = hxVector::getAngleR(a, b);
    QVERIFY2(closeTo(d, degrees, 1e-6), qPrintable(QString::number(d, 'g', 17)));
    QVERIFY2(closeTo(r, degrees * M_PI / 180, 1e-8), qPrintable(QString::number(r, 'g', 17)));
    // The angle must be symmetric in its arguments.
    QVERIFY(closeTo(hxVector::getAngleD(b, a), degrees, 1e-6));
}

void hxVectorTest::angleWithZeroVectorIsNotANumber()
{
    // With a zero vector the cosine is 0/0, so not-a-number is expected rather than 0.
    QVERIFY(std::isnan(hxVector::getAngleR(hxVector(), hxVector(1, 0, 0))));
    QVERIFY(std::isnan(hxVector::getAngleD(hxVector(0, 2, 0), hxVector())));
}

void hxVectorTest::textOutput_data()
{
    QTest::addColumn<hxVector>("v");
    QTest::addColumn<int>("precision");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<QString>("text");

    // Output is "{x,y,z}" with no spaces, unlike the quaternion's comma-space form.
    QTest::newRow("default formatting") << hxVector(1, 2.5, -3) << 6 << false << QStringLiteral("{1,2.5,-3}");
    QTest::newRow("halves") << hxVector(1, 0.5, -2) << 6 << false << QStringLiteral("{1,0.5,-2}");
    // The stream's precision and std::fixed are honoured: 1e-9 at precision 3 prints as 1e-09, and
    // fixed with precision 2 pads 1 to 1.00.
    QTest::newRow("stream precision") << hxVector(1.0 / 3, 0, 1e-9) << 3 << false << QStringLiteral("{0.333,0,1e-09}");
    QTest::newRow("fixed notation") << hxVector(1, 0.5, -2) << 2 << true << QStringLiteral("{1.00,0.50,-2.00}");
}

void hxVectorTest::textOutput()
{
    QFETCH(hxVector, v);
    QFETCH(int, precision);
    QFETCH(bool, fixed);
    QFETCH(QString, text);

    std::ostringstream out;
    out << std::setprecision(precision);
    if (fixed)
        out << std::fixed;
    // The stream is returned for chaining.
    std::ostream& returned = out << v;
    QCOMPARE(&returned, static_cast<std::ostream*>(&out));
    QCOMPARE(QString::fromStdString(out.str()), text);
}

void hxVectorTest::textInput()
{
    // Only three numbers are read, so the trailing 7 stays in the stream, and each read writes a
    // prompt to standard output.
    CapturedStandardOutput prompts;
    std::istringstream in("1 2.5 -3 7");
    hxVector v;
    std::istream& returned = in >> v;
    QCOMPARE(&returned, static_cast<std::istream*>(&in));
    QCOMPARE(v, hxVector(1, 2.5, -3));
    QVERIFY(!in.fail());
    QCOMPARE(prompts.text(), QStringLiteral("x : \ny : \nz : "));

    // A read failure is left in the stream state.
    std::istringstream bad("4 oops 6");
    hxVector w;
    bad >> w;
    QVERIFY(bad.fail());
    QCOMPARE(w.x, 4.0);
}

// Defines main without a QApplication; the .moc include is needed for the Q_OBJECT class declared
// in this file.
QTEST_APPLESS_MAIN(hxVectorTest)

#include "hxVectorTest.moc"
