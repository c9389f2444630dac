#ifndef HXGLCANVAS_H
#define HXGLCANVAS_H

#include "hxCoordinateSystem.h"

#include "hxMatrix.h"
#include "hxProjection.h"
#include "hxQuaternion.h"
#include "hxVector.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <QSurfaceFormat>
#include <QVector>
#include <QWidget>

class QDomDocument;
class QDomElement;
class QOpenGLContext;
class hxGLCanvasSurface;

enum hxViewMode
{
  VIEW_NONE = 0,
  VIEW_TRANSLATE_XY = 1,
  VIEW_TRANSLATE_Z = 2,
  VIEW_ROTATE = 3
};

// The navigable OpenGL view: a perspective camera whose view the user moves
// and turns with the mouse and the wheel or through the slots, with an
// optional axis triad at the world origin and a marker at the centre the
// view turns about. Subclasses draw their scene in glDrawScene().
//
// The view is kept twice: the current matrix is what is drawn, the
// validated matrix the reference from which translateView() and
// rotateView() start. Repeating a relative operation therefore replaces the
// previous one instead of adding to it, until validateView() makes the
// current matrix the new reference.
//
// The canvas draws into a native surface of its own (hxGLCanvasSurface)
// that fills it: a frame goes to the screen without being composed with
// the rest of the window, and repainting other widgets leaves it alone.
class hxGLCanvas : public QWidget
{
  Q_OBJECT

public:
  explicit hxGLCanvas(QWidget* parent = nullptr, double scale = 1.0);
  ~hxGLCanvas() override;

  // The fixed-function pipeline needs a compatibility context; the default
  // format has to be in place before the application object exists.
  static void setDefaultFormat();

  // Draws a frame and shows it at once; nothing while the canvas is not
  // on the screen.
  void updateGL();

  // The canvas's GL context, made current on its surface; the context is
  // created, and initializeGL() run, on first use.
  void makeCurrent();
  void doneCurrent();
  QOpenGLContext* context() const { return glContext; }
  // The surface format asked for; set it before the canvas is first shown.
  QSurfaceFormat format() const;
  void setFormat(const QSurfaceFormat& format);
  // A frame drawn afresh off the screen, at the canvas's size in device
  // pixels.
  QImage grabFramebuffer();

  hxVector getViewPosition() const;
  hxQuaternion getViewOrientation() const;
  bool getShowCOGFlag() const { return showCOG; }
  bool getShowOriginCSFlag() const { return showOriginCS; }
  void setViewMode(hxViewMode mode) { viewMode = mode; }
  hxViewMode getViewMode() const { return viewMode; }
  hxCoordinateSystem& getOriginCS() { return originCS; }
  // The view of the scene's world frame as glDrawScene() gets it, for
  // drawables that choose their detail by their size on the screen.
  hxProjection getProjection() const;

  QSize minimumSizeHint() const override;

  // A short line of text shown in the middle of the view over the scene,
  // for a view that has nothing to show yet; empty for none.
  void setHint(const QString& text);
  QString getHint() const { return hint; }

  // Appends the COG_MARKERS and ORIGIN elements of the preferences file.
  virtual void writeXMLSettings(QDomDocument& document, QDomElement& parent) const;
  // Applies a COG_MARKERS or ORIGIN element; false for any other element.
  virtual bool readXMLSettings(const QDomElement& element);

  // Views the user keeps under a number, 1 to storedViewCount.
  static constexpr int storedViewCount = 4;
  bool hasStoredView(int slot) const;

  // Moves the eye back along its view direction, the orientation kept, until
  // the sphere about the points, each the centre of a ball of the given
  // radius, fits the field of view with a small margin; the view then turns
  // about the sphere's centre. Points that are not finite are left out, and
  // a radius that is not finite counts as 0; false, and the view unchanged,
  // when no point is left.
  bool fitViewToPoints(const QVector<hxVector>& points, double ballRadius = 0.0);

signals:
  // A frame reached the screen.
  void frameSwapped();
  // A view was stored under a number, or read from the preferences.
  void storedViewsChanged();

public slots:
  void validateView();
  void setViewOrientation(const hxMatrix& m);
  void setViewOrientation(const hxQuaternion& q);
  void rotateView(const hxMatrix& m);
  void rotateView(const hxQuaternion& q);
  void rotateView(double x, double y, double z);
  void setViewPosition(const hxVector& v);
  void setViewPosition(double x, double y, double z);
  void translateView(const hxVector& v);
  void translateView(double x, double y, double z);
  void setViewCenter(const hxVector& v);
  void setViewCenter(double x, double y, double z);
  void setShowCOGFlag(bool flag);
  void setShowOriginCSFlag(bool flag);
  // The current view becomes the one recallHomeView() returns to.
  void keepAsHomeView();
  void recallHomeView();
  // The current view is kept under the number, replacing what it held.
  void storeView(int slot);
  // Nothing happens for a number that holds no view.
  void recallView(int slot);

protected:
  // Draws the subclass's scene in world coordinates, into cleared colour,
  // depth and stencil buffers; the modelview matrix may be changed freely
  // here.
  virtual void glDrawScene();
  virtual void glDrawCOG();
  virtual void glDrawOriginCS();

  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // The canvas's own paint, as update() asks for it, draws the next frame.
  void paintEvent(QPaintEvent* event) override;
  virtual void initializeGL();
  virtual void resizeGL(int w, int h);
  virtual void paintGL();

  QPoint lastMousePos;
  double canvasScale;
  hxVector viewCenter;
  hxMatrix viewMatrix;
  hxMatrix validatedViewMatrix;
  hxViewMode viewMode;
  double fieldOfView;
  double nearDistance;
  double farDistance;
  bool showCOG;
  hxCoordinateSystem originCS;
  bool showOriginCS;

private:
  // A view as the user returns to it: the eye's matrix and the centre it
  // turns about.
  struct KeptView
  {
    bool kept = false;
    hxMatrix matrix;
    hxVector center;
  };

  void showView(const KeptView& view);
  // The VIEW element of one stored view.
  bool readStoredView(const QDomElement& element);

  // Sets the projection for the canvas's size when that changed since the
  // last frame.
  void fitViewport();
  // Draws the hint over the frame, in window coordinates.
  void drawHint();

  hxGLCanvasSurface* surface;
  QWidget* container;
  QOpenGLContext* glContext;
  QSize viewportSize;
  KeptView homeView;
  KeptView storedViews[storedViewCount];
  QString hint;
  // The hint as drawn, rows bottom up as GL takes them, and the pixel
  // ratio it was drawn for.
  QImage hintImage;
  qreal hintPixelRatio;
};

#endif
