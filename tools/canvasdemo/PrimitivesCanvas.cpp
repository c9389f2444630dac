/*
 * Shows one of each drawable in two rows of three and repaints the canvas whenever any of them, or
 * the origin coordinate system, emits glChanged. The slots pass display settings to every entry of
 * drawables, so that list must hold each drawable member for none to be missed. glDrawScene gives
 * each drawable its own translation, starting from the scene's matrix every time.
 */
#include "PrimitivesCanvas.h"

#include <GL/gl.h>

PrimitivesCanvas::PrimitivesCanvas(QWidget* parent)
  : hxGLCanvas(parent, 1.0),
    triad(30.0, 1.0, true, 1.5),
    sphere(25.0, 32, 16),
    cylinder(18.0, 18.0, 50.0, 32, 1),
    cone(25.0, 0.0, 50.0, 32, 1),
    box(50.0, 30.0, 40.0),
    roundedBox(50.0, 16.0, 40.0, 32, 16),
    drawables({&triad, &sphere, &cylinder, &cone, &box, &roundedBox})
{
  // QOverload picks the update that takes no arguments, since QWidget::update is overloaded.
  for (hxDLObject* drawable : drawables)
    connect(drawable, &hxDLObject::glChanged, this, QOverload<>::of(&QWidget::update));
  getOriginCS().setAxesLength(20.0);
  connect(&getOriginCS(), &hxDLObject::glChanged, this, QOverload<>::of(&QWidget::update));

  hxMatrix tilt, turn;
  // Tilted 25° about x, then turned -30° about y, and seen from 420 units away.
  setViewOrientation(tilt.rotationX(25.0) * turn.rotationY(-30.0));
  setViewPosition(0.0, 0.0, -420.0);
}

QSize PrimitivesCanvas::sizeHint() const
{
  return QSize(800, 600);
}

void PrimitivesCanvas::setWireframe(bool flag)
{
  for (hxDLObject* drawable : drawables)
    drawable->setWireframeFlag(flag);
}

void PrimitivesCanvas::setUseDisplayLists(bool flag)
{
  for (hxDLObject* drawable : drawables)
    drawable->setUseDLFlag(flag);
}

void PrimitivesCanvas::setShowDottedLines(bool flag)
{
  triad.setShowDottedLinesFlag(flag);
  getOriginCS().setShowDottedLinesFlag(flag);
}

void PrimitivesCanvas::glDrawScene()
{
  // Two rows of three, 90 units apart.
  const auto at = [](double x, double y) {
    // Pops the previous drawable's transform and pushes a fresh copy of the scene's matrix, so
    // offsets never add up; this relies on the push before the first call and the pop at the end.
    glPopMatrix();
    glPushMatrix();
    glTranslated(x, y, 0.0);
  };
  glPushMatrix();

  at(-90.0, 55.0);
  triad.draw();

  at(0.0, 55.0);
  glColor3d(0.85, 0.35, 0.25);
  sphere.draw();

  at(90.0, 55.0);
  // Turned -90° about x, so the drawable's z axis points along the view's y axis; the translation
  // that follows moves it along that turned axis.
  glRotated(-90.0, 1.0, 0.0, 0.0);
  glTranslated(0.0, 0.0, -25.0);
  glColor3d(0.3, 0.7, 0.35);
  cylinder.draw();

  at(-90.0, -55.0);
  glRotated(-90.0, 1.0, 0.0, 0.0);
  glTranslated(0.0, 0.0, -25.0);
  glColor3d(0.9, 0.75, 0.2);
  cone.draw();

  at(0.0, -55.0);
  glColor3d(0.3, 0.5, 0.9);
  box.draw();

  at(90.0, -55.0);
  glColor3d(0.75, 0.4, 0.85);
  roundedBox.draw();

  glPopMatrix();
}
