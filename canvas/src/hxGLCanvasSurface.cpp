#include "hxGLCanvasSurface.h"

#include "hxGLCanvas.h"

#include <QCoreApplication>
#include <QExposeEvent>
#include <QKeyEvent>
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
  // Without a window manager nothing activates a window that is clicked:
  // the keys typed next would reach this surface, where no action or
  // shortcut of the window sees them. A click makes the canvas's window the
  // active one, as a window manager would.
  canvas->activateWindow();
  forward(event);
}

void hxGLCanvasSurface::keyPressEvent(QKeyEvent* event)
{
  forwardKey(event);
}

void hxGLCanvasSurface::keyReleaseEvent(QKeyEvent* event)
{
  forwardKey(event);
}

void hxGLCanvasSurface::forwardKey(QKeyEvent* event)
{
  // A key that still arrives here belongs to the window's widget with the
  // focus, as if typed anywhere in the window.
  QWidget* target = canvas->window()->focusWidget();
  QCoreApplication::sendEvent(target ? target : canvas->window(), event);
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
