#include "hxVector.h"

#include <algorithm>
#include <iostream>

hxVector hxVector::getSnappedToAxis() const
{
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    const double az = std::fabs(z);
    // Near-ties go to the later axis: an axis wins only when it is clearly
    // longer, by at least the tolerance.
    if (ax > ay && ax - ay >= hxTolerance && ax > az && ax - az >= hxTolerance)
        return hxVector(x > 0.0 ? 1.0 : -1.0, 0.0, 0.0);
    if (ay > az && ay - az >= hxTolerance)
        return hxVector(0.0, y > 0.0 ? 1.0 : -1.0, 0.0);
    return hxVector(0.0, 0.0, z > 0.0 ? 1.0 : -1.0);
}

void hxVector::setValuesFromSpherical(double a, double b, double r)
{
    const double ca = std::cos(a);
    x = r * ca * std::sin(b);
    y = r * std::sin(a);
    z = r * ca * std::cos(b);
}

double hxVector::getAngleR(const hxVector& a, const hxVector& b)
{
    const double c = dotProduct(a, b) / std::sqrt(dotProduct(a, a)) / std::sqrt(dotProduct(b, b));
    // Rounding can push the cosine of (anti)parallel vectors just past +-1;
    // clamping keeps their angle 0 or pi instead of not-a-number. A zero
    // vector still gives not-a-number, which the clamp passes through.
    return std::acos(std::clamp(c, -1.0, 1.0));
}

std::ostream& operator<<(std::ostream& out, const hxVector& v)
{
    return out << '{' << v.x << ',' << v.y << ',' << v.z << '}';
}

std::istream& operator>>(std::istream& in, hxVector& v)
{
    std::cout << "x : ";
    in >> v.x;
    std::cout << "\ny : ";
    in >> v.y;
    std::cout << "\nz : ";
    in >> v.z;
    return in;
}
