#include "hxCylinder.h"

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

void hxCylinder::glDraw()
{
  glEnable(GL_LIGHTING);
  gluCylinder(quadric(), baseRadius, topRadius, length, slices, stacks);
}
