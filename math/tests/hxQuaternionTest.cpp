/*
 * Exercises hxQuaternion with Qt Test: construction, building from an angle and axis, conversion
 * to and from rotation matrices, normalisation, products, spherical interpolation and stream text.
 * Each table-driven check pairs a _data slot, which adds named rows of inputs and expected values,
 * with a slot of the same name that fetches one row and checks it. Other slots loop over many
 * random unit quaternions and compare the class against an independent route, such as the local
 * Hamilton product or the matrix product. The helpers in the anonymous namespace build reference
 * values without the class's own product where that matters, and round matrices to float to
 * reproduce low-precision input.
 */
#include "mathTestSupport.h"

#include <limits>

// These declarations let QTest::addColumn and QFETCH carry the three math types through the data
// tables.
Q_DECLARE_METATYPE(hxMatrix)
Q_DECLARE_METATYPE(hxQuaternion)
Q_DECLARE_METATYPE(hxVector)

namespace {

// Wrappers so a table row can name an expected rotation matrix in one call, with the angle given
// in degrees.
hxMatrix rotationX(double degrees) { return hxMatrix().rotationX(degrees); }
hxMatrix rotationY(double degrees) { return hxMatrix().rotationY(degrees); }
hxMatrix rotationZ(double degrees) { return hxMatrix().rotationZ(degrees); }

// Converts degrees to radians for the std::sin and std::cos in expected values; deg(30) is pi/6,
// so std::sin(deg(30)) is 0.5.
double deg(double degrees) { return degrees * M_PI / 180; }

// Divides all four components by their Euclidean norm, so unit(1, 1, 1, 1) gives (0.5, 0.5, 0.5,
// 0.5); every caller here passes components that are not all zero.
hxQuaternion unit(double x, double y, double z, double w)
{
    const double n = std::sqrt(x * x + y * y + z * z + w * w);
    return hxQuaternion(x / n, y / n, z / n, w / n);
}

// q and its negation describe the same rotation, so checks that accept either sign compare against
// both.
hxQuaternion negated(const hxQuaternion& q) { return hxQuaternion(-q.x, -q.y, -q.z, -q.w); }

// Four-component dot product; for unit quaternions it is the cosine of the angle between them on
// the unit 4-sphere, which the slerp checks feed to std::acos.
double dot(const hxQuaternion& a, const hxQuaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// The plain Hamilton product, written out here so that the rotation
// q v q* does not depend on the library's product.
hxQuaternion hamilton(const hxQuaternion& a, const hxQuaternion& b)
{
    return hxQuaternion(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                        a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                        a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                        a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

// Rotates v as q v q*: v becomes a pure quaternion with w 0, and the conjugate is formed by
// negating x, y and z, which is the inverse only for a unit q; every caller passes a unit
// quaternion, and the w part of the result is dropped.
hxVector rotated(const hxQuaternion& q, const hxVector& v)
{
    const hxQuaternion r = hamilton(hamilton(q, hxQuaternion(v.x, v.y, v.z, 0)), hxQuaternion(-q.x, -q.y, -q.z, q.w));
    return hxVector(r.x, r.y, r.z);
}

// The matrix as tracking data delivers it: every element rounded to float.
hxMatrix roundedToFloat(const hxMatrix& m)
{
    // All sixteen elements are overwritten below, so the default contents of rounded never reach
    // the result.
    hxMatrix rounded;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            rounded(i, j) = static_cast<float>(m(i, j));
    return rounded;
}

// With w = cos(90 degrees) = 0 and the vector part sin(90 degrees) times the unit axis, the
// quaternion is a half turn; the axis is normalised first so the quaternion has unit length, e.g.
// (1, 1, 0) gives (0.7071, 0.7071, 0, 0).
hxMatrix halfTurn(const hxVector& axis)
{
    hxVector a = axis;
    a.normalize();
    return hxQuaternion(a.x, a.y, a.z, 0).toMatrix();
}

} // namespace

// QTest runs the private slots in declaration order, calling each _data slot before the slot of
// the same name once per row.
class hxQuaternionTest : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void fromAxis_data();
    void fromAxis();
    void toMatrix_data();
    void toMatrix();
    void toMatrixWritesEveryElement();
    void toMatrixRotatesLikeQuaternionConjugation();
    void fromMatrix_data();
    void fromMatrix();
    void fromMatrixOfHalfTurns_data();
    void fromMatrixOfHalfTurns();
    void fromMatrixRoundTrip();
    void fromMatrixNearHalfTurnsFromFloatData();
    void normalize_data();
    void normalize();
    void product_data();
    void product();
    void productMatchesMatrixProduct();
    void slerp_data();
    void slerp();
    void slerpKeepsConstantSpeed();
    void slerpOfOppositeQuaternions();
    void slerpIntoOneOfItsInputs();
    void textOutput();
    void textInput();
};

void hxQuaternionTest::construction()
{
    // The default quaternion must be the identity rotation, with w 1 and a zero vector part.
    const hxQuaternion identity;
    QCOMPARE(identity.x, 0.0);
    QCOMPARE(identity.y, 0.0);
    QCOMPARE(identity.z, 0.0);
    QCOMPARE(identity.w, 1.0);

    // Taken as given, not normalised.
    const hxQuaternion raw(1, 2, 3, 4);
    QVERIFY(closeTo(raw, hxQuaternion(1, 2, 3, 4), 0));
    hxQuaternion set;
    set.setValues(-1, 0.5, 2, 8);
    QVERIFY(closeTo(set, hxQuaternion(-1, 0.5, 2, 8), 0));

    // The axis has length 3 so the check below can show that the constructor leaves the caller's
    // vector unnormalised.
    const hxVector axis(0, 3, 0);
    const hxQuaternion fromAngleAxis(60, axis);
    QCOMPARE(axis, hxVector(0, 3, 0));
    hxQuaternion viaFromAxis;
    // Constructor and fromAxis must agree with tolerance 0; fromAxis returns a reference that is
    // compared directly.
    QVERIFY(closeTo(fromAngleAxis, viaFromAxis.fromAxis(60, axis), 0));

    hxQuaternion copy(fromAngleAxis);
    QVERIFY(closeTo(copy, fromAngleAxis, 0));
}

void hxQuaternionTest::fromAxis_data()
{
    QTest::addColumn<double>("degrees");
    QTest::addColumn<hxVector>("axis");
    QTest::addColumn<hxQuaternion>("expected");

    // The expected values use half angles: 60 degrees gives w = cos 30 degrees and a vector part
    // of sin 30 degrees = 0.5 times the axis normalised from (0, 3, 0) to (0, 1, 0).
    QTest::newRow("non-unit axis") << 60.0 << hxVector(0, 3, 0) << hxQuaternion(0, 0.5, 0, std::cos(deg(30)));
    QTest::newRow("quarter turn about z") << 90.0 << hxVector(0, 0, 1) << hxQuaternion(0, 0, std::sqrt(0.5), std::sqrt(0.5));
    QTest::newRow("negative angle") << -90.0 << hxVector(2, 0, 0) << hxQuaternion(-std::sqrt(0.5), 0, 0, std::sqrt(0.5));
    QTest::newRow("half turn") << 180.0 << hxVector(1, 1, 0) << hxQuaternion(std::sqrt(0.5), std::sqrt(0.5), 0, 0);
    // 360 degrees gives w = cos 180 degrees = -1, the same rotation as the identity but with the
    // opposite sign, which must be kept as it is.
    QTest::newRow("full turn is minus identity") << 360.0 << hxVector(0, 0, 1) << hxQuaternion(0, 0, 0, -1);
    // For a zero axis the expected results are (0, 0, 0, 1) at 60 degrees and (0, 0, 0, -1) at 270
    // degrees, whose half angle of 135 degrees has a negative cosine; both are unit length.
    QTest::newRow("zero axis gives identity") << 60.0 << hxVector(0, 0, 0) << hxQuaternion(0, 0, 0, 1);
    QTest::newRow("zero axis past a half turn") << 270.0 << hxVector(0, 0, 0) << hxQuaternion(0, 0, 0, -1);
}

void hxQuaternionTest::fromAxis()
{
    QFETCH(double, degrees);
    QFETCH(hxVector, axis);
    QFETCH(hxQuaternion, expected);

    // Starting from a non-unit, non-identity value shows that fromAxis replaces all four
    // components rather than building on them.
    hxQuaternion q(5, 6, 7, 8);
    hxQuaternion& returned = q.fromAxis(degrees, axis);
    // fromAxis must return the object it was called on, for chaining.
    QCOMPARE(&returned, &q);
    COMPARE_CLOSE(q, expected, 1e-15);
    // Unit length within 1e-15 is required for every row, including the zero-axis rows.
    QVERIFY(closeTo(length(q), 1.0, 1e-15));
}

void hxQuaternionTest::toMatrix_data()
{
    QTest::addColumn<hxQuaternion>("q");
    QTest::addColumn<hxMatrix>("expected");

    QTest::newRow("identity") << hxQuaternion() << hxMatrix::getIdentityMatrix();
    // A rotation of 90 degrees uses the half angle of 45 degrees in its components.
    QTest::newRow("quarter turn about z") << hxQuaternion(0, 0, std::sin(deg(45)), std::cos(deg(45))) << rotationZ(90);
    QTest::newRow("60 degrees about x") << hxQuaternion(std::sin(deg(30)), 0, 0, std::cos(deg(30))) << rotationX(60);
    QTest::newRow("-50 degrees about y") << hxQuaternion(0, std::sin(deg(-25)), 0, std::cos(deg(-25))) << rotationY(-50);
    // q and -q give the same matrix, since every matrix element is a product of two components and
    // the two signs cancel.
    QTest::newRow("negated quaternion, same rotation") << hxQuaternion(0, 0, -std::sin(deg(45)), -std::cos(deg(45)))
                                                       << rotationZ(90);
    // This matrix comes from the raw components without normalising: element (0,0) is 1 - 2(y*y +
    // z*z) = 1 - 2(1 + 0.09) = -1.18, and element (0,1) is 2(x*y - z*w) = 2(0.5 + 0.6) = 2.2.
    hxMatrix raw;
    raw.setRow(0, hxVector(-1.18, 2.2, 3.7), 0);
    raw.setRow(1, hxVector(-0.2, 0.32, -2.6), 0);
    raw.setRow(2, hxVector(-4.3, 1.4, -1.5), 0);
    raw.setRow(3, hxVector(0, 0, 0), 1);
    QTest::newRow("not normalised first") << hxQuaternion(0.5, 1, -0.3, 2) << raw;
}

void hxQuaternionTest::toMatrix()
{
    QFETCH(hxQuaternion, q);
    QFETCH(hxMatrix, expected);

    COMPARE_CLOSE(q.toMatrix(), expected, 1e-14);
}

void hxQuaternionTest::toMatrixWritesEveryElement()
{
    // Starting from hxMatrix(7.0) rather than a default matrix, any element toMatrix(out) left
    // untouched would make the checks on the fourth row and column fail.
    hxMatrix out(7.0);
    const hxQuaternion q = unit(1, -2, 3, 4);
    hxMatrix& returned = q.toMatrix(out);
    QCOMPARE(&returned, &out);
    // The result must be a pure homogeneous rotation: zero translation column, zero bottom row and
    // 1 in the corner.
    QCOMPARE(out.getColumn(3), hxVector(0, 0, 0));
    QCOMPARE(out.getRow(3), hxVector(0, 0, 0));
    QCOMPARE(out(3, 3), 1.0);
    // The in-place overload must match the returning one exactly.
    QCOMPARE(out, q.toMatrix());
}

void hxQuaternionTest::toMatrixRotatesLikeQuaternionConjugation()
{
    RandomGeometry random(5005);
    // 200 random unit quaternions, each applied to a vector whose length is between 1 and 100.
    for (int n = 0; n < 200; ++n) {
        const hxQuaternion q = random.unitQuaternion();
        const hxVector v = random.unitVector() * random.uniform(1, 100);
        const hxMatrix m = q.toMatrix();
        // The matrix must rotate v as the local Hamilton conjugation does, so this check does not
        // depend on the class's own product.
        COMPARE_CLOSE(m * v, rotated(q, v), 1e-12);
        QVERIFY(m.isOrthonormal());
        // A determinant of +1 rather than -1 rules out a reflection that is also orthonormal.
        QVERIFY(closeTo(m.getDeterminant(), 1.0, 1e-12));
    }
}

void hxQuaternionTest::fromMatrix_data()
{
    QTest::addColumn<hxMatrix>("m");
    QTest::addColumn<hxQuaternion>("expected");

    QTest::newRow("identity") << hxMatrix::getIdentityMatrix() << hxQuaternion();
    QTest::newRow("120 degrees about x") << rotationX(120) << hxQuaternion(std::sin(deg(60)), 0, 0, std::cos(deg(60)));
    QTest::newRow("quarter turn about z") << rotationZ(90) << hxQuaternion(0, 0, std::sqrt(0.5), std::sqrt(0.5));
    QTest::newRow("-170 degrees about y") << rotationY(-170) << hxQuaternion(0, std::sin(deg(-85)), 0, std::cos(deg(-85)));
    // Only the upper 3x3 block may be read: a translation multiplied onto the rotation must not
    // change the quaternion.
    QTest::newRow("translation is ignored") << hxMatrix().translation(4, 5, 6) * rotationX(120)
                                            << hxQuaternion(std::sin(deg(60)), 0, 0, std::cos(deg(60)));
    // q and -q are the same rotation; the one with w >= 0 comes back.
    QTest::newRow("negative w comes back negated") << unit(0.1, -0.2, 0.3, -0.9).toMatrix() << unit(-0.1, 0.2, -0.3, 0.9);
    // These rows make x, y or z the largest component in turn, rather than w; the "negative" row
    // has w < 0 and so comes back with every sign flipped.
    QTest::newRow("w below x") << unit(0.9, 0.1, -0.2, 0.3).toMatrix() << unit(0.9, 0.1, -0.2, 0.3);
    QTest::newRow("w below y, negative") << unit(0.1, 0.9, 0.2, -0.3).toMatrix() << unit(-0.1, -0.9, -0.2, 0.3);
    QTest::newRow("w below z") << unit(-0.2, 0.1, -0.9, 0.3).toMatrix() << unit(-0.2, 0.1, -0.9, 0.3);
}

void hxQuaternionTest::fromMatrix()
{
    QFETCH(hxMatrix, m);
    QFETCH(hxQuaternion, expected);

    // A default q is enough here because fromMatrix replaces it completely; it returns the object
    // it was called on.
    hxQuaternion q;
    hxQuaternion& returned = q.fromMatrix(m);
    QCOMPARE(&returned, &q);
    COMPARE_CLOSE(q, expected, 1e-14);
}

void hxQuaternionTest::fromMatrixOfHalfTurns_data()
{
    QTest::addColumn<hxMatrix>("m");
    QTest::addColumn<hxVector>("axis");
    QTest::addColumn<double>("tolerance");

    // Each row carries its own tolerance: 1e-15 for matrices in double precision, 1e-7 for those
    // rounded to float.
    QTest::newRow("x") << rotationX(180) << hxVector(1, 0, 0) << 1e-15;
    QTest::newRow("y") << rotationY(180) << hxVector(0, 1, 0) << 1e-15;
    QTest::newRow("z") << rotationZ(-180) << hxVector(0, 0, 1) << 1e-15;
    QTest::newRow("(1,1,1)") << halfTurn(hxVector(1, 1, 1)) << hxVector(1, 1, 1) << 1e-15;
    QTest::newRow("(-2,1,5)") << halfTurn(hxVector(-2, 1, 5)) << hxVector(-2, 1, 5) << 1e-15;
    // For these the rounded trace comes out just above -1, so the
    // extraction through w would divide noise by almost nothing.
    QTest::newRow("(1,1,0), trace above -1") << halfTurn(hxVector(1, 1, 0)) << hxVector(1, 1, 0) << 1e-15;
    QTest::newRow("(0,1,1), trace above -1") << halfTurn(hxVector(0, 1, 1)) << hxVector(0, 1, 1) << 1e-15;
    // The trace of rotationZ(180) is -1 - 1 + 1 = -1; adding 1e-15 to element (2,2) leaves 1 +
    // trace at about 1e-15, the same near-degenerate case the rows above reach by rounding.
    hxMatrix nudged = rotationZ(180);
    nudged(2, 2) += 1e-15;
    QTest::newRow("z, diagonal nudged up") << nudged << hxVector(0, 0, 1) << 1e-15;
    QTest::newRow("(1,1,1) from float data") << roundedToFloat(halfTurn(hxVector(1, 1, 1))) << hxVector(1, 1, 1) << 1e-7;
    QTest::newRow("(1,-1,0) from float data") << roundedToFloat(halfTurn(hxVector(1, -1, 0))) << hxVector(1, -1, 0) << 1e-7;
    QTest::newRow("(1,2,3) from float data") << roundedToFloat(halfTurn(hxVector(1, 2, 3))) << hxVector(1, 2, 3) << 1e-7;
}

void hxQuaternionTest::fromMatrixOfHalfTurns()
{
    QFETCH(hxMatrix, m);
    QFETCH(hxVector, axis);
    QFETCH(double, tolerance);

    // Starting from (1, 2, 3, 4) means a stale value cannot pass the checks by accident.
    hxQuaternion q(1, 2, 3, 4);
    q.fromMatrix(m);
    // On failure, QVERIFY2 prints the length to 17 significant digits.
    QVERIFY2(closeTo(length(q), 1.0, 1e-15), qPrintable(QString::number(length(q), 'g', 17)));
    // The recovered quaternion must rebuild m within three times the row's tolerance.
    COMPARE_CLOSE(q.toMatrix(), m, 3 * tolerance);

    // A half turn has w = 0, so q and -q are both valid answers; either is accepted, and a failure
    // is reported against the positive axis.
    axis.normalize();
    const hxQuaternion expected(axis.x, axis.y, axis.z, 0);
    if (!closeTo(q, expected, tolerance) && !closeTo(q, negated(expected), tolerance))
        COMPARE_CLOSE(q, expected, tolerance);
    // Even with w near zero, a slightly negative w from rounding is not allowed.
    QVERIFY(q.w >= 0);
}

void hxQuaternionTest::fromMatrixRoundTrip()
{
    RandomGeometry random(6006);
    for (int n = 0; n < 1000; ++n) {
        const hxQuaternion q = random.unitQuaternion();
        // fromMatrix must return the sign with w >= 0, so the expected value is the negation
        // whenever the random q has w < 0.
        const hxQuaternion expected = q.w >= 0 ? q : negated(q);
        hxMatrix m = q.toMatrix();
        // A random translation of length 100 in column 3 must not change the result.
        m.setColumn(3, random.unitVector() * 100, 1);
        hxQuaternion back;
        back.fromMatrix(m);
        COMPARE_CLOSE(back, expected, 1e-14);
    }
}

void hxQuaternionTest::fromMatrixNearHalfTurnsFromFloatData()
{
    // Orientations within a hair of a half turn, as the tracking delivers
    // them: every element rounded to float.
    RandomGeometry random(7007);
    for (int n = 0; n < 500; ++n) {
        const hxVector axis = random.unitVector();
        // The angle is 180 minus or plus 10^u degrees, with u uniform in [-12, 0], so it lies
        // within one degree of the half turn and can come as close as 1e-12 degrees; odd n
        // subtracts (e.g. u = -3 gives 179.999), even n adds (180.001), which covers both sides.
        const double degrees = 180 - std::pow(10.0, random.uniform(-12, 0)) * (n % 2 ? 1 : -1);
        const hxMatrix m = roundedToFloat(hxMatrix().rotation(degrees, axis));
        hxQuaternion q;
        q.fromMatrix(m);
        // Looser tolerances than for double input, because m carries float rounding.
        QVERIFY2(closeTo(length(q), 1.0, 1e-7), qPrintable(QString::number(length(q), 'g', 17)));
        COMPARE_CLOSE(q.toMatrix(), m, 1e-6);
        // Past 180 degrees the angle-axis form has w < 0, so this checks that the sign is still
        // flipped to w >= 0.
        QVERIFY(q.w >= 0);
    }
}

void hxQuaternionTest::normalize_data()
{
    QTest::addColumn<hxQuaternion>("q");
    QTest::addColumn<hxQuaternion>("expected");

    // The rows bracket a length threshold: length 2e-7 is scaled to unit length, while length
    // about 1.41e-8 for (1e-8, 0, -1e-8, 0) gives the identity, as zero does.
    QTest::newRow("long identity") << hxQuaternion(0, 0, 0, 2) << hxQuaternion(0, 0, 0, 1);
    QTest::newRow("halves") << hxQuaternion(1, 1, 1, 1) << hxQuaternion(0.5, 0.5, 0.5, 0.5);
    QTest::newRow("3-4-5") << hxQuaternion(3, 0, -4, 0) << hxQuaternion(0.6, 0, -0.8, 0);
    QTest::newRow("short but above the tolerance") << hxQuaternion(0, 2e-7, 0, 0) << hxQuaternion(0, 1, 0, 0);
    QTest::newRow("below the tolerance gives identity") << hxQuaternion(1e-8, 0, -1e-8, 0) << hxQuaternion();
    QTest::newRow("zero gives identity") << hxQuaternion(0, 0, 0, 0) << hxQuaternion();
    // The sum of squares of these overflows: they are no zero quaternion.
    QTest::newRow("very large") << hxQuaternion(1e200, 1e200, 1e200, 1e200) << hxQuaternion(0.5, 0.5, 0.5, 0.5);
    QTest::newRow("largest finite")
        << hxQuaternion(0, -std::numeric_limits<double>::max(), 0, std::numeric_limits<double>::max())
        << hxQuaternion(0, -M_SQRT1_2, 0, M_SQRT1_2);
    // Length 5e-7 still normalises, giving the 3-4-5 ratios 0.6 and 0.8.
    QTest::newRow("very small above the tolerance") << hxQuaternion(0, 0, 3e-7, 4e-7) << hxQuaternion(0, 0, 0.6, 0.8);
}

void hxQuaternionTest::normalize()
{
    QFETCH(hxQuaternion, q);
    QFETCH(hxQuaternion, expected);

    // normalize returns the object it was called on.
    hxQuaternion& returned = q.normalize();
    QCOMPARE(&returned, &q);
    COMPARE_CLOSE(q, expected, 1e-15);
}

void hxQuaternionTest::product_data()
{
    QTest::addColumn<hxQuaternion>("a");
    QTest::addColumn<hxQuaternion>("b");
    QTest::addColumn<hxQuaternion>("expected");

    // Hamilton's rules: i j = k, j i = -k and k k = -1, so the product does not commute.
    QTest::newRow("i j = k") << hxQuaternion(1, 0, 0, 0) << hxQuaternion(0, 1, 0, 0) << hxQuaternion(0, 0, 1, 0);
    QTest::newRow("j i = -k") << hxQuaternion(0, 1, 0, 0) << hxQuaternion(1, 0, 0, 0) << hxQuaternion(0, 0, -1, 0);
    QTest::newRow("k k = -1") << hxQuaternion(0, 0, 1, 0) << hxQuaternion(0, 0, 1, 0) << hxQuaternion(0, 0, 0, -1);
    QTest::newRow("identity on the left") << hxQuaternion() << unit(1, 2, 3, 4) << unit(1, 2, 3, 4);
    // Two 45 degree turns about z compose to 90 degrees, which has components sin 45 and cos 45.
    QTest::newRow("quarter turns add up") << hxQuaternion(45, hxVector(0, 0, 1)) << hxQuaternion(45, hxVector(0, 0, 1))
                                          << hxQuaternion(0, 0, std::sqrt(0.5), std::sqrt(0.5));
    // The raw product (0, 6, 0, 0) must come back normalised to (0, 1, 0, 0), and a zero product
    // must give the identity, as normalize does with zero.
    QTest::newRow("result is normalised") << hxQuaternion(0, 0, 0, 2) << hxQuaternion(0, 3, 0, 0) << hxQuaternion(0, 1, 0, 0);
    QTest::newRow("zero product gives identity") << hxQuaternion(0, 0, 0, 0) << unit(1, 2, 3, 4) << hxQuaternion();
}

void hxQuaternionTest::product()
{
    QFETCH(hxQuaternion, a);
    QFETCH(hxQuaternion, b);
    QFETCH(hxQuaternion, expected);

    COMPARE_CLOSE(a * b, expected, 1e-15);
    // The compound form must return its left operand and give the same result as the binary
    // operator.
    hxQuaternion compound = a;
    QCOMPARE(&(compound *= b), &compound);
    COMPARE_CLOSE(compound, expected, 1e-15);
}

void hxQuaternionTest::productMatchesMatrixProduct()
{
    RandomGeometry random(8008);
    for (int n = 0; n < 200; ++n) {
        const hxQuaternion a = random.unitQuaternion();
        const hxQuaternion b = random.unitQuaternion();
        // The matrix of a * b must equal A * B, so the product composes rotations in matrix order:
        // b acts first, then a.
        COMPARE_CLOSE((a * b).toMatrix(), a.toMatrix() * b.toMatrix(), 1e-14);

        hxQuaternion square = a;
        // Here the right operand is the object being assigned, and the result must still match a *
        // a exactly.
        square *= square;
        COMPARE_CLOSE(square, a * a, 0.0);
    }
}

void hxQuaternionTest::slerp_data()
{
    QTest::addColumn<hxQuaternion>("a");
    QTest::addColumn<hxQuaternion>("b");
    QTest::addColumn<double>("t");
    QTest::addColumn<hxQuaternion>("expected");

    const hxQuaternion a = unit(0.1, -0.4, 0.2, 0.8);
    const hxQuaternion b = unit(-0.5, 0.2, 0.7, 0.3);
    // With equal inputs the angle between them is zero; the result must be a for any t, even 1.5,
    // which lies outside [0, 1].
    QTest::newRow("equal inputs, start") << a << a << 0.0 << a;
    QTest::newRow("equal inputs, middle") << a << a << 0.37 << a;
    QTest::newRow("equal inputs, beyond the end") << a << a << 1.5 << a;
    QTest::newRow("start") << a << b << 0.0 << a;
    QTest::newRow("end") << a << b << 1.0 << b;
    const hxQuaternion identity;
    // Half of a 90 degree turn is 45 degrees, and a quarter of it is 22.5 degrees.
    QTest::newRow("half of a quarter turn") << identity << hxQuaternion(90, hxVector(0, 0, 1)) << 0.5
                                            << hxQuaternion(45, hxVector(0, 0, 1));
    QTest::newRow("a quarter of a quarter turn") << identity << hxQuaternion(90, hxVector(0, 0, 1)) << 0.25
                                                 << hxQuaternion(22.5, hxVector(0, 0, 1));
    // 200 degrees about z has w < 0; it is not negated, so the path turns
    // the long way round through 100 degrees rather than back through -80.
    QTest::newRow("opposite hemispheres take the longer arc") << identity << hxQuaternion(200, hxVector(0, 0, 1)) << 0.5
                                                              << hxQuaternion(100, hxVector(0, 0, 1));
}

void hxQuaternionTest::slerp()
{
    QFETCH(hxQuaternion, a);
    QFETCH(hxQuaternion, b);
    QFETCH(double, t);
    QFETCH(hxQuaternion, expected);

    // Starting from (9, 9, 9, 9) shows that slerp overwrites the result; it returns the object it
    // was called on.
    hxQuaternion q(9, 9, 9, 9);
    QCOMPARE(&q.slerp(a, b, t), &q);
    COMPARE_CLOSE(q, expected, 1e-15);
}

void hxQuaternionTest::slerpKeepsConstantSpeed()
{
    RandomGeometry random(9009);
    for (int n = 0; n < 100; ++n) {
        const hxQuaternion a = random.unitQuaternion();
        const hxQuaternion b = random.unitQuaternion();
        // omega can exceed 90 degrees when the dot product is negative; the checks below measure
        // from a and b as given, so they require slerp not to flip b into a's hemisphere.
        const double omega = std::acos(dot(a, b));
        for (int step = 0; step <= 10; ++step) {
            const double t = step / 10.0;
            hxQuaternion q;
            q.slerp(a, b, t);
            QVERIFY(closeTo(length(q), 1.0, 1e-12));
            // std::min clamps a dot product that rounds just above 1, which would make std::acos
            // return not-a-number at t = 0; the loose 1e-7 is needed because an error of 1e-16
            // near a cosine of 1 moves the angle by about sqrt(2e-16), or 1.4e-8.
            QVERIFY(closeTo(std::acos(std::min(1.0, dot(a, q))), t * omega, 1e-7));
            QVERIFY(closeTo(std::acos(std::min(1.0, dot(q, b))), (1 - t) * omega, 1e-7));
        }
    }
}

void hxQuaternionTest::slerpOfOppositeQuaternions()
{
    RandomGeometry random(10010);
    for (int n = 0; n < 50; ++n) {
        const hxQuaternion a = random.unitQuaternion();
        const hxQuaternion b = negated(a);
        // (-y, x, -w, z) has a zero dot product with a (-x*y + y*x - z*w + w*z = 0) and unit
        // length; with b = -a the great circle is not fixed by the inputs, and slerp is expected
        // to pass through this particular quaternion.
        const hxQuaternion perpendicular(-a.y, a.x, -a.w, a.z);

        hxQuaternion q;
        // The endpoints must be exact, even though the two inputs are opposite.
        COMPARE_CLOSE(q.slerp(a, b, 0), a, 0.0);
        COMPARE_CLOSE(q.slerp(a, b, 1), b, 0.0);
        COMPARE_CLOSE(q.slerp(a, b, 0.5), perpendicular, 1e-15);

        // Half a great circle at constant speed, unit length all the way.
        hxQuaternion previous = a;
        for (int step = 1; step <= 20; ++step) {
            const double t = step / 20.0;
            q.slerp(a, b, t);
            QVERIFY(closeTo(length(q), 1.0, 1e-14));
            // The expected path is q = cos(pi t) a + sin(pi t) p, so t = 0.5 gives the
            // perpendicular p and each of the 20 steps covers pi/20, or 9 degrees.
            QVERIFY(closeTo(dot(q, a), std::cos(M_PI * t), 1e-14));
            QVERIFY(closeTo(std::acos(std::min(1.0, dot(q, previous))), M_PI / 20, 1e-7));
            QVERIFY(closeTo(dot(q, perpendicular), std::sin(M_PI * t), 1e-14));
            previous = q;
        }
    }
}

void hxQuaternionTest::slerpIntoOneOfItsInputs()
{
    const hxQuaternion a = unit(0.1, -0.4, 0.2, 0.8);
    const hxQuaternion b = unit(-0.5, 0.2, 0.7, 0.3);
    hxQuaternion expected;
    // The reference is computed into a separate object, so the calls below can be compared with it
    // exactly.
    expected.slerp(a, b, 0.3);

    hxQuaternion q = a;
    // Here the output is also one of the inputs, in either position, and the result must still
    // match the reference exactly.
    q.slerp(q, b, 0.3);
    COMPARE_CLOSE(q, expected, 0.0);
    q = b;
    q.slerp(a, q, 0.3);
    COMPARE_CLOSE(q, expected, 0.0);

    hxQuaternion opposite;
    // The same aliasing check for the opposite-input case, where slerp takes the perpendicular
    // route.
    expected.slerp(a, negated(a), 0.8);
    opposite = a;
    opposite.slerp(opposite, negated(a), 0.8);
    COMPARE_CLOSE(opposite, expected, 0.0);
}

void hxQuaternionTest::textOutput()
{
    // The text form is "{x, y, z, w}" with comma-space separators, w last, and whole numbers
    // written without a decimal point.
    QCOMPARE(written(hxQuaternion()), QStringLiteral("{0, 0, 0, 1}"));
    QCOMPARE(written(hxQuaternion(0.5, -1, 0.25, 2)), QStringLiteral("{0.5, -1, 0.25, 2}"));
}

void hxQuaternionTest::textInput()
{
    // Reading prompts for each component on standard output, and the prompts are captured so they
    // can be checked below.
    CapturedStandardOutput prompts;
    std::istringstream in("0.5 -1 0.25 2");
    hxQuaternion q;
    std::istream& returned = in >> q;
    // The stream is returned for chaining.
    QCOMPARE(&returned, static_cast<std::istream*>(&in));
    QVERIFY(!in.fail());
    QVERIFY(closeTo(q, hxQuaternion(0.5, -1, 0.25, 2), 0));
    // One prompt per component, separated by newlines, with none after the last.
    QCOMPARE(prompts.text(), QStringLiteral("x : \ny : \nz : \nw : "));
}

// QTEST_APPLESS_MAIN defines main without constructing a QApplication; the .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_APPLESS_MAIN(hxQuaternionTest)

#include "hxQuaternionTest.moc"
