#ifndef CLXCELLBYCELLVOLUME_H
#define CLXCELLBYCELLVOLUME_H

#include "hxVector.h"

// The intersection volume of a box and a sphere counted the slow way, by
// visiting all 50 x 50 x 50 cells of the grid: the yardstick for the
// column-wise count of clxContact::getIntersectionVolume.
inline double cellByCellVolume(const hxVector& boxMin, const hxVector& boxMax, const hxVector& centre,
                               double radius)
{
    const int n = 50;
    const double dx = (boxMax.x - boxMin.x) / n;
    const double dy = (boxMax.y - boxMin.y) / n;
    const double dz = (boxMax.z - boxMin.z) / n;
    const auto squaredGap = [](double e, double from, double to) {
        if (e < from)
            return (e - from) * (e - from);
        if (e > to)
            return (e - to) * (e - to);
        return 0.0;
    };

    long count = 0;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            for (int k = 0; k < n; ++k) {
                double distance = 0.0;
                distance += squaredGap(centre.x, boxMin.x + i * dx, boxMin.x + (i + 1) * dx);
                distance += squaredGap(centre.y, boxMin.y + j * dy, boxMin.y + (j + 1) * dy);
                distance += squaredGap(centre.z, boxMin.z + k * dz, boxMin.z + (k + 1) * dz);
                if (radius * radius - distance > 0.0)
                    ++count;
            }
        }
    }
    return count * dx * dy * dz;
}

#endif // CLXCELLBYCELLVOLUME_H
