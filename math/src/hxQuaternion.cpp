#include "hxQuaternion.h"

#include <iostream>

hxQuaternion& hxQuaternion::fromAxis(double degrees, hxVector axis)
{
    axis.normalize();
    const double h = degrees * hxDegToRad * 0.5;
    const double s = std::sin(h);
    x = axis.x * s;
    y = axis.y * s;
    z = axis.z * s;
    w = std::cos(h);
    return normalize();
}

hxQuaternion& hxQuaternion::fromMatrix(const hxMatrix& m)
{
    // Four times the squares of w, x, y and z. Each component is extracted
    // from the largest of them: dividing by a small one (w near a half turn,
    // where the trace of a rounded matrix is mere noise) would turn rounding
    // errors into a wrong axis.
    const double tw = m(0, 0) + m(1, 1) + m(2, 2) + 1.0;
    const double tx = 1.0 + m(0, 0) - m(1, 1) - m(2, 2);
    const double ty = 1.0 - m(0, 0) + m(1, 1) - m(2, 2);
    const double tz = 1.0 - m(0, 0) - m(1, 1) + m(2, 2);

    if (tw > 0.0 && tw >= tx && tw >= ty && tw >= tz) {
        const double r = std::sqrt(tw);
        const double k = 0.5 / r;
        w = r * 0.5;
        x = (m(2, 1) - m(1, 2)) * k;
        y = (m(0, 2) - m(2, 0)) * k;
        z = (m(1, 0) - m(0, 1)) * k;
        return *this;
    }

    if (tx >= ty && tx >= tz) {
        const double r = std::sqrt(tx);
        const double k = 0.5 / r;
        x = r * 0.5;
        y = (m(0, 1) + m(1, 0)) * k;
        z = (m(0, 2) + m(2, 0)) * k;
        w = (m(2, 1) - m(1, 2)) * k;
    } else if (ty >= tz) {
        const double r = std::sqrt(ty);
        const double k = 0.5 / r;
        x = (m(0, 1) + m(1, 0)) * k;
        y = r * 0.5;
        z = (m(1, 2) + m(2, 1)) * k;
        w = (m(0, 2) - m(2, 0)) * k;
    } else {
        const double r = std::sqrt(tz);
        const double k = 0.5 / r;
        x = (m(0, 2) + m(2, 0)) * k;
        y = (m(1, 2) + m(2, 1)) * k;
        z = r * 0.5;
        w = (m(1, 0) - m(0, 1)) * k;
    }
    // Same sign convention as the branch above, and unit length even when
    // the matrix came from single-precision data.
    if (w < 0.0) {
        x = -x;
        y = -y;
        z = -z;
        w = -w;
    }
    return normalize();
}

hxQuaternion& hxQuaternion::slerp(const hxQuaternion& a, const hxQuaternion& b, double t)
{
    const double c = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // Copies, so that this quaternion may be a or b itself.
    hxQuaternion from = a;
    hxQuaternion to = b;
    double s0;
    double s1;

    if (1.0 + c < hxTolerance) {
        // Opposite quaternions span no plane of their own, and for nearly
        // opposite ones (b = -a up to rounding) the plane through a + b is
        // noise: the general weights would blow that noise up to a wrong or
        // zero result. The path is instead the half circle a -> p -> b
        // through p, perpendicular to a. Each half is measured from its own
        // end, so t = 0 and t = 1 give a and b exactly.
        const bool firstHalf = t <= 0.5;
        const double angle = hxPi * (firstHalf ? t : 1.0 - t);
        if (!firstHalf)
            from = b;
        to = hxQuaternion(-a.y, a.x, -a.w, a.z);
        s0 = std::cos(angle);
        s1 = std::sin(angle);
    } else if (1.0 - c > 0.0) {
        const double omega = std::acos(c);
        const double sinOmega = std::sin(omega);
        s0 = std::sin((1.0 - t) * omega) / sinOmega;
        s1 = std::sin(t * omega) / sinOmega;
    } else {
        // Equal quaternions (or a cosine just above 1 from rounding).
        s0 = 1.0 - t;
        s1 = t;
    }

    x = s0 * from.x + s1 * to.x;
    y = s0 * from.y + s1 * to.y;
    z = s0 * from.z + s1 * to.z;
    w = s0 * from.w + s1 * to.w;
    return *this;
}

std::ostream& operator<<(std::ostream& out, const hxQuaternion& q)
{
    return out << '{' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << '}';
}

std::istream& operator>>(std::istream& in, hxQuaternion& q)
{
    std::cout << "x : ";
    in >> q.x;
    std::cout << "\ny : ";
    in >> q.y;
    std::cout << "\nz : ";
    in >> q.z;
    std::cout << "\nw : ";
    in >> q.w;
    return in;
}
