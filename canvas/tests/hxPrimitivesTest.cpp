/*
 * Rendering tests for display-list drawables (box, rounded box, sphere, cylinder and the
 * coordinate triad) drawn on an hxTestCanvas. Counting wraps a drawable to count its
 * immediate-mode glDraw calls. This lets a test tell a draw that compiled a list from one that
 * only replayed it. One 300 x 300 canvas serves every test, and init clears its scene and resets
 * the view before each test. Each test then sets `scene` to a lambda and reads pixels through
 * pixel() or frame(), using toScreen to map model points to pixels. Tests about context lifetime
 * build their own canvases.
 */
#include "hxBox.h"
#include "hxCoordinateSystem.h"
#include "hxCylinder.h"
#include "hxRoundedBox.h"
#include "hxSphere.h"
#include "hxTestCanvas.h"

#include <QOpenGLContext>
#include <QSignalSpy>

#include <memory>

// A drawable that counts its immediate-mode drawings.
template <class Drawable>
class Counting : public Drawable
{
public:
  using Drawable::Drawable;
  // Counts each immediate-mode drawing, then draws as the wrapped type would.
  void glDraw() override
  {
    ++calls;
    Drawable::glDraw();
  }
  // Number of glDraw calls so far. It stays at 1 across frames while the compiled list is
  // replayed.
  int calls = 0;
};

// A colour is lit if any channel reaches the threshold. The default of 100 suits directly lit
// faces, and callers pass lower values where shading is dimmer.
static bool isLit(QRgb c, int threshold = 100)
{
  return qRed(c) >= threshold || qGreen(c) >= threshold || qBlue(c) >= threshold;
}

// The display-list names alive in the current context, among the first few
// hundred (enough for one test canvas).
static QVector<GLuint> listNames()
{
  QVector<GLuint> names;
  // glIsList needs the canvas context current, as each caller ensures with makeCurrent.
  for (GLuint name = 1; name < 500; ++name) {
    if (glIsList(name))
      names << name;
  }
  return names;
}

class hxPrimitivesTest : public QObject
{
  Q_OBJECT

private slots:
  void initTestCase();
  void init();

  void listIsCompiledOnceAndCalledAfterwards();
  void changedParameterRecompilesOnce();
  void immediateModeWithoutDisplayList();
  void noListFallsBackToImmediateMode();
  void listIsDeletedWithDrawable_data();
  void listIsDeletedWithDrawable();
  void listIsRebuiltInNewContext();
  void listSurvivesMoveToAnotherWindow();
  void boxCoversItsProjection_data();
  void boxCoversItsProjection();
  void boxFacesPointOutward_data();
  void boxFacesPointOutward();
  void boxTextureCoordinates_data();
  void boxTextureCoordinates();
  void roundedBoxExtent();
  void triadAxisColours_data();
  void triadAxisColours();
  void triadColourFactorScalesColours();
  void triadDottedLines();
  void sphereAndCylinderExtent_data();
  void sphereAndCylinderExtent();
  void wireframeDrawsOutlinesWithoutRecompiling();

private:
  // Shared by all tests; created once in initTestCase.
  std::unique_ptr<hxTestCanvas> canvas;
};

void hxPrimitivesTest::initTestCase()
{
  canvas = std::make_unique<hxTestCanvas>(1.0, QSize(300, 300));
  // A failed QVERIFY in initTestCase skips every test, since none can render without a shown
  // canvas.
  QVERIFY(canvas->showAndWait());
}

void hxPrimitivesTest::init()
{
  // The previous test's lambda captured locals that no longer exist, so it must not be drawn
  // again.
  canvas->scene = nullptr;
  canvas->setViewOrientation(hxMatrix::getIdentityMatrix());
  // The view sits 300 units from the centre along z, the distance most expectations below assume.
  canvas->setViewPosition(0.0, 0.0, -300.0);
  canvas->setViewCenter(0.0, 0.0, 0.0);
}

void hxPrimitivesTest::listIsCompiledOnceAndCalledAfterwards()
{
  Counting<hxBox> box(100.0, 50.0, 10.0);
  canvas->scene = [&] {
    glColor3d(1.0, 0.0, 0.0);
    box.draw();
  };
  const QPointF centre(150, 150);

  // The first draw compiles the list and shows the box at once.
  QVERIFY(isLit(canvas->pixel(centre)));
  // glDraw ran once, while the list was compiled.
  QCOMPARE(box.calls, 1);
  QVERIFY(isLit(canvas->pixel(centre)));
  QVERIFY(isLit(canvas->pixel(centre)));
  // Two more frames replayed the list without calling glDraw.
  QCOMPARE(box.calls, 1);
}

void hxPrimitivesTest::changedParameterRecompilesOnce()
{
  Counting<hxBox> box(100.0, 50.0, 10.0);
  canvas->scene = [&] {
    glColor3d(1.0, 0.0, 0.0);
    box.draw();
  };
  // A point on the front face (z = 5, half the depth of 10) at x = 40. This is inside the 100-wide
  // box, whose half width is 50.
  const QPointF inWideBox = canvas->toScreen(hxVector(40.0, 0.0, 5.0));
  QVERIFY(isLit(canvas->pixel(inWideBox)));

  // A change below the tolerance keeps the list.
  box.setWidth(100.0 + 5e-8);
  QVERIFY(isLit(canvas->pixel(inWideBox)));
  QCOMPARE(box.calls, 1);

  // Half width 20 now, so the point at x = 40 falls outside.
  box.setWidth(40.0);
  QVERIFY(isBlack(canvas->pixel(inWideBox)));
  // A real change compiles the list once more, and only once.
  QCOMPARE(box.calls, 2);
  QVERIFY(isBlack(canvas->pixel(inWideBox)));
  QCOMPARE(box.calls, 2);
}

void hxPrimitivesTest::immediateModeWithoutDisplayList()
{
  Counting<hxSphere> sphere(20.0, 16, 8);
  canvas->scene = [&] { sphere.draw(); };
  // This frame compiles the list and counts 1. With lists turned off, each of the two pixel reads
  // draws immediately, giving 3.
  canvas->frame();
  sphere.setUseDLFlag(false);
  QVERIFY(isLit(canvas->pixel(QPointF(150, 150))));
  QVERIFY(isLit(canvas->pixel(QPointF(150, 150))));
  QCOMPARE(sphere.calls, 3);
}

void hxPrimitivesTest::noListFallsBackToImmediateMode()
{
  Counting<hxSphere> sphere(20.0, 16, 8);
  // The spies check that failing to get a list name changes neither the GL state signal nor the
  // list flag's signal.
  QSignalSpy glChanged(&sphere, &hxDLObject::glChanged);
  QSignalSpy useDLToggled(&sphere, &hxDLObject::useDLToggled);

  // Without a current context no list name can be had.
  canvas->doneCurrent();
  QVERIFY(!QOpenGLContext::currentContext());
  sphere.draw();
  // With no context, draw() does no GL drawing at all, yet it turns lists off.
  QCOMPARE(sphere.calls, 0);
  QCOMPARE(sphere.getUseDLFlag(), false);
  QCOMPARE(glChanged.count(), 0);
  QCOMPARE(useDLToggled.count(), 0);

  canvas->scene = [&] { sphere.draw(); };
  QVERIFY(isLit(canvas->pixel(QPointF(150, 150))));
  QVERIFY(isLit(canvas->pixel(QPointF(150, 150))));
  // Lists stay off, so each frame draws in immediate mode: two frames, two calls.
  QCOMPARE(sphere.calls, 2);
}

void hxPrimitivesTest::listIsDeletedWithDrawable_data()
{
  QTest::addColumn<bool>("contextCurrent");
  QTest::newRow("canvas context current") << true;
  QTest::newRow("no context current") << false;
}

void hxPrimitivesTest::listIsDeletedWithDrawable()
{
  QFETCH(bool, contextCurrent);

  canvas->makeCurrent();
  // The names alive before the sphere exists, to compare against after it is destroyed.
  const QVector<GLuint> before = listNames();
  auto sphere = std::make_unique<hxSphere>(20.0, 16, 8);
  canvas->scene = [&] { sphere->draw(); };
  canvas->frame();
  canvas->scene = nullptr;
  canvas->makeCurrent();
  // The sphere added exactly one list.
  QCOMPARE(listNames().size(), before.size() + 1);

  // In one row the sphere is destroyed with no context current; its list must still be freed.
  if (!contextCurrent)
    canvas->doneCurrent();
  sphere.reset();
  // Destroying the sphere must leave the current-context state as it found it.
  QCOMPARE(QOpenGLContext::currentContext() != nullptr, contextCurrent);

  canvas->makeCurrent();
  QCOMPARE(listNames(), before);
  canvas->doneCurrent();
}

void hxPrimitivesTest::listIsRebuiltInNewContext()
{
  Counting<hxBox> box(100.0, 100.0, 10.0);
  {
    // Scoped so this canvas and its context are gone before the second one is made.
    hxTestCanvas first(1.0, QSize(200, 200));
    QVERIFY(first.showAndWait());
    first.setViewPosition(0.0, 0.0, -300.0);
    first.scene = [&] { box.draw(); };
    QVERIFY(isLit(first.pixel(QPointF(100, 100))));
    QCOMPARE(box.calls, 1);
  }

  // The list went with the first canvas's context.
  hxTestCanvas second(1.0, QSize(200, 200));
  QVERIFY(second.showAndWait());
  second.setViewPosition(0.0, 0.0, -300.0);
  second.scene = [&] { box.draw(); };
  QVERIFY(isLit(second.pixel(QPointF(100, 100))));
  // A second glDraw: the box compiled anew in the new context instead of replaying a name from the
  // destroyed one.
  QCOMPARE(box.calls, 2);
}

void hxPrimitivesTest::listSurvivesMoveToAnotherWindow()
{
  QWidget window;
  window.resize(200, 200);
  hxTestCanvas moving(1.0, QSize(200, 200));
  QVERIFY(moving.showAndWait());
  moving.setViewPosition(0.0, 0.0, -300.0);
  Counting<hxBox> box(100.0, 100.0, 10.0);
  moving.scene = [&] { box.draw(); };
  QVERIFY(isLit(moving.pixel(QPointF(100, 100))));

  // The canvas keeps its context in another window, and with it the list.
  moving.setParent(&window);
  moving.move(0, 0);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  moving.show();
  QApplication::processEvents();
  QVERIFY(isLit(moving.pixel(QPointF(100, 100))));
  // Still one glDraw after the move.
  QCOMPARE(box.calls, 1);
  moving.setParent(nullptr);
}

void hxPrimitivesTest::boxCoversItsProjection_data()
{
  QTest::addColumn<hxVector>("size");
  QTest::addColumn<double>("distance");

  QTest::newRow("100 x 50 x 10") << hxVector(100.0, 50.0, 10.0) << 300.0;
  // A small box seen from close up, 24 units away.
  QTest::newRow("2 x 4 x 8") << hxVector(2.0, 4.0, 8.0) << 24.0;
  QTest::newRow("flat 120 x 20 x 2") << hxVector(120.0, 20.0, 2.0) << 200.0;
}

void hxPrimitivesTest::boxCoversItsProjection()
{
  QFETCH(hxVector, size);
  QFETCH(double, distance);

  hxBox box(size.x, size.y, size.z);
  canvas->scene = [&] {
    glColor3d(1.0, 0.0, 0.0);
    box.draw();
  };
  canvas->setViewPosition(0.0, 0.0, -distance);
  const QImage image = canvas->frame();

  // The front face, facing the light, is fully lit; its outline bounds the
  // picture of a centred box.
  const double w = size.x / 2.0, h = size.y / 2.0, l = size.z / 2.0;
  const QPointF topLeft = canvas->toScreen(hxVector(-w, h, l));
  const QPointF bottomRight = canvas->toScreen(hxVector(w, -h, l));
  const QRectF face(topLeft, bottomRight);
  // Two-pixel margins inward and outward keep rasterisation at the edges out of the checks.
  const QRectF inside = face.adjusted(2, 2, -2, -2);
  const QRectF outside = face.adjusted(-2, -2, 2, 2);
  const QPointF centre = face.center();
  for (const QPointF p : {inside.topLeft(), inside.topRight(), inside.bottomLeft(), inside.bottomRight(), centre}) {
    const QRgb c = image.pixel(p.toPoint());
    // Inside the face: pure red, fully lit.
    QVERIFY2(qRed(c) >= 250 && qGreen(c) < 8 && qBlue(c) < 8, qPrintable(QString("at %1, %2").arg(p.x()).arg(p.y())));
  }
  for (const QPointF p : {QPointF(outside.left(), centre.y()), QPointF(outside.right(), centre.y()),
                          QPointF(centre.x(), outside.top()), QPointF(centre.x(), outside.bottom())})
    QVERIFY2(isBlack(image.pixel(p.toPoint())), qPrintable(QString("at %1, %2").arg(p.x()).arg(p.y())));
}

void hxPrimitivesTest::boxFacesPointOutward_data()
{
  QTest::addColumn<hxMatrix>("orientation");

  hxMatrix m;
  QTest::newRow("front") << hxMatrix::getIdentityMatrix();
  // Each orientation turns a different face of the cube toward the viewer.
  QTest::newRow("back") << m.rotationY(180.0);
  QTest::newRow("top") << m.rotationX(90.0);
  QTest::newRow("bottom") << m.rotationX(-90.0);
  QTest::newRow("right") << m.rotationY(-90.0);
  QTest::newRow("left") << m.rotationY(90.0);
}

void hxPrimitivesTest::boxFacesPointOutward()
{
  QFETCH(hxMatrix, orientation);

  // Culling removes faces wound clockwise from outside; a normal pointing
  // inward would leave the face facing the light in the ambient dark.
  hxBox box(60.0, 60.0, 60.0);
  canvas->scene = [&] {
    // Culling is enabled only for this draw and disabled after it, so later tests are unaffected.
    glEnable(GL_CULL_FACE);
    glColor3d(1.0, 1.0, 1.0);
    box.draw();
    glDisable(GL_CULL_FACE);
  };
  canvas->setViewOrientation(orientation);
  const QRgb c = canvas->pixel(QPointF(150, 150));
  // White means the visible face survived culling and was lit, so its winding and normal point
  // outward.
  QVERIFY2(qRed(c) >= 250 && qGreen(c) >= 250 && qBlue(c) >= 250, qPrintable(QString::number(c, 16)));
}

void hxPrimitivesTest::boxTextureCoordinates_data()
{
  QTest::addColumn<hxMatrix>("orientation");
  QTest::addColumn<QVector<hxVector>>("corners");
  QTest::addColumn<QVector<QPoint>>("texels");

  // Corners of the unit box's face toward the viewer, each with its texel.
  hxMatrix m;
  QTest::newRow("front") << hxMatrix::getIdentityMatrix()
                         << QVector<hxVector>{{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}
                         << QVector<QPoint>{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  QTest::newRow("back") << m.rotationY(180.0)
                        << QVector<hxVector>{{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}}
                        << QVector<QPoint>{{1, 0}, {1, 1}, {0, 1}, {0, 0}};
  QTest::newRow("top") << m.rotationX(90.0)
                       << QVector<hxVector>{{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}}
                       << QVector<QPoint>{{0, 1}, {0, 0}, {1, 0}, {1, 1}};
  QTest::newRow("bottom") << m.rotationX(-90.0)
                          << QVector<hxVector>{{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}
                          << QVector<QPoint>{{1, 1}, {0, 1}, {0, 0}, {1, 0}};
  QTest::newRow("right") << m.rotationY(-90.0)
                         << QVector<hxVector>{{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}}
                         << QVector<QPoint>{{1, 0}, {1, 1}, {0, 1}, {0, 0}};
  QTest::newRow("left") << m.rotationY(90.0)
                        << QVector<hxVector>{{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}
                        << QVector<QPoint>{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
}

void hxPrimitivesTest::boxTextureCoordinates()
{
  QFETCH(hxMatrix, orientation);
  QFETCH(QVector<hxVector>, corners);
  QFETCH(QVector<QPoint>, texels);

  // A 2 x 2 texture: each quarter of a face shows the texel of its corner.
  const QRgb texelColour[2][2] = {{qRgb(255, 0, 0), qRgb(0, 0, 255)}, {qRgb(0, 255, 0), qRgb(255, 255, 255)}};
  const GLubyte texture[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  canvas->makeCurrent();
  GLuint textureName = 0;
  glGenTextures(1, &textureName);
  glBindTexture(GL_TEXTURE_2D, textureName);
  // Each row is 6 bytes, not a multiple of the default 4-byte alignment.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texture);
  // Nearest filtering gives each quarter of a face a single texel colour, without blending.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);

  const double half = 40.0;
  hxBox box(2.0 * half, 2.0 * half, 2.0 * half);
  canvas->scene = [&] {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, textureName);
    // GL_REPLACE ignores lighting, so the texel colours can be compared exactly.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    box.draw();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
  };
  canvas->setViewOrientation(orientation);
  const QImage image = canvas->frame();

  for (int i = 0; i < 4; ++i) {
    const hxVector corner = corners[i] * half;
    // The face's normal axis is the one on which a corner and the opposite corner ((i + 2) % 4)
    // agree; that coordinate is kept and the others are zeroed. For the front face, corners
    // (-1,-1,1) and (1,1,1) agree only in z, giving centre (0, 0, 40).
    const hxVector faceCentre = hxVector(corners[i].x == corners[(i + 2) % 4].x ? corner.x : 0.0,
                                         corners[i].y == corners[(i + 2) % 4].y ? corner.y : 0.0,
                                         corners[i].z == corners[(i + 2) % 4].z ? corner.z : 0.0);
    // Halfway from the face centre to the corner lies the middle of that corner's quarter, for
    // example (-20, -20, 40).
    const QPointF p = canvas->toScreen(faceCentre + (corner - faceCentre) * 0.5);
    QCOMPARE(image.pixel(p.toPoint()), texelColour[texels[i].x()][texels[i].y()]);
  }

  // Deleting the texture needs the canvas context current.
  canvas->makeCurrent();
  glDeleteTextures(1, &textureName);
}

void hxPrimitivesTest::roundedBoxExtent()
{
  // Flat 100 x 60 top, 20 thick: the outline seen from above is a 120 x 80
  // rectangle with corners rounded to radius 10.
  hxRoundedBox box(100.0, 20.0, 60.0, 32, 16);
  bool clipPlanesLeftOn = false;
  canvas->scene = [&] {
    box.draw();
    // The box must not leave any of the first four clip planes enabled after drawing.
    for (GLenum plane : {GL_CLIP_PLANE0, GL_CLIP_PLANE1, GL_CLIP_PLANE2, GL_CLIP_PLANE3})
      clipPlanesLeftOn |= glIsEnabled(plane) != GL_FALSE;
  };
  hxMatrix fromAbove;
  canvas->setViewOrientation(fromAbove.rotationX(90.0));
  canvas->setViewPosition(0.0, 0.0, -200.0);
  QImage image = canvas->frame();
  QVERIFY(!clipPlanesLeftOn);

  const auto lit = [&](double x, double y, double z) {
    return isLit(image.pixel(canvas->toScreen(hxVector(x, y, z)).toPoint()), 40);
  };
  // The middle of the top surface, at y = 10.
  QVERIFY(lit(0, 10, 0));
  for (double sx : {-1.0, 1.0}) {
    // The half width is 60: 57 lies inside and 63 outside.
    QVERIFY(lit(sx * 57.0, 0, 0));
    QVERIFY(!lit(sx * 63.0, 0, 0));
  }
  for (double sz : {-1.0, 1.0}) {
    // The half depth is 40: 37 lies inside and 43 outside.
    QVERIFY(lit(0, 0, sz * 37.0));
    QVERIFY(!lit(0, 0, sz * 43.0));
  }
  for (double sx : {-1.0, 1.0}) {
    for (double sz : {-1.0, 1.0}) {
      // Inside the quarter circle about the corner of the flat top, and
      // outside it though inside the bounding rectangle.
      QVERIFY(lit(sx * 55.0, 0, sz * 35.0));
      // The corner arc is centred at (50, 30). (55, 35) lies about 7.1 from it, inside radius 10.
      // (58.5, 38.5) lies about 12.0 from it, outside the arc though inside the 60 x 40
      // half-extent.
      QVERIFY(!lit(sx * 58.5, 0, sz * 38.5));
    }
  }

  // Seen from the front the slab is 20 high.
  canvas->setViewOrientation(hxMatrix::getIdentityMatrix());
  image = canvas->frame();
  // The half height is 10: ±7 lies inside and ±13 outside, checked on the front face at z = 30.
  QVERIFY(lit(0, 7, 30));
  QVERIFY(lit(0, -7, 30));
  QVERIFY(!lit(0, 13, 30));
  QVERIFY(!lit(0, -13, 30));
}

void hxPrimitivesTest::triadAxisColours_data()
{
  QTest::addColumn<double>("colorFactor");
  QTest::addColumn<hxVector>("point");
  QTest::addColumn<QColor>("expected");

  const QColor black(0, 0, 0);
  // Samples along the x shaft, at the cone and past the arrow.
  QTest::newRow("x shaft") << 1.0 << hxVector(50, 0, 0) << QColor(255, 0, 0);
  QTest::newRow("x cone") << 1.0 << hxVector(105, 0, 0) << QColor(255, 0, 0);
  QTest::newRow("beyond x arrow") << 1.0 << hxVector(125, 0, 0) << black;
  QTest::newRow("y shaft") << 1.0 << hxVector(0, 50, 0) << QColor(0, 255, 0);
  QTest::newRow("y cone") << 1.0 << hxVector(0, 105, 0) << QColor(0, 255, 0);
  QTest::newRow("beyond y arrow") << 1.0 << hxVector(0, 125, 0) << black;
  // No arrow is drawn along the negative axes.
  QTest::newRow("no negative x") << 1.0 << hxVector(-50, 0, 0) << black;
  // The z arrow points at the viewer: its cone hides the shaft.
  QTest::newRow("z cone") << 1.0 << hxVector(4, 4, 100) << QColor(0, 0, 255);
}

void hxPrimitivesTest::triadAxisColours()
{
  QFETCH(double, colorFactor);
  QFETCH(hxVector, point);
  QFETCH(QColor, expected);

  hxCoordinateSystem triad(100.0, colorFactor, false, 10.0);
  canvas->scene = [&] { triad.draw(); };
  canvas->setViewPosition(0.0, 0.0, -400.0);
  const QColor c = QColor(canvas->pixel(canvas->toScreen(point)));

  // Lit shading scales the colour; its hue is the axis colour.
  if (expected == QColor(0, 0, 0)) {
    QVERIFY(isBlack(c.rgb()));
  } else {
    const int threshold = 100;
    QVERIFY2((c.red() >= threshold) == (expected.red() > 0) && (c.green() >= threshold) == (expected.green() > 0)
               && (c.blue() >= threshold) == (expected.blue() > 0),
             qPrintable(c.name()));
  }
}

void hxPrimitivesTest::triadColourFactorScalesColours()
{
  // Ambient and diffuse light both scale with the material colour.
  hxCoordinateSystem triad(100.0, 0.5, false, 10.0);
  canvas->scene = [&] { triad.draw(); };
  canvas->setViewPosition(0.0, 0.0, -400.0);
  const QPointF onX = canvas->toScreen(hxVector(50, 0, 0));
  const QPointF onY = canvas->toScreen(hxVector(0, 50, 0));
  const int red = qRed(canvas->pixel(onX));
  const int green = qGreen(canvas->pixel(onY));
  // Halving the factor from 0.5 to 0.25 must halve red and green, within 2 for rounding.
  triad.setColorFactor(0.25);
  QVERIFY2(qAbs(red - 2 * qRed(canvas->pixel(onX))) <= 2, qPrintable(QString::number(red)));
  QVERIFY(qAbs(green - 2 * qGreen(canvas->pixel(onY))) <= 2);
  // Both colours must be bright enough for the halving to be measured.
  QVERIFY(red > 60 && green > 60);
}

void hxPrimitivesTest::triadDottedLines()
{
  // Dotted lines are on, with a 20-long axis. The view is far back, at 600, to take in their
  // length.
  hxCoordinateSystem triad(20.0, 0.5, true, 10.0);
  canvas->scene = [&] { triad.draw(); };
  canvas->setViewPosition(0.0, 0.0, -600.0);
  QImage image = canvas->frame();

  // The line lies on a pixel boundary: look at both rows about it.
  const auto lineColour = [&](double x) {
    const QPoint p = canvas->toScreen(hxVector(x, 0, 0)).toPoint();
    const QRgb above = image.pixel(p.x(), p.y() - 1);
    return isBlack(above) ? image.pixel(p) : above;
  };
  int runs = 0;
  bool previousLit = false;
  // Half-unit steps from 60 to 190 count separate lit runs. Four or more runs mean dashes, not a
  // solid line.
  for (double x = 60.0; x <= 190.0; x += 0.5) {
    const QRgb c = lineColour(x);
    const bool lit = !isBlack(c);
    if (lit) {
      // Unlit lines in full colour, whatever the colour factor.
      QVERIFY2(qRed(c) >= 250 && qGreen(c) < 8 && qBlue(c) < 8, qPrintable(QString::number(c, 16) + " " + QString::number(x)));
    }
    if (lit && !previousLit)
      ++runs;
    previousLit = lit;
  }
  QVERIFY2(runs >= 4, qPrintable(QString::number(runs)));
  // The negative side has dots near -200 too. Three samples are used because any single one may
  // fall in a gap.
  QVERIFY(!isBlack(lineColour(-199.0)) || !isBlack(lineColour(-196.0)) || !isBlack(lineColour(-193.0)));
  // The lines do not reach ±210.
  QVERIFY(isBlack(lineColour(-210.0)));
  QVERIFY(isBlack(lineColour(210.0)));

  // With the flag off, no line appears anywhere along the scanned stretch.
  triad.setShowDottedLinesFlag(false);
  image = canvas->frame();
  for (double x = 30.0; x <= 190.0; x += 0.5)
    QVERIFY(isBlack(lineColour(x)));
}

void hxPrimitivesTest::sphereAndCylinderExtent_data()
{
  // The shape column indexes the drawables below: 0 is the sphere, 1 the cylinder, 2 the cone.
  QTest::addColumn<int>("shape");
  QTest::addColumn<hxVector>("inside");
  QTest::addColumn<hxVector>("outside");

  // A sphere of radius 40; a cylinder from radius 40 at z = 0 to 20 at
  // z = 100 seen from the side, and the same as a cone.
  QTest::newRow("sphere edge") << 0 << hxVector(37, 0, 0) << hxVector(43, 0, 0);
  QTest::newRow("sphere top") << 0 << hxVector(0, 37, 0) << hxVector(0, 43, 0);
  QTest::newRow("cylinder base") << 1 << hxVector(0, 37, 2) << hxVector(0, 43, 2);
  QTest::newRow("cylinder top") << 1 << hxVector(0, 17, 98) << hxVector(0, 23, 98);
  // The open ends show as ellipses in perspective.
  QTest::newRow("cylinder end") << 1 << hxVector(0, 0, 97) << hxVector(0, 0, 112);
  QTest::newRow("cylinder start") << 1 << hxVector(0, 0, 3) << hxVector(0, 0, -12);
  // The cone narrows toward the axis near z = 100, so at z = 90 a point 10 off the axis is outside
  // it.
  QTest::newRow("cone tip") << 2 << hxVector(0, 0, 90) << hxVector(0, 10, 90);
}

void hxPrimitivesTest::sphereAndCylinderExtent()
{
  QFETCH(int, shape);
  QFETCH(hxVector, inside);
  QFETCH(hxVector, outside);

  hxSphere sphere(40.0, 32, 16);
  hxCylinder cylinder(40.0, 20.0, 100.0, 32, 2);
  hxCylinder cone(40.0, 0.0, 100.0, 32, 2);
  hxDLObject* drawables[] = {&sphere, &cylinder, &cone};
  canvas->scene = [&] { drawables[shape]->draw(); };
  if (shape != 0) {
    // Look at the tube from the side, with the viewer on +x.
    hxMatrix side;
    canvas->setViewOrientation(side.rotationY(-90.0));
    // The view is centred halfway along the 100-long tube.
    canvas->setViewCenter(0.0, 0.0, 50.0);
  }
  const QImage image = canvas->frame();
  // A low threshold, since the tube's sides receive little light from this view.
  QVERIFY(isLit(image.pixel(canvas->toScreen(inside).toPoint()), 20));
  QVERIFY(isBlack(image.pixel(canvas->toScreen(outside).toPoint())));
}

void hxPrimitivesTest::wireframeDrawsOutlinesWithoutRecompiling()
{
  Counting<hxBox> box(100.0, 100.0, 10.0);
  GLint polygonMode[2] = {0, 0};
  canvas->scene = [&] {
    glColor3d(1.0, 0.0, 0.0);
    box.draw();
    // Read after draw, so this is the polygon mode the box leaves in effect.
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
  };
  const QPointF centre(150, 150);
  const QPointF leftEdge = canvas->toScreen(hxVector(-50, 0, 5));
  QVERIFY(isLit(canvas->pixel(centre)));
  QCOMPARE(polygonMode[0], GL_FILL);

  box.setWireframeFlag(true);
  const QImage image = canvas->frame();
  // Switching to wireframe did not recompile the list.
  QCOMPARE(box.calls, 1);
  QCOMPARE(polygonMode[0], GL_LINE);
  // Outlines only: the middle of the face is empty.
  QVERIFY(isBlack(image.pixel(centre.toPoint())));
  const QPoint edge = leftEdge.toPoint();
  // The left edge line may land on either of two pixel columns.
  QVERIFY(isLit(image.pixel(edge)) || isLit(image.pixel(edge.x() - 1, edge.y())));

  box.setWireframeFlag(false);
  QVERIFY(isLit(canvas->pixel(centre)));
  // Switching back to filled faces also replays the same list.
  QCOMPARE(box.calls, 1);
}

HX_GL_TEST_MAIN(hxPrimitivesTest)

#include "hxPrimitivesTest.moc"
