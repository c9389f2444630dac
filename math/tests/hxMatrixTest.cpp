/*
 * Qt Test suite for hxMatrix, checking the element storage order, arithmetic, products and their
 * order, point transforms with division by w, determinants, both inverses, the orthonormality
 * check and text input and output. Fixtures are written row by row through fromRows, while the
 * storage underneath is column by column. Data-driven checks pair a _data slot, which fills a
 * table, with a slot of the same name that QFETCHes each row. Randomised checks draw from a
 * RandomGeometry with a fixed seed per test and compare against an independent result: Rodrigues'
 * formula, the product of determinants, or the general inverse.
 */
#include "mathTestSupport.h"

#include <initializer_list>

// Registers both types with Qt's meta-type system, so QTest::addColumn and QFETCH can carry them
// in data tables.
Q_DECLARE_METATYPE(hxMatrix)
Q_DECLARE_METATYPE(hxVector)

namespace {

// Matrices in tests are written the way they are read: row by row.
hxMatrix fromRows(std::initializer_list<double> rowMajor)
{
    hxMatrix m;
    int k = 0;
    for (double value : rowMajor) {
        // Value k lands in row k / 4, column k % 4: the seventh value (k = 6) goes to m(1, 2).
        m(k / 4, k % 4) = value;
        ++k;
    }
    return m;
}

// The builders are members that rewrite the matrix they are called on; these wrappers turn them
// into expressions such as rotationZ(90) * p.
hxMatrix rotationX(double degrees) { return hxMatrix().rotationX(degrees); }
hxMatrix rotationY(double degrees) { return hxMatrix().rotationY(degrees); }
hxMatrix rotationZ(double degrees) { return hxMatrix().rotationZ(degrees); }
hxMatrix rotation(double degrees, const hxVector& axis) { return hxMatrix().rotation(degrees, axis); }
hxMatrix translation(double x, double y, double z) { return hxMatrix().translation(x, y, z); }
hxMatrix scaling(double x, double y, double z) { return hxMatrix().scaling(x, y, z); }
const hxMatrix& identity() { return hxMatrix::getIdentityMatrix(); }

// Rodrigues' formula for the right-handed rotation of v by the angle about
// the unit axis k, computed on vectors only.
hxVector rodrigues(const hxVector& v, const hxVector& k, double degrees)
{
    // Example: k = (0, 0, 1), v = (1, 0, 0), 90 degrees gives cos 0 and k ^ v = (0, 1, 0), so v
    // turns onto +y.
    const double a = degrees * M_PI / 180;
    return v * std::cos(a) + (k ^ v) * std::sin(a) + k * (hxVector::dotProduct(k, v) * (1 - std::cos(a)));
}

// Hand-derived fixtures; the expected product and determinants were worked
// out with exact integer arithmetic.
const hxMatrix A = fromRows({2, 0, 1, 3, 1, -1, 0, 2, 0, 3, 1, 1, 4, 1, 2, 0});
// B's bottom row is 0 0 0 1, an affine matrix, unlike A.
const hxMatrix B = fromRows({1, 2, 0, -1, 0, 1, 3, 0, 2, 0, 1, 1, 0, 0, 0, 1});
// Entry (0, 0), for instance, is A's row 0 (2, 0, 1, 3) times B's column 0 (1, 0, 2, 0): 2 + 0 + 2
// + 0 = 4.
const hxMatrix AB = fromRows({4, 4, 1, 2, 1, 1, -3, 1, 2, 3, 10, 2, 8, 9, 5, -2});

} // namespace

class hxMatrixTest : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void sharedConstantMatrices();
    void storageIsColumnByColumn();
    void rowsAndColumns();
    void elementWiseArithmetic();
    void product();
    void productAppliesRightFactorFirst();
    void pointTransform_data();
    void pointTransform();
    void equalityUsesTolerance();
    void determinant_data();
    void determinant();
    void determinantOfProducts();
    void norms();
    void transpose();
    void buildersStartFromIdentity();
    void axisRotations_data();
    void axisRotations();
    void rotationAboutAxisTurnsTheOtherWay_data();
    void rotationAboutAxisTurnsTheOtherWay();
    void rotationAboutRandomAxes();
    void inverse_data();
    void inverse();
    void inverseOfSingularMatrixIsZero_data();
    void inverseOfSingularMatrixIsZero();
    void fastInverseOfRigidTransforms();
    void fastInverseKeepsCornerAndClearsBottomRow();
    void orthonormality_data();
    void orthonormality();
    void textOutput();
    void textInput();
};

void hxMatrixTest::construction()
{
    // The default matrix is all zeros, not the identity.
    QCOMPARE(hxMatrix(), hxMatrix::getNullMatrix());
    QVERIFY(hxMatrix() != identity());

    // The single-value constructor fills all 16 entries, read here straight from storage.
    const hxMatrix sevens(7.0);
    for (int k = 0; k < 16; ++k)
        QCOMPARE(static_cast<const double*>(sevens)[k], 7.0);

    hxMatrix copy(A);
    QCOMPARE(copy, A);
    copy = B;
    QCOMPARE(copy, B);
}

void hxMatrixTest::sharedConstantMatrices()
{
    // Equal addresses show each call returns the same shared object rather than a fresh one.
    QCOMPARE(&hxMatrix::getNullMatrix(), &hxMatrix::getNullMatrix());
    QCOMPARE(&hxMatrix::getIdentityMatrix(), &hxMatrix::getIdentityMatrix());
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            QCOMPARE(hxMatrix::getNullMatrix()(i, j), 0.0);
            QCOMPARE(hxMatrix::getIdentityMatrix()(i, j), i == j ? 1.0 : 0.0);
        }
    QCOMPARE(hxMatrix().setIdentity(), identity());
}

void hxMatrixTest::storageIsColumnByColumn()
{
    double values[16];
    for (int k = 0; k < 16; ++k)
        values[k] = k;
    // values[k] = k, so each entry read back shows the storage index it came from.
    hxMatrix m(values);
    const double* storage = m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // Column-major: m(i, j) sits at index 4 * j + i, so m(1, 2) reads 9.
            QCOMPARE(m(i, j), double(4 * j + i));
            QCOMPARE(m.data(i, j), double(4 * j + i));
            QCOMPARE(&m.data(i, j), &storage[4 * j + i]);
            QCOMPARE(&m(i, j), &storage[4 * j + i]);
        }
    // (2, 1) is index 4 * 1 + 2 = 6, written through data() and read back through the raw pointer.
    m.data(2, 1) = -1;
    QCOMPARE(storage[6], -1.0);
    const hxMatrix& constant = m;
    QCOMPARE(constant.data(2, 1), -1.0);
    QCOMPARE(constant(2, 1), -1.0);

    // OpenGL reads the translation from indices 12 to 14.
    const hxMatrix moved = translation(5, -3, 2);
    const double* t = moved;
    QCOMPARE(t[12], 5.0);
    QCOMPARE(t[13], -3.0);
    QCOMPARE(t[14], 2.0);
    QCOMPARE(t[15], 1.0);
}

void hxMatrixTest::rowsAndColumns()
{
    hxMatrix m;
    // The three vector components fill columns 0 to 2 of row 1 and the last argument fills column
    // 3.
    m.setRow(1, hxVector(1, 2, 3), 4);
    QCOMPARE(m.getRow(1), hxVector(1, 2, 3));
    QCOMPARE(m(1, 3), 4.0);
    // getColumn returns rows 0 to 2 only; row 1 is the only row set so far, hence (0, 3, 0).
    QCOMPARE(m.getColumn(2), hxVector(0, 3, 0));

    // The last argument goes to row 3; column 3 crosses row 1, so m(1, 3) changes from 4 to 8.
    m.setColumn(3, hxVector(7, 8, 9), 1);
    QCOMPARE(m.getColumn(3), hxVector(7, 8, 9));
    QCOMPARE(m(3, 3), 1.0);
    QCOMPARE(m.getRow(1), hxVector(1, 2, 3));
    QCOMPARE(m(1, 3), 8.0);

    // A frame built column by column: axes, then the origin.
    hxMatrix frame;
    frame.setColumn(0, hxVector(0, 1, 0), 0);
    frame.setColumn(1, hxVector(-1, 0, 0), 0);
    frame.setColumn(2, hxVector(0, 0, 1), 0);
    frame.setColumn(3, hxVector(10, 20, 30), 1);
    // Columns 0 to 2 are the images of the x, y and z axes; x to y and y to -x is rotationZ(90),
    // and the origin column is the translation applied after it.
    QCOMPARE(frame, translation(10, 20, 30) * rotationZ(90));
    QCOMPARE(frame.getRow(3), hxVector(0, 0, 0));
}

void hxMatrixTest::elementWiseArithmetic()
{
    const hxMatrix sum = A + B;
    const hxMatrix difference = A - B;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            QCOMPARE(sum(i, j), A(i, j) + B(i, j));
            QCOMPARE(difference(i, j), A(i, j) - B(i, j));
        }
    hxMatrix m = A;
    m += B;
    QCOMPARE(m, sum);
    m -= B;
    QCOMPARE(m, A);

    QCOMPARE(A * 2.0, A + A);
    // Halving these small integers is exact, so the halves add back to A exactly.
    QCOMPARE(A / 2.0 + A / 2.0, A);
    m *= 3.0;
    QCOMPARE(m, A + A + A);
    m /= 3.0;
    QCOMPARE(m, A);

    const hxMatrix negated = -A;
    QCOMPARE(negated + A, hxMatrix());
    // 0 - 0 is +0: negation leaves no negative zeros behind.
    QCOMPARE(std::signbit((-identity())(0, 1)), false);
    QCOMPARE((-identity())(2, 2), -1.0);
}

void hxMatrixTest::product()
{
    QCOMPARE(A * B, AB);
    // B * A differs from A * B for these fixtures, so the product order is actually tested.
    QVERIFY(B * A != AB);
    QCOMPARE(A * identity(), A);
    QCOMPARE(identity() * A, A);

    hxMatrix m = A;
    m *= B;
    QCOMPARE(m, AB);

    hxMatrix square = A;
    // Both operands are the same object, so operator*= must not overwrite entries it still has to
    // read.
    square *= square;
    QCOMPARE(square, A * A);
}

void hxMatrixTest::productAppliesRightFactorFirst()
{
    RandomGeometry random(1001);
    for (int n = 0; n < 100; ++n) {
        const hxMatrix first = random.rigidTransform();
        const hxMatrix second = random.rigidTransform();
        const hxVector p(random.uniform(-300, 300), random.uniform(-300, 300), random.uniform(-300, 300));
        // Transforming by the product must match transforming by each factor in turn, the right
        // one first.
        COMPARE_CLOSE((second * first) * p, second * (first * p), 1e-9);
    }
    // A translation after a rotation moves the rotated point.
    COMPARE_CLOSE(translation(10, 0, 0) * rotationZ(90) * hxVector(1, 0, 0), hxVector(10, 1, 0), 1e-15);
    COMPARE_CLOSE(rotationZ(90) * translation(10, 0, 0) * hxVector(1, 0, 0), hxVector(0, 11, 0), 1e-14);
}

void hxMatrixTest::pointTransform_data()
{
    QTest::addColumn<hxMatrix>("m");
    QTest::addColumn<hxVector>("p");
    QTest::addColumn<hxVector>("expected");

    QTest::newRow("identity") << identity() << hxVector(1, -2, 3) << hxVector(1, -2, 3);
    QTest::newRow("translation") << translation(5, -3, 2) << hxVector(1, 1, 1) << hxVector(6, -2, 3);
    QTest::newRow("rotationZ(30)") << rotationZ(30) << hxVector(1, 0, 0) << hxVector(std::sqrt(3.0) / 2, 0.5, 0);
    QTest::newRow("scaling") << scaling(2, 3, -1) << hxVector(1, 1, 1) << hxVector(2, 3, -1);
    // Bottom row 0 0 0 2 makes w = 2, so (4, 6, 8) is divided down to (2, 3, 4).
    QTest::newRow("divided by w") << fromRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2})
                                  << hxVector(4, 6, 8) << hxVector(2, 3, 4);
    // Bottom row 0 0 1 0 makes w the depth z = 2, halving x and y.
    QTest::newRow("projection divides by depth") << fromRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0})
                                                 << hxVector(4, 6, 2) << hxVector(2, 3, 1);
    // With w = 0 the transformed point is expected back undivided.
    QTest::newRow("w of 0 is not divided by") << fromRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0})
                                             << hxVector(4, 6, 8) << hxVector(4, 6, 8);
}

void hxMatrixTest::pointTransform()
{
    QFETCH(hxMatrix, m);
    QFETCH(hxVector, p);
    QFETCH(hxVector, expected);

    COMPARE_CLOSE(m * p, expected, 1e-15);
}

void hxMatrixTest::equalityUsesTolerance()
{
    // A(0, 1) is 0, so the differences below are exact.
    hxMatrix m = A;
    // 9e-8 is inside the 1e-7 tolerance, so the matrices still count as equal.
    m(0, 1) = -9e-8;
    QVERIFY(m == A);
    QVERIFY(!(m != A));
    // A difference of exactly 1e-7 already counts as unequal: the bound is strict.
    m(0, 1) = 1e-7;
    QVERIFY(m != A);
    QVERIFY(!(m == A));
    m(0, 1) = 0;
    // A not-a-number entry must make a matrix unequal even to itself.
    m(0, 0) = std::nan("");
    QVERIFY(m != m);
}

void hxMatrixTest::determinant_data()
{
    QTest::addColumn<hxMatrix>("m");
    QTest::addColumn<double>("expected");

    QTest::newRow("identity") << identity() << 1.0;
    QTest::newRow("zero") << hxMatrix() << 0.0;
    QTest::newRow("scaling") << scaling(2, 3, 4) << 24.0;
    QTest::newRow("general") << A << -8.0;
    QTest::newRow("general, bottom row 0 0 0 1") << B << 13.0;
    QTest::newRow("product") << AB << -104.0;
    QTest::newRow("rows exchanged") << fromRows({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}) << -1.0;
    // Shifting the rows by one place is a cycle of four, an odd permutation (three exchanges),
    // hence -1.
    QTest::newRow("cyclic permutation") << fromRows({0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}) << -1.0;
    QTest::newRow("two equal rows") << fromRows({1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 0, 0, 0, 1}) << 0.0;
    // The axis (0.6, 0, 0.8) has unit length, so the rotation and translation keep volume:
    // determinant 1.
    QTest::newRow("rigid transform") << translation(7, 8, 9) * rotation(33, hxVector(0.6, 0, 0.8)) << 1.0;
}

void hxMatrixTest::determinant()
{
    QFETCH(hxMatrix, m);
    QFETCH(double, expected);

    // On failure the message shows the determinant with 17 significant digits.
    QVERIFY2(closeTo(m.getDeterminant(), expected, 1e-12), qPrintable(QString::number(m.getDeterminant(), 'g', 17)));
}

void hxMatrixTest::determinantOfProducts()
{
    RandomGeometry random(2002);
    for (int n = 0; n < 50; ++n) {
        hxMatrix a;
        hxMatrix b;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                a(i, j) = random.uniform(-2, 2);
                b(i, j) = random.uniform(-2, 2);
            }
        const double expected = a.getDeterminant() * b.getDeterminant();
        // det(ab) = det(a) det(b), checked with a bound that grows with the size of the expected
        // value.
        QVERIFY(closeTo((a * b).getDeterminant(), expected, 1e-10 * (1 + std::fabs(expected))));
        hxMatrix transposed;
        QVERIFY(closeTo(a.getTranspose(transposed).getDeterminant(), a.getDeterminant(), 1e-12));
    }
}

void hxMatrixTest::norms()
{
    // The squared norm adds the squares of all 16 entries: 4 for the identity, 16 * 4 = 64 for all
    // -2, and 52 for A.
    QCOMPARE(identity().getNormeSquared(), 4.0);
    QCOMPARE(identity().getNorm(), 2.0);
    QCOMPARE(hxMatrix(-2.0).getNormeSquared(), 64.0);
    QCOMPARE(hxMatrix(-2.0).getNorm(), 8.0);
    QCOMPARE(A.getNormeSquared(), 52.0);
}

void hxMatrixTest::transpose()
{
    // Pre-filled with 5, so any entry the transpose left unwritten would show.
    hxMatrix out(5.0);
    hxMatrix& returned = A.getTranspose(out);
    QCOMPARE(&returned, &out);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            QCOMPARE(out(i, j), A(j, i));

    hxMatrix inPlace = A;
    QCOMPARE(&inPlace.transpose(), &inPlace);
    QCOMPARE(inPlace, out);

    hxMatrix self = A;
    // Source and destination are the same matrix here.
    self.getTranspose(self);
    QCOMPARE(self, out);

    hxMatrix at;
    hxMatrix bt;
    hxMatrix abt;
    // (AB)^T = B^T A^T.
    QCOMPARE(AB.getTranspose(abt), B.getTranspose(bt) * A.getTranspose(at));
}

void hxMatrixTest::buildersStartFromIdentity()
{
    // Starting from all sevens shows each builder rewrites every entry, not only the ones it sets.
    hxMatrix m(7.0);
    QCOMPARE(m.scaling(2, 3, 4), fromRows({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}));
    m = hxMatrix(7.0);
    QCOMPARE(m.scaling(hxVector(2, 3, 4)), scaling(2, 3, 4));
    m = hxMatrix(7.0);
    QCOMPARE(m.translation(5, -3, 2), fromRows({1, 0, 0, 5, 0, 1, 0, -3, 0, 0, 1, 2, 0, 0, 0, 1}));
    m = hxMatrix(7.0);
    QCOMPARE(m.translation(hxVector(5, -3, 2)), translation(5, -3, 2));
    m = hxMatrix(7.0);
    QCOMPARE(m.rotationX(0), identity());
    m = hxMatrix(7.0);
    QCOMPARE(m.rotationY(360), identity());
    m = hxMatrix(7.0);
    // -720 degrees is two whole turns back, so the result is the identity within tolerance.
    QCOMPARE(m.rotationZ(-720), identity());
    m = hxMatrix(7.0);
    QCOMPARE(m.rotation(0, hxVector(1, 2, 3)), identity());

    hxMatrix chained;
    QCOMPARE(&chained.rotationX(10), &chained);
    QCOMPARE(&chained.setIdentity(), &chained);
}

void hxMatrixTest::axisRotations_data()
{
    QTest::addColumn<hxMatrix>("m");
    QTest::addColumn<hxMatrix>("expected");

    // Worked out by hand: a quarter turn counter-clockwise seen from the
    // positive axis takes y to z about x, z to x about y, x to y about z.
    QTest::newRow("X 90") << rotationX(90) << fromRows({1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1});
    QTest::newRow("Y 90") << rotationY(90) << fromRows({0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1});
    QTest::newRow("Z 90") << rotationZ(90) << fromRows({0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    QTest::newRow("Z -90") << rotationZ(-90) << fromRows({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    QTest::newRow("X 180") << rotationX(180) << fromRows({1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1});
    // h = sqrt(0.5) is both the cosine and the sine of 45 degrees.
    const double h = std::sqrt(0.5);
    QTest::newRow("Y 45") << rotationY(45) << fromRows({h, 0, h, 0, 0, 1, 0, 0, -h, 0, h, 0, 0, 0, 0, 1});
    QTest::newRow("X 30") << rotationX(30)
                          << fromRows({1, 0, 0, 0, 0, std::sqrt(3.0) / 2, -0.5, 0, 0, 0.5, std::sqrt(3.0) / 2, 0, 0, 0, 0, 1});
}

void hxMatrixTest::axisRotations()
{
    QFETCH(hxMatrix, m);
    QFETCH(hxMatrix, expected);

    COMPARE_CLOSE(m, expected, 1e-15);
}

void hxMatrixTest::rotationAboutAxisTurnsTheOtherWay_data()
{
    QTest::addColumn<hxMatrix>("m");
    QTest::addColumn<hxMatrix>("expected");

    // rotation() about an axis turns opposite to rotationX, rotationY and rotationZ: 30 degrees
    // about +z equals rotationZ(-30).
    QTest::newRow("z axis") << rotation(30, hxVector(0, 0, 1)) << rotationZ(-30);
    QTest::newRow("x axis") << rotation(75, hxVector(1, 0, 0)) << rotationX(-75);
    QTest::newRow("y axis") << rotation(-120, hxVector(0, 1, 0)) << rotationY(120);
    // Reversing the axis reverses the sense once more, giving rotationZ(40).
    QTest::newRow("negative axis") << rotation(40, hxVector(0, 0, -1)) << rotationZ(40);
    // The axis (0, 0, 2) is not normalised: the off-diagonal terms come out as 2 sin 30 = 1 and
    // the (2, 2) entry gains (1 - cos 30) * 2^2.
    QTest::newRow("non-unit axis is used as given")
        << rotation(30, hxVector(0, 0, 2))
        << fromRows({std::sqrt(3.0) / 2, 1, 0, 0, -1, std::sqrt(3.0) / 2, 0, 0,
                     0, 0, std::sqrt(3.0) / 2 + (1 - std::sqrt(3.0) / 2) * 4, 0, 0, 0, 0, 1});
}

void hxMatrixTest::rotationAboutAxisTurnsTheOtherWay()
{
    QFETCH(hxMatrix, m);
    QFETCH(hxMatrix, expected);

    COMPARE_CLOSE(m, expected, 1e-15);
}

void hxMatrixTest::rotationAboutRandomAxes()
{
    RandomGeometry random(3003);
    for (int n = 0; n < 200; ++n) {
        const hxVector axis = random.unitVector();
        const double degrees = random.uniform(-360, 360);
        const hxMatrix m = rotation(degrees, axis);
        QVERIFY(m.isOrthonormal());
        QVERIFY(closeTo(m.getDeterminant(), 1.0, 1e-12));
        // The axis itself must be left unchanged by the rotation.
        COMPARE_CLOSE(m * axis, axis, 1e-12);
        const hxVector v = random.unitVector() * 10;
        // rodrigues turns right-handed, so it is given -degrees to match rotation()'s sense.
        COMPARE_CLOSE(m * v, rodrigues(v, axis, -degrees), 1e-12);
    }
}

void hxMatrixTest::inverse_data()
{
    QTest::addColumn<hxMatrix>("m");

    QTest::newRow("identity") << identity();
    QTest::newRow("general") << A;
    QTest::newRow("general, bottom row 0 0 0 1") << B;
    QTest::newRow("product") << AB;
    QTest::newRow("scaling") << scaling(2, -0.5, 1000);
    QTest::newRow("rigid") << translation(-40, 25, 310) * rotation(123, hxVector(0, 0.6, 0.8));
    QTest::newRow("projection") << fromRows({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, -1.2, -22, 0, 0, -1, 0});
    // Column 0 has 0 on the diagonal: rows 0 and 1 must be exchanged first.
    QTest::newRow("zero first pivot") << fromRows({0, 2, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    QTest::newRow("every pivot needs an exchange") << fromRows({0, 0, 0, 3, 0, 0, 2, 0, 0, 5, 0, 0, 4, 0, 0, 0});
    // 2e-7 is above hxTolerance (1e-7), the bound the library uses when pivoting, so this matrix
    // must still invert.
    QTest::newRow("small but usable pivot") << fromRows({2e-7, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

void hxMatrixTest::inverse()
{
    QFETCH(hxMatrix, m);

    // Pre-filled with 9 so that stale entries would show, and the returned reference must be out
    // itself.
    hxMatrix out(9.0);
    hxMatrix& returned = m.gaussInvert(out);
    QCOMPARE(&returned, &out);
    COMPARE_CLOSE(m * out, identity(), 1e-12);
    COMPARE_CLOSE(out * m, identity(), 1e-12);

    hxMatrix inPlace = m;
    QCOMPARE(&inPlace.gaussInvert(), &inPlace);
    // The in-place form must give the same result as writing to a separate matrix.
    QCOMPARE(inPlace, out);
}

void hxMatrixTest::inverseOfSingularMatrixIsZero_data()
{
    QTest::addColumn<hxMatrix>("m");

    QTest::newRow("zero") << hxMatrix();
    QTest::newRow("two equal rows") << fromRows({1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 0, 0, 0, 1});
    QTest::newRow("flattening projection") << scaling(1, 1, 0);
    QTest::newRow("last column empty") << fromRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0});
    // 1e-8 is below hxTolerance, so this invertible scaling is treated as singular.
    QTest::newRow("pivot below the tolerance") << scaling(1, 1e-8, 1);
    QTest::newRow("not a number") << hxMatrix(std::nan(""));
}

void hxMatrixTest::inverseOfSingularMatrixIsZero()
{
    QFETCH(hxMatrix, m);

    hxMatrix out(9.0);
    m.gaussInvert(out);
    // A singular input gives exactly 0.0 in all 16 entries, not just values near zero.
    for (int k = 0; k < 16; ++k)
        QCOMPARE(static_cast<const double*>(out)[k], 0.0);

    m.gaussInvert();
    QCOMPARE(m, hxMatrix::getNullMatrix());
}

void hxMatrixTest::fastInverseOfRigidTransforms()
{
    RandomGeometry random(4004);
    for (int n = 0; n < 200; ++n) {
        const hxMatrix m = random.rigidTransform();
        hxMatrix out(3.0);
        QCOMPARE(&m.fastInvert(out), &out);
        COMPARE_CLOSE(m * out, identity(), 1e-12);
        COMPARE_CLOSE(out * m, identity(), 1e-12);

        hxMatrix general;
        // The rigid-transform shortcut must agree with the general inverse, within a looser bound.
        COMPARE_CLOSE(out, m.gaussInvert(general), 1e-10);

        hxMatrix inPlace = m;
        QCOMPARE(&inPlace.fastInvert(), &inPlace);
        QCOMPARE(inPlace, out);

        const hxVector p = random.unitVector() * 100;
        COMPARE_CLOSE(out * (m * p), p, 1e-10);
    }
}

void hxMatrixTest::fastInverseKeepsCornerAndClearsBottomRow()
{
    hxMatrix m = translation(1, 2, 3) * rotationX(30);
    // The bottom row becomes (4, 5, 6, 2), so the matrix is no longer affine.
    m.setRow(3, hxVector(4, 5, 6), 2);
    hxMatrix out;
    m.fastInvert(out);
    // fastInvert clears columns 0 to 2 of the bottom row but copies the corner value 2.
    QCOMPARE(out.getRow(3), hxVector(0, 0, 0));
    QCOMPARE(out(3, 3), 2.0);
    // The new translation is the old one turned back by the inverse rotation and negated.
    COMPARE_CLOSE(out.getColumn(3), -(rotationX(-30) * hxVector(1, 2, 3)), 1e-14);

    m.fastInvert();
    QCOMPARE(m, out);
}

void hxMatrixTest::orthonormality_data()
{
    QTest::addColumn<hxMatrix>("m");
    QTest::addColumn<bool>("orthonormal");

    hxMatrix identityWithExtras = translation(5, 6, 7);
    identityWithExtras.setRow(3, hxVector(1, 2, 3), 4);
    // The translation column and the bottom row do not affect the result.
    QTest::newRow("identity, any translation and bottom row") << identityWithExtras << true;
    QTest::newRow("rotation") << rotation(77, hxVector(0, 0.8, 0.6)) << true;
    // The accepted distance of a squared column length from 1 lies between 0.0008 and 0.0012, on
    // either side of 1.
    QTest::newRow("column squared length 1.0012") << scaling(1, std::sqrt(1.0012), 1) << false;
    QTest::newRow("column squared length 1.0008") << scaling(1, std::sqrt(1.0008), 1) << true;
    QTest::newRow("column squared length 0.9988") << scaling(std::sqrt(0.9988), 1, 1) << false;
    QTest::newRow("column squared length 0.9992") << scaling(std::sqrt(0.9992), 1, 1) << true;
    QTest::newRow("half scale") << scaling(0.5, 0.5, 0.5) << false;
    // Only lengths are tested, not the angles between rows.
    QTest::newRow("unit rows that are not orthogonal")
        << fromRows({0.6, 0.8, 0, 0, 0.8, 0.6, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}) << true;
    // Columns of unit length, rows not: the rows are tested too.
    QTest::newRow("unit columns, rows not unit")
        << fromRows({1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}) << false;
}

void hxMatrixTest::orthonormality()
{
    QFETCH(hxMatrix, m);
    QFETCH(bool, orthonormal);

    QCOMPARE(m.isOrthonormal(), orthonormal);
}

void hxMatrixTest::textOutput()
{
    // Each row is written in brackets, each value followed by a tab, one row per line.
    QCOMPARE(written(identity()), QStringLiteral("[1\t0\t0\t0\t]\n[0\t1\t0\t0\t]\n[0\t0\t1\t0\t]\n[0\t0\t0\t1\t]\n"));
    QCOMPARE(written(translation(5, -3, 2.5)),
             QStringLiteral("[1\t0\t0\t5\t]\n[0\t1\t0\t-3\t]\n[0\t0\t1\t2.5\t]\n[0\t0\t0\t1\t]\n"));
}

void hxMatrixTest::textInput()
{
    CapturedStandardOutput prompts;
    // Sixteen values in row order, the same entries as fixture A.
    std::istringstream in("2 0 1 3\n1 -1 0 2\n0 3 1 1\n4 1 2 0\n");
    hxMatrix m;
    std::istream& returned = in >> m;
    QCOMPARE(&returned, static_cast<std::istream*>(&in));
    QVERIFY(!in.fail());
    QCOMPARE(m, A);
    // One prompt per row is written to standard output, captured here.
    QCOMPARE(prompts.text(), QStringLiteral("? a0 b0 c0 d0 : ? a1 b1 c1 d1 : ? a2 b2 c2 d2 : ? a3 b3 c3 d3 : "));

    // Reading stops at the third token; the first two values stay in row 0, so n(0, 1) is 2.
    std::istringstream bad("1 2 x");
    hxMatrix n;
    bad >> n;
    QVERIFY(bad.fail());
    QCOMPARE(n(0, 1), 2.0);
}

// Builds a main without a QApplication; the moc include that follows supplies the Q_OBJECT code
// for a class declared in this .cpp.
QTEST_APPLESS_MAIN(hxMatrixTest)

#include "hxMatrixTest.moc"
