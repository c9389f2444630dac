/*
 * Draws a box centred on the local origin as six lit quads with per-face normals and texture
 * coordinates. Each size setter goes through the base class's change rule, so a real change marks
 * the cached list for recompiling. setSize stores all three sizes before announcing the new
 * drawing once.
 */
#include "hxBox.h"

#include <GL/gl.h>

hxBox::hxBox(double width, double height, double length)
  : width(width),
    height(height),
    length(length)
{
}

void hxBox::setWidth(double value)
{
  setParameter(width, value, &hxBox::widthChanged);
}

void hxBox::setHeight(double value)
{
  setParameter(height, value, &hxBox::heightChanged);
}

void hxBox::setLength(double value)
{
  setParameter(length, value, &hxBox::lengthChanged);
}

void hxBox::setSize(double newWidth, double newHeight, double newLength)
{
  // The |= keeps all three stores running after the first change, so each changed size emits its
  // own signal and the drawing is announced once.
  bool sizeChanged = storeParameter(width, newWidth, &hxBox::widthChanged);
  sizeChanged |= storeParameter(height, newHeight, &hxBox::heightChanged);
  sizeChanged |= storeParameter(length, newLength, &hxBox::lengthChanged);
  if (sizeChanged)
    announceNewDrawing();
}

void hxBox::glDraw()
{
  // Half sizes, because the box spans -w to w: a width of 4 puts the x faces at -2 and 2.
  const GLfloat w = GLfloat(width / 2.0);
  const GLfloat h = GLfloat(height / 2.0);
  const GLfloat l = GLfloat(length / 2.0);

  // Each face is counter-clockwise seen from outside.
  struct Corner
  {
    GLfloat s, t, x, y, z;
  };
  struct Face
  {
    GLfloat nx, ny, nz;
    Corner corners[4];
  };
  const Face faces[6] = {
    // front
    {0, 0, 1, {{0, 0, -w, -h, l}, {1, 0, w, -h, l}, {1, 1, w, h, l}, {0, 1, -w, h, l}}},
    // back
    {0, 0, -1, {{1, 0, -w, -h, -l}, {1, 1, -w, h, -l}, {0, 1, w, h, -l}, {0, 0, w, -h, -l}}},
    // top
    {0, 1, 0, {{0, 1, -w, h, -l}, {0, 0, -w, h, l}, {1, 0, w, h, l}, {1, 1, w, h, -l}}},
    // bottom
    {0, -1, 0, {{1, 1, -w, -h, -l}, {0, 1, w, -h, -l}, {0, 0, w, -h, l}, {1, 0, -w, -h, l}}},
    // right
    {1, 0, 0, {{1, 0, w, -h, -l}, {1, 1, w, h, -l}, {0, 1, w, h, l}, {0, 0, w, -h, l}}},
    // left
    {-1, 0, 0, {{0, 0, -w, -h, -l}, {1, 0, -w, -h, l}, {1, 1, -w, h, l}, {0, 1, -w, h, -l}}},
  };

  glEnable(GL_LIGHTING);
  glBegin(GL_QUADS);
  for (const Face& face : faces) {
    // One normal per face, set before its four corners, is taken by all of them.
    glNormal3f(face.nx, face.ny, face.nz);
    for (const Corner& corner : face.corners) {
      glTexCoord2f(corner.s, corner.t);
      glVertex3f(corner.x, corner.y, corner.z);
    }
  }
  glEnd();
}
