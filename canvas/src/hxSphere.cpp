/*
 * A lit GLU sphere whose slices and stacks can follow its size on the screen through fitToView.
 */
#include "hxSphere.h"

#include "hxProjection.h"
#include "hxTessellation.h"

#include <GL/gl.h>
#include <GL/glu.h>

hxSphere::hxSphere(double radius, int slices, int stacks)
  : radius(radius),
    slices(slices),
    stacks(stacks)
{
}

void hxSphere::setRadius(double value)
{
  setParameter(radius, value, &hxSphere::radiusChanged);
}

void hxSphere::setSlices(int value)
{
  setParameter(slices, value, &hxSphere::slicesChanged);
}

void hxSphere::setStacks(int value)
{
  setParameter(stacks, value, &hxSphere::stacksChanged);
}

void hxSphere::fitToView(const hxProjection& view)
{
  // The outline is measured at the local origin; e.g. at 20 pixels radius it needs 16 slices, so 8
  // stacks.
  const int level = hxTessellation::adapt(slices, view.pixelRadius(hxVector(0.0, 0.0, 0.0), radius));
  setSlices(level);
  setStacks(level / 2);
}

void hxSphere::glDraw()
{
  glEnable(GL_LIGHTING);
  gluSphere(quadric(), radius, slices, stacks);
}
