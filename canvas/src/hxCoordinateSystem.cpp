#include "hxCoordinateSystem.h"

#include <GL/gl.h>
#include <GL/glu.h>

hxCoordinateSystem::hxCoordinateSystem(double axesLength, double colorFactor,
                                       bool showDottedLinesFlag, double dottedLinesFactor)
  : axesLength(axesLength),
    colorFactor(colorFactor),
    showDottedLines(showDottedLinesFlag),
    dottedLinesFactor(dottedLinesFactor)
{
}

void hxCoordinateSystem::setAxesLength(double length)
{
  setParameter(axesLength, length, &hxCoordinateSystem::axesLengthChanged);
}

void hxCoordinateSystem::setColorFactor(double factor)
{
  setParameter(colorFactor, factor, &hxCoordinateSystem::colorFactorChanged);
}

void hxCoordinateSystem::setShowDottedLinesFlag(bool flag)
{
  setParameter(showDottedLines, flag, &hxCoordinateSystem::dottedLinesToggled);
}

void hxCoordinateSystem::setDottedLinesFactor(double factor)
{
  setParameter(dottedLinesFactor, factor, &hxCoordinateSystem::dottedLinesFactorChanged);
}

void hxCoordinateSystem::setDottedLinesAttributes(bool showDottedLinesFlag, double dottedLinesFactor)
{
  setShowDottedLinesFlag(showDottedLinesFlag);
  setDottedLinesFactor(dottedLinesFactor);
}

void hxCoordinateSystem::glDraw()
{
  const double length = axesLength;
  const double c = colorFactor;

  GLUquadric* quadric = this->quadric();
  glPushAttrib(GL_CURRENT_BIT | GL_LIGHTING_BIT | GL_ENABLE_BIT);
  glEnable(GL_LIGHTING);
  // The arrows are open tubes and cones: their inside shows too.
  glDisable(GL_CULL_FACE);

  // Every arrow is built along the local z axis and turned onto its axis.
  const auto arrow = [&](double angle, double ax, double ay, double az) {
    glPushMatrix();
    glRotated(angle, ax, ay, az);
    gluCylinder(quadric, length / 80.0, length / 80.0, length, 16, 1);
    glTranslated(0.0, 0.0, length);
    gluCylinder(quadric, length / 10.0, 0.0, length / 5.0, 16, 1);
    glPopMatrix();
  };
  glColor3d(c, 0.0, 0.0);
  arrow(90.0, 0.0, 1.0, 0.0);
  glColor3d(0.0, c, 0.0);
  arrow(-90.0, 1.0, 0.0, 0.0);
  glColor3d(0.0, 0.0, c);
  arrow(0.0, 0.0, 0.0, 1.0);

  if (showDottedLines) {
    const double d = length * dottedLinesFactor;
    glDisable(GL_LIGHTING);
    glLineWidth(1.0f);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, 0xf0f0);
    glBegin(GL_LINES);
    glColor3d(1.0, 0.0, 0.0);
    glVertex3d(-d, 0.0, 0.0);
    glVertex3d(d, 0.0, 0.0);
    glColor3d(0.0, 1.0, 0.0);
    glVertex3d(0.0, -d, 0.0);
    glVertex3d(0.0, d, 0.0);
    glColor3d(0.0, 0.0, 1.0);
    glVertex3d(0.0, 0.0, -d);
    glVertex3d(0.0, 0.0, d);
    glEnd();
    glDisable(GL_LINE_STIPPLE);
  }

  glPopAttrib();
}

void hxCoordinateSystem::draw()
{
  hxDLObject::draw();
  // The list pops the current colour back, but some GL implementations
  // (Mesa) leave the colour-tracked material at the last axis colour until
  // the current colour changes again, which the caller setting its own
  // colour once more does not do. Re-enabling colour tracking copies the
  // current colour in; this has to happen outside the list, where the
  // caller's state can be asked for.
  if (glIsEnabled(GL_COLOR_MATERIAL)) {
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_COLOR_MATERIAL);
  }
}
