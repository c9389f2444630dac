/*
 * Draws a lit slab with rounded sides in immediate mode: two flat quads, four tubes along the
 * sides and four corner spheres, each trimmed by clip planes to the part outside the flat
 * rectangle. The single setters store one parameter and announce a new drawing; setSize stores all
 * three first and announces once.
 */
#include "hxRoundedBox.h"

#include <GL/gl.h>
#include <GL/glu.h>

hxRoundedBox::hxRoundedBox(double width, double height, double length, int slices, int stacks)
  : width(width),
    height(height),
    length(length),
    slices(slices),
    stacks(stacks)
{
}

void hxRoundedBox::setWidth(double value)
{
  setParameter(width, value, &hxRoundedBox::widthChanged);
}

void hxRoundedBox::setHeight(double value)
{
  setParameter(height, value, &hxRoundedBox::heightChanged);
}

void hxRoundedBox::setLength(double value)
{
  setParameter(length, value, &hxRoundedBox::lengthChanged);
}

void hxRoundedBox::setSize(double newWidth, double newHeight, double newLength)
{
  // storeParameter emits the parameter's own signal and reports a change; the drawing is announced
  // once after all three, so changing width and length gives widthChanged, lengthChanged, then one
  // glChanged and changed.
  bool sizeChanged = storeParameter(width, newWidth, &hxRoundedBox::widthChanged);
  sizeChanged |= storeParameter(height, newHeight, &hxRoundedBox::heightChanged);
  sizeChanged |= storeParameter(length, newLength, &hxRoundedBox::lengthChanged);
  if (sizeChanged)
    announceNewDrawing();
}

void hxRoundedBox::setSlices(int value)
{
  setParameter(slices, value, &hxRoundedBox::slicesChanged);
}

void hxRoundedBox::setStacks(int value)
{
  setParameter(stacks, value, &hxRoundedBox::stacksChanged);
}

void hxRoundedBox::glDraw()
{
  const double w = width / 2.0;
  const double h = height / 2.0;
  const double l = length / 2.0;

  glEnable(GL_LIGHTING);
  glBegin(GL_QUADS);
  // The flat faces at y = ±h span only the inner width by length; the rounded sides add h all
  // round.
  glNormal3d(0.0, 1.0, 0.0);
  glVertex3d(-w, h, -l);
  glVertex3d(-w, h, l);
  glVertex3d(w, h, l);
  glVertex3d(w, h, -l);
  glNormal3d(0.0, -1.0, 0.0);
  glVertex3d(-w, -h, -l);
  glVertex3d(w, -h, -l);
  glVertex3d(w, -h, l);
  glVertex3d(-w, -h, l);
  glEnd();

  // Each plane keeps the half-space outside one side of the flat rectangle;
  // they trim the side tubes to half tubes and the corner spheres to
  // quarter spheres.
  const GLdouble keepLeft[4] = {-1.0, 0.0, 0.0, -w};
  const GLdouble keepRight[4] = {1.0, 0.0, 0.0, -w};
  const GLdouble keepBack[4] = {0.0, 0.0, -1.0, -l};
  const GLdouble keepFront[4] = {0.0, 0.0, 1.0, -l};
  // The planes are given before any translation, so they stay fixed in the box's frame while the
  // walk below moves the modelview; e.g. keepLeft keeps -x - w >= 0, that is x <= -w.
  glClipPlane(GL_CLIP_PLANE0, keepLeft);
  glClipPlane(GL_CLIP_PLANE1, keepRight);
  glClipPlane(GL_CLIP_PLANE2, keepBack);
  glClipPlane(GL_CLIP_PLANE3, keepFront);

  GLUquadric* quadric = this->quadric();
  glPushMatrix();
  // The walk starts at the back-left corner (-w, 0, -l) and visits (w, 0, -l), (w, 0, l) and (-w,
  // 0, l); at each corner a tube is drawn along one side with one plane enabled, and the sphere
  // there with a second plane, the first being disabled right after so the next tube has just one.
  glTranslated(-w, 0.0, -l);

  // The walk turns a quarter at every corner, so the local z axis always
  // runs along the next side.
  const auto nextCorner = [](double side) {
    glTranslated(side, 0.0, 0.0);
    glRotated(-90.0, 0.0, 1.0, 0.0);
  };

  // Left side from z = -l to l clipped to x <= -w; then the back-left corner clipped also to z <=
  // -l.
  glEnable(GL_CLIP_PLANE0);
  gluCylinder(quadric, h, h, 2.0 * l, slices, 1);
  glEnable(GL_CLIP_PLANE2);
  gluSphere(quadric, h, slices, stacks);
  glDisable(GL_CLIP_PLANE0);

  nextCorner(2.0 * w);
  gluCylinder(quadric, h, h, 2.0 * w, slices, 1);
  glEnable(GL_CLIP_PLANE1);
  gluSphere(quadric, h, slices, stacks);
  glDisable(GL_CLIP_PLANE2);

  nextCorner(2.0 * l);
  gluCylinder(quadric, h, h, 2.0 * l, slices, 1);
  glEnable(GL_CLIP_PLANE3);
  gluSphere(quadric, h, slices, stacks);
  glDisable(GL_CLIP_PLANE1);

  nextCorner(2.0 * w);
  gluCylinder(quadric, h, h, 2.0 * w, slices, 1);
  glEnable(GL_CLIP_PLANE0);
  gluSphere(quadric, h, slices, stacks);
  glDisable(GL_CLIP_PLANE3);
  // Every clip plane ends disabled, so later drawing is not trimmed.
  glDisable(GL_CLIP_PLANE0);

  glPopMatrix();
}
