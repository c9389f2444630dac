#include "hxTessellation.h"

#include <cmath>

int hxTessellation::slicesFor(double pixelRadius)
{
    if (!(pixelRadius < maximumSlices * maximumSlices))
        return maximumSlices;
    // The fewest slices n with r (1 - cos(pi / n)) <= 1/2; an outline of
    // half a pixel or less needs none to speak of.
    if (pixelRadius <= outlineTolerance)
        return minimumSlices;
    const double needed = M_PI / std::acos(1.0 - outlineTolerance / pixelRadius);
    const int slices = step * static_cast<int>(std::ceil(needed / step - 1e-9));
    return slices < minimumSlices ? minimumSlices : (slices > maximumSlices ? maximumSlices : slices);
}

int hxTessellation::adapt(int currentSlices, double pixelRadius)
{
    const int needed = slicesFor(pixelRadius);
    if (needed >= currentSlices)
        return needed;
    const int coarser = slicesFor(pixelRadius * shrinkMargin);
    return coarser < currentSlices ? coarser : currentSlices;
}
