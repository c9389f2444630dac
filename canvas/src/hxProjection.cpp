#include "hxProjection.h"

#include <cmath>
#include <limits>

hxProjection::hxProjection()
    : modelToEye(hxMatrix::getIdentityMatrix()),
      pixelsPerUnit(std::numeric_limits<double>::infinity())
{
}

hxProjection::hxProjection(const hxMatrix& modelToEye, double pixelsPerUnit)
    : modelToEye(modelToEye),
      pixelsPerUnit(pixelsPerUnit)
{
}

hxProjection hxProjection::transformed(const hxMatrix& frame) const
{
    return hxProjection(modelToEye * frame, pixelsPerUnit);
}

hxProjection hxProjection::translated(const hxVector& offset) const
{
    return transformed(hxMatrix().translation(offset));
}

double hxProjection::pixelRadius(const hxVector& centre, double radius) const
{
    // The outline of a sphere at distance d subtends the half angle
    // asin(r / d); its tangent r / sqrt(d^2 - r^2) times the pixels per unit
    // at unit distance is the radius on the screen.
    const double distance = -(modelToEye * centre).z;
    const double r = std::fabs(radius);
    if (r == 0.0)
        return 0.0;
    if (distance <= r)
        return std::numeric_limits<double>::infinity();
    return pixelsPerUnit * r / std::sqrt(distance * distance - r * r);
}
