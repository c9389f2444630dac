#include "hxSphere.h"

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

void hxSphere::glDraw()
{
  glEnable(GL_LIGHTING);
  gluSphere(quadric(), radius, slices, stacks);
}
