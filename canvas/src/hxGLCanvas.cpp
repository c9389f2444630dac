#include "hxGLCanvas.h"

#include "hxGLCanvasSurface.h"
#include "hxPreferenceFormat.h"

#include <QDomDocument>
#include <QDomElement>

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>
#include <QSurfaceFormat>
#include <QWheelEvent>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

namespace {

// The origin's dotted lines are the axes times this factor. Lines a
// thousand axes long already leave a view of any depth the canvas is built
// with; longer ones only overflow what GL's single precision can take.
const double maximumDottedLinesFactor = 1000.0;

bool isFinite(const hxVector& v)
{
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool isFinite(const hxMatrix& m)
{
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column)
      if (!std::isfinite(m.data(row, column)))
        return false;
  return true;
}

} // namespace

hxGLCanvas::hxGLCanvas(QWidget* parent, double scale)
  : QWidget(parent),
    lastMousePos(0, 0),
    canvasScale(scale),
    viewCenter(0.0, 0.0, 0.0),
    viewMatrix(hxMatrix::getIdentityMatrix()),
    validatedViewMatrix(hxMatrix::getIdentityMatrix()),
    viewMode(VIEW_NONE),
    fieldOfView(45.0),
    nearDistance(scale),
    farDistance(10000.0 * scale),
    showCOG(true),
    originCS(1.0, 1.0, false, 10.0),
    showOriginCS(false),
    surface(new hxGLCanvasSurface(this)),
    container(QWidget::createWindowContainer(surface, this)),
    glContext(nullptr),
    hintPixelRatio(0.0)
{
  // The surface covers the whole canvas: nothing of the canvas itself shows.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  container->setFocusPolicy(Qt::NoFocus);
  container->setGeometry(rect());
}

hxGLCanvas::~hxGLCanvas()
{
  // The origin triad's list is deleted by its destructor, which runs after
  // this one, and the context with the surface after that: the triad finds
  // the canvas's context current.
  if (glContext)
    makeCurrent();
}

void hxGLCanvas::makeCurrent()
{
  if (!glContext) {
    surface->create();
    glContext = new QOpenGLContext(this);
    glContext->setFormat(surface->requestedFormat());
    glContext->setShareContext(QOpenGLContext::globalShareContext());
    glContext->create();
    glContext->makeCurrent(surface);
    initializeGL();
    viewportSize = size();
    return;
  }
  glContext->makeCurrent(surface);
}

void hxGLCanvas::doneCurrent()
{
  if (glContext)
    glContext->doneCurrent();
}

QSurfaceFormat hxGLCanvas::format() const
{
  return glContext ? glContext->format() : surface->requestedFormat();
}

void hxGLCanvas::setFormat(const QSurfaceFormat& format)
{
  surface->setFormat(format);
}

QImage hxGLCanvas::grabFramebuffer()
{
  makeCurrent();
  fitViewport();
  const qreal pixelRatio = devicePixelRatioF();
  QOpenGLFramebufferObjectFormat bufferFormat;
  bufferFormat.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
  QOpenGLFramebufferObject buffer(qRound(width() * pixelRatio), qRound(height() * pixelRatio), bufferFormat);
  buffer.bind();
  paintGL();
  QImage picture = buffer.toImage();
  buffer.release();
  picture.setDevicePixelRatio(pixelRatio);
  // The picture is as opaque as the screen's.
  return format().hasAlpha() ? picture : picture.convertToFormat(QImage::Format_RGB32);
}

void hxGLCanvas::setDefaultFormat()
{
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setVersion(2, 1);
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setDepthBufferSize(24);
  format.setStencilBufferSize(8);
  QSurfaceFormat::setDefaultFormat(format);
}

void hxGLCanvas::updateGL()
{
  if (!surface->isExposed())
    return;
  makeCurrent();
  fitViewport();
  paintGL();
  glContext->swapBuffers(surface);
  emit frameSwapped();
}

void hxGLCanvas::fitViewport()
{
  if (viewportSize == size())
    return;
  viewportSize = size();
  resizeGL(width(), height());
}

void hxGLCanvas::resizeEvent(QResizeEvent* event)
{
  container->setGeometry(QRect(QPoint(0, 0), event->size()));
}

void hxGLCanvas::paintEvent(QPaintEvent*)
{
  surface->requestUpdate();
}

hxVector hxGLCanvas::getViewPosition() const
{
  return viewMatrix.getColumn(3);
}

hxQuaternion hxGLCanvas::getViewOrientation() const
{
  hxQuaternion q;
  q.fromMatrix(viewMatrix);
  return q;
}

hxProjection hxGLCanvas::getProjection() const
{
  // gluPerspective maps the vertical field of view onto the viewport's
  // height.
  const double pixels = qMax(1.0, height() * devicePixelRatioF());
  const double pixelsPerUnit = pixels / (2.0 * std::tan(fieldOfView * hxDegToRad / 2.0));
  return hxProjection(viewMatrix * hxMatrix().translation(-viewCenter), pixelsPerUnit);
}

QSize hxGLCanvas::minimumSizeHint() const
{
  return QSize(10, 10);
}

void hxGLCanvas::validateView()
{
  validatedViewMatrix = viewMatrix;
}

// A view at a NaN or an infinity draws nothing, and every later change
// made from it keeps it there: such a view is never taken.
void hxGLCanvas::setViewOrientation(const hxMatrix& m)
{
  if (!isFinite(m))
    return;
  for (int i = 0; i < 3; ++i)
    viewMatrix.setColumn(i, m.getColumn(i), 0.0);
  validateView();
  updateGL();
}

void hxGLCanvas::setViewOrientation(const hxQuaternion& q)
{
  setViewOrientation(q.toMatrix());
}

void hxGLCanvas::rotateView(const hxMatrix& m)
{
  // The turn acts in eye coordinates, and keeping the validated translation
  // keeps the view centre where it is on the screen: the scene turns about it.
  if (!isFinite(m))
    return;
  viewMatrix = m * validatedViewMatrix;
  viewMatrix.setColumn(3, validatedViewMatrix.getColumn(3), 1.0);
  updateGL();
}

void hxGLCanvas::rotateView(const hxQuaternion& q)
{
  rotateView(q.toMatrix());
}

void hxGLCanvas::rotateView(double x, double y, double z)
{
  const hxQuaternion qx(x, hxVector(1.0, 0.0, 0.0));
  const hxQuaternion qy(y, hxVector(0.0, 1.0, 0.0));
  const hxQuaternion qz(z, hxVector(0.0, 0.0, 1.0));
  rotateView(qx * qy * qz);
}

void hxGLCanvas::setViewPosition(const hxVector& v)
{
  if (!isFinite(v))
    return;
  viewMatrix.setColumn(3, v, 1.0);
  validateView();
  updateGL();
}

void hxGLCanvas::setViewPosition(double x, double y, double z)
{
  setViewPosition(hxVector(x, y, z));
}

void hxGLCanvas::translateView(const hxVector& v)
{
  if (!isFinite(validatedViewMatrix.getColumn(3) + v))
    return;
  viewMatrix.setColumn(3, validatedViewMatrix.getColumn(3) + v, 1.0);
  updateGL();
}

void hxGLCanvas::translateView(double x, double y, double z)
{
  translateView(hxVector(x, y, z));
}

void hxGLCanvas::setViewCenter(const hxVector& v)
{
  if (!isFinite(v))
    return;
  viewCenter = v;
  updateGL();
}

void hxGLCanvas::setViewCenter(double x, double y, double z)
{
  setViewCenter(hxVector(x, y, z));
}

void hxGLCanvas::setShowCOGFlag(bool flag)
{
  showCOG = flag;
  updateGL();
}

void hxGLCanvas::setShowOriginCSFlag(bool flag)
{
  showOriginCS = flag;
  updateGL();
}

void hxGLCanvas::writeXMLSettings(QDomDocument& document, QDomElement& parent) const
{
  QDomElement cogMarkers = document.createElement(QStringLiteral("COG_MARKERS"));
  cogMarkers.setAttribute(QStringLiteral("SHOW"), hxPreferenceFormat::formatFlag(showCOG));
  parent.appendChild(cogMarkers);

  QDomElement origin = document.createElement(QStringLiteral("ORIGIN"));
  origin.setAttribute(QStringLiteral("SHOW"), hxPreferenceFormat::formatFlag(showOriginCS));
  origin.setAttribute(QStringLiteral("DOTTED"),
                      hxPreferenceFormat::formatFlag(originCS.getShowDottedLinesFlag()));
  origin.setAttribute(QStringLiteral("DOTTED_FACTOR"),
                      hxPreferenceFormat::formatReal(originCS.getDottedLinesFactor()));
  parent.appendChild(origin);

  for (int slot = 1; slot <= storedViewCount; ++slot) {
    const KeptView& view = storedViews[slot - 1];
    if (!view.kept)
      continue;
    QVector<double> matrix;
    for (int column = 0; column < 4; ++column) {
      for (int row = 0; row < 3; ++row)
        matrix << view.matrix(row, column);
    }
    QDomElement stored = document.createElement(QStringLiteral("VIEW"));
    stored.setAttribute(QStringLiteral("SLOT"), QString::number(slot));
    stored.setAttribute(QStringLiteral("MATRIX"), hxPreferenceFormat::formatExactNumbers(matrix));
    stored.setAttribute(QStringLiteral("CENTER"),
                        hxPreferenceFormat::formatExactNumbers({view.center.x, view.center.y, view.center.z}));
    parent.appendChild(stored);
  }
}

bool hxGLCanvas::readXMLSettings(const QDomElement& element)
{
  const auto flag = [&element](const char* name) {
    return hxPreferenceFormat::parseFlag(element.attribute(QLatin1String(name), QStringLiteral("no")));
  };

  // The settings are read before the window is shown, when there is no GL
  // context to repaint in yet: the flags are set without the slots'
  // immediate redraw, and a later paint shows them.
  if (element.tagName() == QLatin1String("COG_MARKERS")) {
    showCOG = flag("SHOW");
  } else if (element.tagName() == QLatin1String("ORIGIN")) {
    showOriginCS = flag("SHOW");
    originCS.setShowDottedLinesFlag(flag("DOTTED"));
    double factor = 0.0;
    if (hxPreferenceFormat::parseReal(element.attribute(QStringLiteral("DOTTED_FACTOR"), QStringLiteral("10")),
                                      &factor))
      originCS.setDottedLinesFactor(qBound(0.0, factor, maximumDottedLinesFactor));
  } else if (element.tagName() == QLatin1String("VIEW")) {
    if (readStoredView(element))
      emit storedViewsChanged();
  } else {
    return false;
  }
  update();
  return true;
}

void hxGLCanvas::glDrawScene()
{
}

void hxGLCanvas::glDrawCOG()
{
  if (viewMode != VIEW_ROTATE)
    return;
  glColor3ub(255, 255, 255);
  glPointSize(5.0f);
  glDisable(GL_LIGHTING);
  glBegin(GL_POINTS);
  glVertex3d(0.0, 0.0, 0.0);
  glEnd();
  glEnable(GL_LIGHTING);
}

void hxGLCanvas::glDrawOriginCS()
{
  originCS.draw();
}

void hxGLCanvas::mousePressEvent(QMouseEvent* event)
{
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  if (event->button() == Qt::LeftButton && ctrl)
    viewMode = VIEW_TRANSLATE_XY;
  else if (event->button() == Qt::LeftButton && shift)
    viewMode = VIEW_TRANSLATE_Z;
  else if (event->button() == Qt::RightButton && ctrl)
    viewMode = VIEW_ROTATE;
  lastMousePos = event->pos();
}

void hxGLCanvas::mouseReleaseEvent(QMouseEvent* event)
{
  if (viewMode != VIEW_NONE) {
    viewMode = VIEW_NONE;
    updateGL();
  }
  event->accept();
}

void hxGLCanvas::mouseMoveEvent(QMouseEvent* event)
{
  const double dx = event->pos().x() - lastMousePos.x();
  const double dy = event->pos().y() - lastMousePos.y();
  const double s = canvasScale;
  switch (viewMode) {
  case VIEW_TRANSLATE_XY:
    // Qt's y grows downward, the view's upward.
    translateView(dx * s, -dy * s, 0.0);
    validateView();
    break;
  case VIEW_TRANSLATE_Z:
    translateView(0.0, 0.0, dy * s);
    validateView();
    break;
  case VIEW_ROTATE:
    // One degree per pixel: vertical motion turns about the view's x axis,
    // horizontal motion about its y axis.
    rotateView(dy, dx, 0.0);
    validateView();
    break;
  case VIEW_NONE:
    break;
  }
  lastMousePos = event->pos();
}

void hxGLCanvas::wheelEvent(QWheelEvent* event)
{
  translateView(0.0, 0.0, event->angleDelta().y() * canvasScale);
  validateView();
  event->accept();
}

void hxGLCanvas::initializeGL()
{
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);

  // The projection belongs to the context, which is made on first use:
  // set it for the size the canvas has now.
  resizeGL(width(), height());
}

void hxGLCanvas::resizeGL(int w, int h)
{
  if (h == 0)
    h = 1;
  const qreal pixelRatio = devicePixelRatioF();
  glViewport(0, 0, qRound(w * pixelRatio), qRound(h * pixelRatio));
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(fieldOfView, double(w) / double(h), nearDistance, farDistance);
  glMatrixMode(GL_MODELVIEW);
}

void hxGLCanvas::paintGL()
{
  // Depth and stencil share one buffer: clearing both is a plain fill,
  // while clearing the depth alone has to keep every stencil value, which
  // costs a software renderer a read and a write per pixel.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glMultMatrixd(viewMatrix);

  glPushMatrix();
  glTranslated(-viewCenter.x, -viewCenter.y, -viewCenter.z);
  glPushMatrix();
  glDrawScene();
  glPopMatrix();
  if (showOriginCS)
    glDrawOriginCS();
  glPopMatrix();

  // The marker lands on the view centre, the pivot of rotation.
  if (showCOG)
    glDrawCOG();

  if (!hint.isEmpty())
    drawHint();
}

void hxGLCanvas::setHint(const QString& text)
{
  if (text == hint)
    return;
  hint = text;
  hintImage = QImage();
  updateGL();
}

void hxGLCanvas::drawHint()
{
  const qreal pixelRatio = devicePixelRatioF();
  if (hintImage.isNull() || hintPixelRatio != pixelRatio) {
    QFont hintFont = font();
    if (hintFont.pointSizeF() > 0.0)
      hintFont.setPointSizeF(hintFont.pointSizeF() * 1.5);
    else
      hintFont.setPixelSize(hintFont.pixelSize() * 3 / 2);
    const QSize textSize = QFontMetrics(hintFont).size(Qt::TextSingleLine, hint) + QSize(2, 2);
    QImage text(textSize * pixelRatio, QImage::Format_RGBA8888);
    text.setDevicePixelRatio(pixelRatio);
    text.fill(Qt::transparent);
    QPainter painter(&text);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(hintFont);
    painter.setPen(QColor(190, 190, 190));
    painter.drawText(QRect(QPoint(0, 0), textSize), Qt::AlignCenter, hint);
    painter.end();
    hintImage = text.mirrored();
    hintPixelRatio = pixelRatio;
  }

  const int w = qRound(width() * pixelRatio);
  const int h = qRound(height() * pixelRatio);
  glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0.0, w, 0.0, h, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  // A position outside the viewport would drop the whole picture: a hint
  // wider than the view is cut at the right instead.
  glRasterPos2i(qMax(0, (w - hintImage.width()) / 2), qMax(0, (h - hintImage.height()) / 2));
  glDrawPixels(hintImage.width(), hintImage.height(), GL_RGBA, GL_UNSIGNED_BYTE, hintImage.constBits());
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopAttrib();
}

namespace {

// A view fitted to points leaves this much room around their sphere, and
// never comes closer than to a sphere of this radius (in scene units, before
// the canvas's scale): a single point is not filled out to the whole view.
const double fitMargin = 1.15;
const double minimumFitRadius = 50.0;

} // namespace

// The file keeps every digit, so a view comes back exactly as it was
// stored. One whose turn is no rotation, beyond the rounding of numbers
// written with fewer digits, would shear or mirror the scene: it is left
// out.
bool hxGLCanvas::readStoredView(const QDomElement& element)
{
  const int index = hxPreferenceFormat::parseIndex(element.attribute(QStringLiteral("SLOT")), storedViewCount);
  const QVector<double> numbers = hxPreferenceFormat::parseNumbers(element.attribute(QStringLiteral("MATRIX")), 12);
  const QVector<double> center = hxPreferenceFormat::parseNumbers(element.attribute(QStringLiteral("CENTER")), 3);
  if (index < 0 || numbers.isEmpty() || center.isEmpty())
    return false;
  hxMatrix matrix = hxMatrix::getIdentityMatrix();
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 3; ++row)
      matrix(row, column) = numbers[3 * column + row];
  }
  const hxVector x = matrix.getColumn(0);
  const hxVector y = matrix.getColumn(1);
  const hxVector z = matrix.getColumn(2);
  const auto near = [](double value, double expected) { return std::fabs(value - expected) < 1e-4; };
  if (!near(hxVector::dotProduct(x, x), 1.0) || !near(hxVector::dotProduct(y, y), 1.0)
      || !near(hxVector::dotProduct(z, z), 1.0) || !near(hxVector::dotProduct(x, y), 0.0)
      || !near(hxVector::dotProduct(y, z), 0.0) || !near(hxVector::dotProduct(z, x), 0.0)
      || hxVector::dotProduct(x ^ y, z) < 0.0)
    return false;
  KeptView& view = storedViews[index];
  view.kept = true;
  view.matrix = matrix;
  view.center = hxVector(center[0], center[1], center[2]);
  return true;
}

bool hxGLCanvas::hasStoredView(int slot) const
{
  return slot >= 1 && slot <= storedViewCount && storedViews[slot - 1].kept;
}

void hxGLCanvas::showView(const KeptView& view)
{
  if (!view.kept)
    return;
  viewMatrix = view.matrix;
  viewCenter = view.center;
  validateView();
  updateGL();
}

void hxGLCanvas::keepAsHomeView()
{
  homeView.kept = true;
  homeView.matrix = viewMatrix;
  homeView.center = viewCenter;
}

void hxGLCanvas::recallHomeView()
{
  showView(homeView);
}

void hxGLCanvas::storeView(int slot)
{
  if (slot < 1 || slot > storedViewCount)
    return;
  KeptView& view = storedViews[slot - 1];
  view.kept = true;
  view.matrix = viewMatrix;
  view.center = viewCenter;
  emit storedViewsChanged();
}

void hxGLCanvas::recallView(int slot)
{
  if (hasStoredView(slot))
    showView(storedViews[slot - 1]);
}

bool hxGLCanvas::fitViewToPoints(const QVector<hxVector>& points, double ballRadius)
{
  QVector<hxVector> finite;
  for (const hxVector& point : points) {
    if (isFinite(point))
      finite << point;
  }
  if (finite.isEmpty())
    return false;
  hxVector low = finite.first();
  hxVector high = low;
  for (const hxVector& point : finite) {
    low.minimize(point);
    high.maximize(point);
  }
  const hxVector center = (low + high) * 0.5;
  double radius = 0.0;
  for (const hxVector& point : finite) {
    const hxVector offset = point - center;
    radius = qMax(radius, std::sqrt(hxVector::dotProduct(offset, offset)));
  }
  if (std::isfinite(ballRadius) && ballRadius > 0.0)
    radius += ballRadius;
  radius = qMax(radius, minimumFitRadius * canvasScale);
  // The narrower of the two fields of view decides: gluPerspective's angle
  // is the vertical one.
  const double aspect = height() > 0 ? double(width()) / double(height()) : 1.0;
  const double halfAngle = std::atan(std::tan(fieldOfView * hxDegToRad / 2.0) * qMin(1.0, aspect));
  viewCenter = center;
  setViewPosition(0.0, 0.0, -fitMargin * radius / std::sin(halfAngle));
  return true;
}
