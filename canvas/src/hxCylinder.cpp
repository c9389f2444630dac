/*
 * Draws a lit GLU tube whose five parameters pass through the base class's change rule, so each
 * real change recompiles the cached list. fitToView picks the slice count from the larger
 * on-screen radius of the two ends.
 */
#include "hxCylinder.h"

#include "hxProjection.h"
#include "hxTessellation.h"

#include <algorithm>

#include <GL/gl.h>
#include <GL/glu.h>

hxCylinder::hxCylinder(double baseRadius, double topRadius, double length, int slices, int stacks)
  : baseRadius(baseRadius),
    topRadius(topRadius),
    length(length),
    slices(slices),
    stacks(stacks)
{
}

void hxCylinder::setBaseRadius(double value)
{
  setParameter(baseRadius, value, &hxCylinder::baseRadiusChanged);
}

void hxCylinder::setTopRadius(double value)
{
  setParameter(topRadius, value, &hxCylinder::topRadiusChanged);
}

void hxCylinder::setLength(double value)
{
  setParameter(length, value, &hxCylinder::lengthChanged);
}

void hxCylinder::setSlices(int value)
{
  setParameter(slices, value, &hxCylinder::slicesChanged);
}

void hxCylinder::setStacks(int value)
{
  setParameter(stacks, value, &hxCylinder::stacksChanged);
}

void hxCylinder::fitToView(const hxProjection& view)
{
  // The base end lies at z = 0 and the top at z = length, so each radius is measured at its own
  // end and the wider projected one decides.
  const double pixelRadius = std::max(view.pixelRadius(hxVector(0.0, 0.0, 0.0), baseRadius),
                                      view.pixelRadius(hxVector(0.0, 0.0, length), topRadius));
  setSlices(hxTessellation::adapt(slices, pixelRadius));
}

void hxCylinder::glDraw()
{
  glEnable(GL_LIGHTING);
  gluCylinder(quadric(), baseRadius, topRadius, length, slices, stacks);
}
