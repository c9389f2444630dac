#include "clxContact.h"

#include <cmath>
#include <initializer_list>

namespace {

constexpr int cells = clxContact::gridCells;

double enlargedRadius(double tipRadius, double tolerance)
{
    const double radius = tipRadius + tolerance;
    return radius < 0.0 ? 0.0 : radius;
}

bool isFinite(const hxVector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool isFiniteTip(const hxVector& tip, double tipRadius, double tolerance)
{
    return isFinite(tip) && std::isfinite(tipRadius) && std::isfinite(tolerance);
}

float clampedRatio(double ratio)
{
    const float value = float(ratio);
    if (value > 1.0f)
        return 1.0f;
    return value > 0.0f ? value : 0.0f;
}

// Squared distance from e to every cell of one axis of the grid. The values
// fall towards the cells around e and rise after them; returns the first
// index of the lowest value.
int axisDistances(double low, double cellSize, double e, double distances[cells])
{
    int bottom = 0;
    for (int c = 0; c < cells; ++c) {
        const double from = low + c * cellSize;
        const double to = low + (c + 1) * cellSize;
        const double gap = e < from ? from - e : (e > to ? e - to : 0.0);
        distances[c] = gap * gap;
        if (distances[c] < distances[bottom])
            bottom = c;
    }
    return bottom;
}

// One axis of the grid with the squared distances of its cells.
struct Axis
{
    double distance[cells];
    int bottom;
    double highest;

    Axis(double low, double high, double e)
        : bottom(axisDistances(low, (high - low) / cells, e, distance)),
          highest(std::fmax(distance[0], distance[cells - 1]))
    {
    }
};

// Covered cells of one x slice of the grid, whose cells lie xDistance away
// along x. A cell counts when (xDistance + y distance) + z distance stays
// below r2. Rounding is monotonic, so that sum can only grow away from the
// bottom of each axis: the covered cells of a column form one run around
// z.bottom, and the runs shrink as the column moves away from y.bottom. The
// run ends therefore only move inwards, and each end is decided by the sum
// itself, so no cell is counted differently from a cell-by-cell visit.
int sliceCount(double xDistance, const Axis& y, const Axis& z, double r2)
{
    if ((xDistance + y.highest) + z.highest < r2)
        return cells * cells;

    int count = 0;
    int bottomFirst = 0;
    int bottomLast = cells - 1;
    for (int direction : {1, -1}) {
        int first = bottomFirst;
        int last = bottomLast;
        for (int j = direction > 0 ? y.bottom : y.bottom - 1; j >= 0 && j < cells; j += direction) {
            const double s = xDistance + y.distance[j];
            if (!(s + z.distance[z.bottom] < r2))
                break;
            while (!(s + z.distance[first] < r2))
                ++first;
            while (!(s + z.distance[last] < r2))
                --last;
            count += last - first + 1;
            if (j == y.bottom) {
                bottomFirst = first;
                bottomLast = last;
            }
        }
    }
    return count;
}

template <typename Touches>
int pick(const clxTipSpheres& tips, Touches touches)
{
    if (tips.count < 2 || !touches(0))
        return -1;
    for (int finger = 1; finger < tips.count; ++finger)
        if (touches(finger))
            return finger;
    return -1;
}

} // namespace

double clxContact::getIntersectionVolume(const hxVector& boxMin, const hxVector& boxMax,
                                         const hxVector& centre, double radius)
{
    // A centre that is not a number lies outside no cell, and an infinite
    // radius covers every cell of any box: neither is a contact.
    if (!isFinite(boxMin) || !isFinite(boxMax) || !(boxMin <= boxMax) || !isFinite(centre)
        || !std::isfinite(radius))
        return 0.0;
    const hxVector extent = boxMax - boxMin;
    if (!isFinite(extent))
        return 0.0;
    const hxVector cellSize = extent / double(cells);
    if (cellSize.x == 0.0 || cellSize.y == 0.0 || cellSize.z == 0.0)
        return 0.0;

    const double r2 = radius * radius;
    const Axis x(boxMin.x, boxMax.x, centre.x);
    const Axis y(boxMin.y, boxMax.y, centre.y);
    const Axis z(boxMin.z, boxMax.z, centre.z);

    int count = 0;
    for (int direction : {1, -1}) {
        for (int i = direction > 0 ? x.bottom : x.bottom - 1; i >= 0 && i < cells; i += direction) {
            if (!((x.distance[i] + y.distance[y.bottom]) + z.distance[z.bottom] < r2))
                break;
            count += sliceCount(x.distance[i], y, z, r2);
        }
    }
    return count * cellSize.x * cellSize.y * cellSize.z;
}

double clxContact::getBallVolume(double radius)
{
    return 4.1887902047863905 * radius * radius * radius;
}

float clxContact::getQuantizedPenetration(float penetration)
{
    if (!(penetration >= 0.0f && penetration <= 1.0f))
        return -1.0f;
    // The hundredths are counted on the single-precision product, and the
    // level is the float nearest to that many hundredths, so equal levels
    // compare equal however they were reached.
    const float hundredths = penetration * 100.0f;
    return float(std::lround(hundredths)) / 100.0f;
}

float clxContact::getSpherePenetration(const hxVector& tip, double tipRadius, double tolerance,
                                       double sphereRadius)
{
    if (!isFiniteTip(tip, tipRadius, tolerance))
        return 0.0f;
    const double a = enlargedRadius(tipRadius, tolerance);
    const double depth = std::sqrt(hxVector::dotProduct(tip, tip)) - (sphereRadius + a);
    if (!(depth < 0.0))
        return 0.0f;
    // A point tip (a = 0) inside the sphere divides by zero: +inf, i.e. 1.
    return clampedRatio(depth / (-2.0 * a));
}

float clxContact::getBoxPenetration(const hxVector& tip, double tipRadius, double tolerance,
                                    double width, double height, double length)
{
    if (!isFiniteTip(tip, tipRadius, tolerance))
        return 0.0f;
    const double a = enlargedRadius(tipRadius, tolerance);
    const hxVector half(width / 2.0, height / 2.0, length / 2.0);
    const double volume = getIntersectionVolume(-half, half, tip, a);
    if (!(volume > 0.0))
        return 0.0f;
    return clampedRatio(volume / getBallVolume(a));
}

void clxContact::getSphereStrengths(const clxTipSpheres& tips, double tolerance, double sphereRadius,
                                    float strengths[clxMaxFingers])
{
    for (int finger = 0; finger < clxMaxFingers; ++finger)
        strengths[finger] = finger < tips.count
            ? getQuantizedPenetration(
                  getSpherePenetration(tips.centre[finger], tips.radius[finger], tolerance, sphereRadius))
            : 0.0f;
}

void clxContact::getBoxStrengths(const clxTipSpheres& tips, double tolerance, double width, double height,
                                 double length, float strengths[clxMaxFingers])
{
    for (int finger = 0; finger < clxMaxFingers; ++finger)
        strengths[finger] = finger < tips.count
            ? getQuantizedPenetration(getBoxPenetration(tips.centre[finger], tips.radius[finger], tolerance,
                                                        width, height, length))
            : 0.0f;
}

bool clxContact::touchesSphere(const hxVector& tip, double tipRadius, double tolerance, double sphereRadius)
{
    if (!isFiniteTip(tip, tipRadius, tolerance))
        return false;
    const double reach = enlargedRadius(tipRadius, tolerance) + sphereRadius;
    return reach * reach >= hxVector::dotProduct(tip, tip);
}

bool clxContact::touchesBox(const hxVector& tip, double tipRadius, double tolerance, double width,
                            double height, double length)
{
    if (!isFiniteTip(tip, tipRadius, tolerance))
        return false;
    const double a = enlargedRadius(tipRadius, tolerance);
    return std::fabs(tip.x) <= width / 2.0 + a && std::fabs(tip.y) <= height / 2.0 + a
        && std::fabs(tip.z) <= length / 2.0 + a;
}

int clxContact::pickSphere(const clxTipSpheres& tips, double tolerance, double sphereRadius)
{
    return pick(tips, [&](int finger) {
        return touchesSphere(tips.centre[finger], tips.radius[finger], tolerance, sphereRadius);
    });
}

int clxContact::pickBox(const clxTipSpheres& tips, double tolerance, double width, double height, double length)
{
    return pick(tips, [&](int finger) {
        return touchesBox(tips.centre[finger], tips.radius[finger], tolerance, width, height, length);
    });
}
