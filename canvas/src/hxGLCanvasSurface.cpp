#include "hxGLCanvasSurface.h"

#include "hxGLCanvas.h"

#include <QCoreApplication>
#include <QExposeEvent>
#include <QMouseEvent>
#include <QWheelEvent>

hxGLCanvasSurface::hxGLCanvasSurface(hxGLCanvas* canvas)
  : canvas(canvas)
{
  setSurfaceType(QSurface::OpenGLSurface);
  setFlag(Qt::WindowDoesNotAcceptFocus);
}

bool hxGLCanvasSurface::event(QEvent* event)
{
  if (event->type() == QEvent::UpdateRequest) {
    canvas->updateGL();
    return true;
  }
  return QWindow::event(event);
}

void hxGLCanvasSurface::exposeEvent(QExposeEvent*)
{
  if (isExposed())
    canvas->updateGL();
}

void hxGLCanvasSurface::resizeEvent(QResizeEvent*)
{
  // A window that shrinks is not always exposed again.
  requestUpdate();
}

void hxGLCanvasSurface::mousePressEvent(QMouseEvent* event)
{
  forward(event);
}

void hxGLCanvasSurface::mouseReleaseEvent(QMouseEvent* event)
{
  forward(event);
}

void hxGLCanvasSurface::mouseMoveEvent(QMouseEvent* event)
{
  forward(event);
}

void hxGLCanvasSurface::wheelEvent(QWheelEvent* event)
{
  forward(event);
}

void hxGLCanvasSurface::forward(QEvent* event)
{
  // The surface covers the canvas exactly, so its positions are the
  // canvas's own.
  QCoreApplication::sendEvent(canvas, event);
}
