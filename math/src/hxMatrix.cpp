/*
 * Implements the out-of-line parts of hxMatrix: shared null and identity instances, the
 * determinant, Gauss-Jordan inversion, the unit-length test, the rotation builders and the stream
 * operators. Everything reads and writes elements through at(i, j) or data(i, j), so the
 * column-by-column storage stays hidden behind row and column indices. Each builder resets the
 * matrix to the identity before writing its block, so whatever the matrix held before is dropped.
 */
#include "hxMatrix.h"

#include <iostream>
#include <utility>

namespace {

// The 24 permutations of the column indices with their signs, for the
// Leibniz expansion of the determinant.
struct SignedPermutation
{
    double sign;
    int column[4];
};

constexpr SignedPermutation permutations[24] = {
    {+1, {0, 1, 2, 3}}, {-1, {0, 1, 3, 2}}, {-1, {0, 2, 1, 3}}, {+1, {0, 2, 3, 1}},
    {+1, {0, 3, 1, 2}}, {-1, {0, 3, 2, 1}}, {-1, {1, 0, 2, 3}}, {+1, {1, 0, 3, 2}},
    {+1, {1, 2, 0, 3}}, {-1, {1, 2, 3, 0}}, {-1, {1, 3, 0, 2}}, {+1, {1, 3, 2, 0}},
    {+1, {2, 0, 1, 3}}, {-1, {2, 0, 3, 1}}, {-1, {2, 1, 0, 3}}, {+1, {2, 1, 3, 0}},
    {+1, {2, 3, 0, 1}}, {-1, {2, 3, 1, 0}}, {-1, {3, 0, 1, 2}}, {+1, {3, 0, 2, 1}},
    {+1, {3, 1, 0, 2}}, {-1, {3, 1, 2, 0}}, {-1, {3, 2, 0, 1}}, {+1, {3, 2, 1, 0}},
};

bool withinUnit(double squaredLength)
{
    return squaredLength >= 0.999 && squaredLength <= 1.001;
}

} // namespace

const hxMatrix& hxMatrix::getNullMatrix()
{
    // Function-local static, built on first use; the constexpr default constructor makes it all
    // zeros.
    static const hxMatrix null;
    return null;
}

const hxMatrix& hxMatrix::getIdentityMatrix()
{
    static const double values[16] = {
        1.0, 0.0, 0.0, 0.0,
        0.0, 1.0, 0.0, 0.0,
        0.0, 0.0, 1.0, 0.0,
        0.0, 0.0, 0.0, 1.0,
    };
    // The identity is symmetric, so its row-major reading of these values gives the same matrix.
    static const hxMatrix identity(values);
    return identity;
}

double hxMatrix::getDeterminant() const
{
    double determinant = 0.0;
    // Each term takes one element from each row, in the columns the permutation names; for the
    // identity only {0, 1, 2, 3} gives a nonzero product, 1.
    for (const SignedPermutation& p : permutations)
        determinant += p.sign * at(0, p.column[0]) * at(1, p.column[1]) * at(2, p.column[2])
                     * at(3, p.column[3]);
    return determinant;
}

hxMatrix& hxMatrix::gaussInvert(hxMatrix& out) const
{
    // Rows of the matrix beside the identity, reduced until the left half is
    // the identity and the right half the inverse.
    double work[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            work[r][c] = at(r, c);
            work[r][4 + c] = (r == c) ? 1.0 : 0.0;
        }

    for (int c = 0; c < 4; ++c) {
        int pivotRow = c;
        // Takes the first row at or below c whose magnitude reaches the tolerance, not the
        // largest; the negated test also passes over NaN entries.
        while (pivotRow < 4 && !(std::fabs(work[pivotRow][c]) >= hxTolerance))
            ++pivotRow;
        if (pivotRow == 4) {
            out.setNull();
            return out;
        }
        if (pivotRow != c)
            for (int k = 0; k < 8; ++k)
                std::swap(work[pivotRow][k], work[c][k]);

        // After this row c has 1 on the diagonal, so the division below is by about 1.
        const double scale = 1.0 / work[c][c];
        for (int k = 0; k < 8; ++k)
            work[c][k] *= scale;

        for (int r = 0; r < 4; ++r) {
            if (r == c)
                continue;
            const double f = work[r][c] / work[c][c];
            for (int k = 0; k < 8; ++k)
                work[r][k] -= f * work[c][k];
        }
    }

    // Only here is out written, after all input was read into work, so out may be this matrix.
    for (int r = 0; r < 4; ++r)
        for (int j = 0; j < 4; ++j)
            out.at(r, j) = work[r][4 + j];
    return out;
}

hxMatrix& hxMatrix::gaussInvert()
{
    // Through a temporary, because operator= asserts against assigning a matrix to itself.
    hxMatrix inverse;
    gaussInvert(inverse);
    return *this = inverse;
}

bool hxMatrix::isOrthonormal() const
{
    for (int i = 0; i < 3; ++i) {
        // Sums of squares of column i and of row i of the upper 3x3 block.
        const double column = at(0, i) * at(0, i) + at(1, i) * at(1, i) + at(2, i) * at(2, i);
        const double row = at(i, 0) * at(i, 0) + at(i, 1) * at(i, 1) + at(i, 2) * at(i, 2);
        if (!withinUnit(column) || !withinUnit(row))
            return false;
    }
    return true;
}

hxMatrix& hxMatrix::planeRotation(int a, int b, double degrees)
{
    const double c = std::cos(degrees * hxDegToRad);
    const double s = std::sin(degrees * hxDegToRad);
    setIdentity();
    at(a, a) = c;
    // With a = 0 and b = 1 at 90 degrees, the point (1, 0, 0) goes to (0, 1, 0).
    at(a, b) = -s;
    at(b, a) = s;
    at(b, b) = c;
    return *this;
}

hxMatrix& hxMatrix::rotationX(double degrees)
{
    return planeRotation(1, 2, degrees);
}

hxMatrix& hxMatrix::rotationY(double degrees)
{
    // Axes in the order z, x, so z turns toward x, keeping this right-handed.
    return planeRotation(2, 0, degrees);
}

hxMatrix& hxMatrix::rotationZ(double degrees)
{
    return planeRotation(0, 1, degrees);
}

hxMatrix& hxMatrix::rotation(double degrees, const hxVector& axis)
{
    const double c = std::cos(degrees * hxDegToRad);
    const double s = std::sin(degrees * hxDegToRad);
    const double C = 1.0 - c;
    const double x = axis.x, y = axis.y, z = axis.z;
    setIdentity();
    at(0, 0) = c + C * x * x;
    // With axis (0, 0, 1) at 90 degrees this is 1 and at(1, 0) is -1, so (1, 0, 0) goes to (0, -1,
    // 0).
    at(0, 1) = C * x * y + s * z;
    at(0, 2) = C * x * z - s * y;
    at(1, 0) = C * x * y - s * z;
    at(1, 1) = c + C * y * y;
    at(1, 2) = C * y * z + s * x;
    at(2, 0) = C * x * z + s * y;
    at(2, 1) = C * y * z - s * x;
    at(2, 2) = c + C * z * z;
    return *this;
}

std::ostream& operator<<(std::ostream& out, const hxMatrix& m)
{
    for (int i = 0; i < 4; ++i) {
        out << '[';
        for (int j = 0; j < 4; ++j)
            out << m.data(i, j) << '\t';
        out << "]\n";
    }
    return out;
}

std::istream& operator>>(std::istream& in, hxMatrix& m)
{
    for (int i = 0; i < 4; ++i) {
        // The prompt goes to standard output whatever stream is read; the four values of row i are
        // read in order.
        std::cout << "? a" << i << " b" << i << " c" << i << " d" << i << " : ";
        in >> m.data(i, 0) >> m.data(i, 1) >> m.data(i, 2) >> m.data(i, 3);
    }
    return in;
}
