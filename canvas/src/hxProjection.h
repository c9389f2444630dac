#ifndef HXPROJECTION_H
#define HXPROJECTION_H

#include "hxMatrix.h"
#include "hxVector.h"

// How large a part of the scene appears in the view: the map from a model
// frame to eye coordinates with the perspective's pixels per unit at unit
// distance. Drawables choose their level of detail from it, computed from
// the view's own matrices, so that drawing never reads GL state back.
//
// A projection made without a view counts everything as close: drawables
// given it draw at their finest.
class hxProjection
{
public:
    hxProjection();
    hxProjection(const hxMatrix& modelToEye, double pixelsPerUnit);

    // The projection of a frame given in this one's model coordinates. The
    // frames of the scene are rigid; a scaling is not accounted for.
    hxProjection transformed(const hxMatrix& frame) const;
    hxProjection translated(const hxVector& offset) const;

    // Radius in pixels of the outline of a sphere with the given centre (in
    // model coordinates) and radius; infinite for a sphere that reaches the
    // eye or lies behind it.
    double pixelRadius(const hxVector& centre, double radius) const;

private:
    hxMatrix modelToEye;
    double pixelsPerUnit;
};

#endif
