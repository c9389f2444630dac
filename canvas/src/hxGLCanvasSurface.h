#ifndef HXGLCANVASSURFACE_H
#define HXGLCANVASSURFACE_H

#include <QWindow>

class hxGLCanvas;

// The native window a canvas draws into, embedded in the canvas through a
// window container. It has a surface of its own, so the canvas's frames go
// straight to the screen and the rest of the window repaints without them.
// It paints when shown and when asked, and hands its input to the canvas.
// It never takes the keyboard focus: keys stay with the window's widgets,
// and a key that reaches the surface all the same goes on to them.
class hxGLCanvasSurface : public QWindow
{
  Q_OBJECT

public:
  explicit hxGLCanvasSurface(hxGLCanvas* canvas);

protected:
  bool event(QEvent* event) override;
  void exposeEvent(QExposeEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

private:
  void forward(QEvent* event);
  void forwardKey(QKeyEvent* event);

  hxGLCanvas* canvas;
};

#endif
