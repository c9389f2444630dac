#ifndef HXMATRIX_H
#define HXMATRIX_H

#include "hxVector.h"

#include <iosfwd>

// 4x4 homogeneous transformation matrix of the geometry library: body, hand
// and finger-tip orientations, camera and joint frames, object poses.
//
// Element m(i, j) is row i, column j, stored column by column (index 4*j + i),
// the layout OpenGL's matrix functions take. Points are column vectors
// multiplied from the right (p' = M*p), so a rigid transform keeps its
// rotation in the upper-left 3x3 block and its translation in column 3, and
// A*B applies B first. The default constructor gives the zero matrix.
class hxMatrix
{
public:
    constexpr hxMatrix() : m_values{} {}
    explicit hxMatrix(double v);
    // Sixteen doubles in storage order (column by column).
    explicit hxMatrix(const double* values);
    hxMatrix(const hxMatrix&) = default;
    hxMatrix& operator=(const hxMatrix& m);

    double& data(int i, int j) { return m_values[4 * j + i]; }
    double data(int i, int j) const { return m_values[4 * j + i]; }
    double& operator()(unsigned int i, unsigned int j) { return m_values[4 * j + i]; }
    double operator()(unsigned int i, unsigned int j) const { return m_values[4 * j + i]; }
    operator double const*() const { return m_values; }

    void setNull();
    hxMatrix& setIdentity();
    static const hxMatrix& getNullMatrix();
    static const hxMatrix& getIdentityMatrix();

    void setRow(int n, const hxVector& v, double d);
    void setColumn(int n, const hxVector& v, double d);
    hxVector getRow(int n) const;
    hxVector getColumn(int n) const;

    hxMatrix& operator+=(const hxMatrix& b);
    hxMatrix& operator-=(const hxMatrix& b);
    hxMatrix operator*(double s) const;
    hxMatrix operator/(double s) const;
    hxMatrix& operator*=(double s);
    hxMatrix& operator/=(double s);
    hxMatrix operator-() const;
    // this = this * b: b is applied first.
    hxMatrix& operator*=(const hxMatrix& b);
    // Transforms the point p, dividing by the resulting w unless it is 0.
    hxVector operator*(const hxVector& p) const;

    double getDeterminant() const;
    double getNormeSquared() const;
    double getNorm() const { return std::sqrt(getNormeSquared()); }

    hxMatrix& getTranspose(hxMatrix& out) const;
    hxMatrix& transpose() { return getTranspose(*this); }

    // Inverse of a rigid transform (rotation + translation): transposed
    // rotation, translation -R^T*t, m(3,3) carried over. The input is not
    // checked; other matrices get the same formula, not their inverse.
    hxMatrix& fastInvert(hxMatrix& out) const;
    hxMatrix& fastInvert() { return fastInvert(*this); }

    // General inverse by Gauss-Jordan elimination. A matrix without a usable
    // pivot (every candidate below the tolerance) has no inverse: the result
    // is then the zero matrix, which no invertible matrix can have as its
    // inverse, so callers can tell the case apart.
    hxMatrix& gaussInvert(hxMatrix& out) const;
    hxMatrix& gaussInvert();

    // Tests only that every row and column of the 3x3 block has unit length
    // (squared length within [0.999, 1.001]), not that they are orthogonal.
    bool isOrthonormal() const;

    // Builders: each starts from the identity and returns the matrix.
    hxMatrix& scaling(double sx, double sy, double sz);
    hxMatrix& scaling(const hxVector& s) { return scaling(s.x, s.y, s.z); }
    hxMatrix& translation(double tx, double ty, double tz);
    hxMatrix& translation(const hxVector& t) { return translation(t.x, t.y, t.z); }
    // Counter-clockwise (right-handed) about the axis, angle in degrees.
    hxMatrix& rotationX(double degrees);
    hxMatrix& rotationY(double degrees);
    hxMatrix& rotationZ(double degrees);
    // Turns the other way round: rotation(a, axis) is the right-handed
    // rotation by -a. The axis is used as given, so it must be a unit vector
    // for the result to be a rotation.
    hxMatrix& rotation(double degrees, const hxVector& axis);

private:
    // Identity with a turn in the plane of axes a and b, from a toward b.
    hxMatrix& planeRotation(int a, int b, double degrees);

    double& at(int i, int j) { return m_values[4 * j + i]; }
    double at(int i, int j) const { return m_values[4 * j + i]; }

    double m_values[16];
};

static_assert(sizeof(hxMatrix) == 16 * sizeof(double), "hxMatrix must be sixteen packed doubles");

hxMatrix operator+(const hxMatrix& a, const hxMatrix& b);
hxMatrix operator-(const hxMatrix& a, const hxMatrix& b);
hxMatrix operator*(const hxMatrix& a, const hxMatrix& b);
// Equal when every element differs by less than the tolerance.
bool operator==(const hxMatrix& a, const hxMatrix& b);
bool operator!=(const hxMatrix& a, const hxMatrix& b);

// Writes the four rows as "[a\tb\tc\td\t]\n".
std::ostream& operator<<(std::ostream& out, const hxMatrix& m);
// Interactive: prompts for each row on standard output.
std::istream& operator>>(std::istream& in, hxMatrix& m);

// ---------------------------------------------------------------------------
// Inline definitions: these run per frame and per finger.

inline hxMatrix::hxMatrix(double v)
{
    for (double& e : m_values)
        e = v;
}

inline hxMatrix::hxMatrix(const double* values)
{
    for (int k = 0; k < 16; ++k)
        m_values[k] = values[k];
}

inline hxMatrix& hxMatrix::operator=(const hxMatrix& m)
{
    assert(&m != this);
    for (int k = 0; k < 16; ++k)
        m_values[k] = m.m_values[k];
    return *this;
}

inline void hxMatrix::setNull()
{
    for (double& e : m_values)
        e = 0.0;
}

inline hxMatrix& hxMatrix::setIdentity()
{
    for (int k = 0; k < 16; ++k)
        m_values[k] = (k % 5 == 0) ? 1.0 : 0.0;
    return *this;
}

inline void hxMatrix::setRow(int n, const hxVector& v, double d)
{
    assert(n>=0 && n<4);
    at(n, 0) = v.x;
    at(n, 1) = v.y;
    at(n, 2) = v.z;
    at(n, 3) = d;
}

inline void hxMatrix::setColumn(int n, const hxVector& v, double d)
{
    assert(n>=0 && n<4);
    at(0, n) = v.x;
    at(1, n) = v.y;
    at(2, n) = v.z;
    at(3, n) = d;
}

inline hxVector hxMatrix::getRow(int n) const
{
    assert(n>=0 && n<4);
    return hxVector(at(n, 0), at(n, 1), at(n, 2));
}

inline hxVector hxMatrix::getColumn(int n) const
{
    assert(n>=0 && n<4);
    return hxVector(at(0, n), at(1, n), at(2, n));
}

inline hxMatrix& hxMatrix::operator+=(const hxMatrix& b)
{
    for (int k = 0; k < 16; ++k)
        m_values[k] += b.m_values[k];
    return *this;
}

inline hxMatrix& hxMatrix::operator-=(const hxMatrix& b)
{
    for (int k = 0; k < 16; ++k)
        m_values[k] -= b.m_values[k];
    return *this;
}

inline hxMatrix& hxMatrix::operator*=(double s)
{
    for (double& e : m_values)
        e *= s;
    return *this;
}

inline hxMatrix& hxMatrix::operator/=(double s)
{
    for (double& e : m_values)
        e /= s;
    return *this;
}

inline hxMatrix hxMatrix::operator*(double s) const
{
    hxMatrix r(*this);
    r *= s;
    return r;
}

inline hxMatrix hxMatrix::operator/(double s) const
{
    hxMatrix r(*this);
    r /= s;
    return r;
}

inline hxMatrix hxMatrix::operator-() const
{
    hxMatrix r;
    for (int k = 0; k < 16; ++k)
        r.m_values[k] = 0.0 - m_values[k];
    return r;
}

inline hxMatrix operator+(const hxMatrix& a, const hxMatrix& b)
{
    hxMatrix r(a);
    r += b;
    return r;
}

inline hxMatrix operator-(const hxMatrix& a, const hxMatrix& b)
{
    hxMatrix r(a);
    r -= b;
    return r;
}

inline hxMatrix operator*(const hxMatrix& a, const hxMatrix& b)
{
    hxMatrix r;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            r.data(i, j) = a.data(i, 0) * b.data(0, j) + a.data(i, 1) * b.data(1, j) + a.data(i, 2) * b.data(2, j)
                         + a.data(i, 3) * b.data(3, j);
    return r;
}

inline hxMatrix& hxMatrix::operator*=(const hxMatrix& b)
{
    // Through a temporary, so that m *= m works.
    const hxMatrix product = *this * b;
    for (int k = 0; k < 16; ++k)
        m_values[k] = product.m_values[k];
    return *this;
}

inline hxVector hxMatrix::operator*(const hxVector& p) const
{
    const double x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    const double y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    const double z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    const double w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    if (w == 0.0)
        return hxVector(x, y, z);
    return hxVector(x / w, y / w, z / w);
}

inline double hxMatrix::getNormeSquared() const
{
    double sum = 0.0;
    for (double e : m_values)
        sum += e * e;
    return sum;
}

inline hxMatrix& hxMatrix::getTranspose(hxMatrix& out) const
{
    // Element-wise through locals, so that out may be this matrix itself.
    const hxMatrix source(*this);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out.at(i, j) = source.at(j, i);
    return out;
}

inline hxMatrix& hxMatrix::fastInvert(hxMatrix& out) const
{
    // Everything is read before anything is written, so out may be this
    // matrix itself (that is how the in-place form works).
    const double r00 = at(0, 0), r01 = at(0, 1), r02 = at(0, 2);
    const double r10 = at(1, 0), r11 = at(1, 1), r12 = at(1, 2);
    const double r20 = at(2, 0), r21 = at(2, 1), r22 = at(2, 2);
    const double tx = at(0, 3), ty = at(1, 3), tz = at(2, 3);
    const double w = at(3, 3);

    out.at(0, 0) = r00; out.at(0, 1) = r10; out.at(0, 2) = r20;
    out.at(1, 0) = r01; out.at(1, 1) = r11; out.at(1, 2) = r21;
    out.at(2, 0) = r02; out.at(2, 1) = r12; out.at(2, 2) = r22;
    out.at(0, 3) = -(r00 * tx + r10 * ty + r20 * tz);
    out.at(1, 3) = -(r01 * tx + r11 * ty + r21 * tz);
    out.at(2, 3) = -(r02 * tx + r12 * ty + r22 * tz);
    out.at(3, 0) = 0.0;
    out.at(3, 1) = 0.0;
    out.at(3, 2) = 0.0;
    out.at(3, 3) = w;
    return out;
}

inline hxMatrix& hxMatrix::scaling(double sx, double sy, double sz)
{
    setIdentity();
    at(0, 0) = sx;
    at(1, 1) = sy;
    at(2, 2) = sz;
    return *this;
}

inline hxMatrix& hxMatrix::translation(double tx, double ty, double tz)
{
    setIdentity();
    at(0, 3) = tx;
    at(1, 3) = ty;
    at(2, 3) = tz;
    return *this;
}

inline bool operator==(const hxMatrix& a, const hxMatrix& b)
{
    const double* pa = a;
    const double* pb = b;
    for (int k = 0; k < 16; ++k)
        if (!(std::fabs(pa[k] - pb[k]) < hxTolerance))
            return false;
    return true;
}

inline bool operator!=(const hxMatrix& a, const hxMatrix& b)
{
    return !(a == b);
}

#endif // HXMATRIX_H
