#ifndef HXQUATERNION_H
#define HXQUATERNION_H

#include "hxMatrix.h"
#include "hxVector.h"

#include <iosfwd>

// Rotation quaternion of the geometry library, (x, y, z) the vector part and
// w the scalar part: the unit quaternion (x, y, z, w) turns by 2*acos(w)
// about the axis (x, y, z), right-handed. It converts to and from the
// rotation block of an hxMatrix; the default value is the identity.
class hxQuaternion
{
public:
    double x;
    double y;
    double z;
    double w;

    constexpr hxQuaternion() : x(0.0), y(0.0), z(0.0), w(1.0) {}
    // The values are taken as they are, without normalising them.
    constexpr hxQuaternion(double qx, double qy, double qz, double qw) : x(qx), y(qy), z(qz), w(qw) {}
    hxQuaternion(double degrees, const hxVector& axis) { fromAxis(degrees, axis); }

    void setValues(double qx, double qy, double qz, double qw) { x = qx; y = qy; z = qz; w = qw; }

    // Rotation by the angle (degrees) about the axis, which need not be a
    // unit vector.
    hxQuaternion& fromAxis(double degrees, hxVector axis);

    // The quaternion is used as it is, not normalised first.
    hxMatrix& toMatrix(hxMatrix& out) const;
    hxMatrix toMatrix() const
    {
        hxMatrix m;
        toMatrix(m);
        return m;
    }

    // Reads the 3x3 block of m, which should be a rotation, and gives the
    // quaternion of that rotation with w >= 0 (of the two, q and -q).
    hxQuaternion& fromMatrix(const hxMatrix& m);

    // A quaternion shorter than the tolerance becomes the identity.
    hxQuaternion& normalize();

    // this = this * b, normalised.
    hxQuaternion& operator*=(const hxQuaternion& b);

    // Sets this quaternion to the spherical interpolation from a (t = 0) to
    // b (t = 1), unnormalised. Neither input is negated, so for a and b in
    // opposite hemispheres the path is the longer arc. For opposite
    // quaternions (b = -a, detected as a.b + 1 below the tolerance) it is
    // the half great circle through (-a.y, a.x, -a.w, a.z), reached at
    // t = 0.5.
    hxQuaternion& slerp(const hxQuaternion& a, const hxQuaternion& b, double t);
};

static_assert(sizeof(hxQuaternion) == 4 * sizeof(double), "hxQuaternion must be four packed doubles");

// Hamilton product a*b, normalised: the right-hand factor acts first, as with
// matrices.
hxQuaternion operator*(const hxQuaternion& a, const hxQuaternion& b);

// Writes {x, y, z, w} with the stream's number formatting.
std::ostream& operator<<(std::ostream& out, const hxQuaternion& q);
// Interactive: prompts for each value on standard output.
std::istream& operator>>(std::istream& in, hxQuaternion& q);

// ---------------------------------------------------------------------------
// Inline definitions: these run per frame.

inline hxQuaternion& hxQuaternion::normalize()
{
    // The squares of components beyond about 1e154 would overflow: the
    // length is taken of the quaternion divided by its largest component,
    // a length from 1 to 2.
    const double largest = std::fmax(std::fmax(std::fabs(x), std::fabs(y)), std::fmax(std::fabs(z), std::fabs(w)));
    if (largest == 0.0)
        return *this = hxQuaternion();
    x /= largest;
    y /= largest;
    z /= largest;
    w /= largest;
    const double scaledLength = std::sqrt(x * x + y * y + z * z + w * w);
    if (largest * scaledLength < hxTolerance)
        return *this = hxQuaternion();
    x /= scaledLength;
    y /= scaledLength;
    z /= scaledLength;
    w /= scaledLength;
    return *this;
}

inline hxQuaternion operator*(const hxQuaternion& a, const hxQuaternion& b)
{
    hxQuaternion product(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                         a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                         a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                         a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
    product.normalize();
    return product;
}

inline hxQuaternion& hxQuaternion::operator*=(const hxQuaternion& b)
{
    return *this = *this * b;
}

inline hxMatrix& hxQuaternion::toMatrix(hxMatrix& out) const
{
    out(0, 0) = 1.0 - 2.0 * (y * y + z * z);
    out(0, 1) = 2.0 * (x * y - z * w);
    out(0, 2) = 2.0 * (x * z + y * w);
    out(0, 3) = 0.0;
    out(1, 0) = 2.0 * (x * y + z * w);
    out(1, 1) = 1.0 - 2.0 * (x * x + z * z);
    out(1, 2) = 2.0 * (y * z - x * w);
    out(1, 3) = 0.0;
    out(2, 0) = 2.0 * (x * z - y * w);
    out(2, 1) = 2.0 * (y * z + x * w);
    out(2, 2) = 1.0 - 2.0 * (x * x + y * y);
    out(2, 3) = 0.0;
    out(3, 0) = 0.0;
    out(3, 1) = 0.0;
    out(3, 2) = 0.0;
    out(3, 3) = 1.0;
    return out;
}

#endif // HXQUATERNION_H
