#ifndef HXTESTCANVAS_H
#define HXTESTCANVAS_H

#include "hxGLCanvas.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <GL/gl.h>

#include <cmath>
#include <functional>

// A canvas whose scene is whatever the test puts in `scene`, with its view
// state and GL set-up open to inspection. Pixels are read back from the
// frame buffer, in widget coordinates.
class hxTestCanvas : public hxGLCanvas
{
public:
  explicit hxTestCanvas(double scale = 1.0, QSize size = QSize(200, 200))
    : hxGLCanvas(nullptr, scale)
  {
    resize(size);
  }

  // Shows the canvas and waits until it has a GL context.
  bool showAndWait()
  {
    show();
    return QTest::qWaitForWindowExposed(this);
  }

  QImage frame() { return grabFramebuffer().convertToFormat(QImage::Format_RGB32); }
  QRgb pixel(QPointF p) { return frame().pixel(p.toPoint()); }

  // Where a world point lands in the widget, by the canvas's own view and
  // its 45 degree perspective.
  QPointF toScreen(const hxVector& world) const
  {
    const hxVector eye = viewMatrix * (world - viewCenter);
    const double f = 1.0 / std::tan(45.0 / 2.0 * 3.141592653589793 / 180.0);
    const double aspect = double(width()) / double(height());
    const double ndcX = f / aspect * eye.x / -eye.z;
    const double ndcY = f * eye.y / -eye.z;
    return QPointF((1.0 + ndcX) * width() / 2.0, (1.0 - ndcY) * height() / 2.0);
  }

  using hxGLCanvas::resizeGL;
  using hxGLCanvas::validatedViewMatrix;
  using hxGLCanvas::viewCenter;
  using hxGLCanvas::viewMatrix;

  std::function<void()> scene;
  int paints = 0;

protected:
  void paintGL() override
  {
    ++paints;
    hxGLCanvas::paintGL();
  }

  void glDrawScene() override
  {
    if (scene)
      scene();
  }
};

Q_DECLARE_METATYPE(hxVector)
Q_DECLARE_METATYPE(hxMatrix)

inline bool isBlack(QRgb c)
{
  return qRed(c) < 8 && qGreen(c) < 8 && qBlue(c) < 8;
}

// Qt Test's own main, with the GL surface format in place before the
// application exists.
#define HX_GL_TEST_MAIN(TestObject)                                                                \
  int main(int argc, char** argv)                                                                  \
  {                                                                                                \
    hxGLCanvas::setDefaultFormat();                                                                \
    QApplication app(argc, argv);                                                                  \
    TestObject test;                                                                               \
    return QTest::qExec(&test, argc, argv);                                                        \
  }

#endif
