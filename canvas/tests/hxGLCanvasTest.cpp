/*
 * Drives hxGLCanvas through a test subclass with a paint counter, frame grabs and visible view
 * matrices. It checks how mouse buttons with modifiers pick a view mode, and how drags, the wheel
 * and the view slots move the view relative to the last validated view. It also checks that
 * non-finite input is refused, which calls repaint at once, how the projection is set up, and what
 * the COG marker, origin triad and hint draw. One canvas made in initTestCase is reset by init
 * before each test, and a test needing another scale calls makeCanvas, whose canvas cleanup
 * deletes. The last two tests place canvases in real windows to check repaint isolation and that
 * input sent to the native drawing surface reaches the canvas.
 */
#include "hxSphere.h"
#include "hxTestCanvas.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>

#include <memory>

// Registering these types with QMetaType lets QTest data columns and QFETCH carry them. With
// ViewCommand, a data row can hold a call to run on the canvas.
Q_DECLARE_METATYPE(hxViewMode)
// A call of one of the canvas's view commands.
using ViewCommand = std::function<void(hxGLCanvas*)>;
Q_DECLARE_METATYPE(ViewCommand)
Q_DECLARE_METATYPE(Qt::MouseButton)

static hxMatrix rotationPart(const hxMatrix& m)
{
  // Clears the translation column and sets the corner element to 1, so two view matrices compare
  // on rotation alone, whatever their positions.
  hxMatrix r = m;
  r.setColumn(3, hxVector(0.0, 0.0, 0.0), 1.0);
  return r;
}

// Writing a*b as a call lets a nested composition read in the order the matrices multiply.
static hxMatrix product(const hxMatrix& a, const hxMatrix& b)
{
  return a * b;
}

class hxGLCanvasTest : public QObject
{
  Q_OBJECT

private slots:
  void initTestCase();
  void init();
  void cleanup();

  void initialState();
  void pressSelectsMode_data();
  void pressSelectsMode();
  void otherPressKeepsMode();
  void dragMovesView_data();
  void dragMovesView();
  void wheelMovesAlongViewAxis_data();
  void wheelMovesAlongViewAxis();
  void relativeOperationsWaitForValidation();
  void rotateViewTurnsAboutViewCentre();
  void rotationDragKeepsViewCentreOnScreen();
  void setViewOrientationKeepsPositionAndValidates();
  void nonFiniteViewIsNeverTaken_data();
  void nonFiniteViewIsNeverTaken();
  void slotsRepaintAtOnce_data();
  void slotsRepaintAtOnce();
  void projection_data();
  void projection();
  void cogMarkerOnlyDuringRotateDrag_data();
  void cogMarkerOnlyDuringRotateDrag();
  void originTriadDrawnAtWorldOrigin();
  void hintShowsOverTheScene_data();
  void hintShowsOverTheScene();
  void neighbourRepaintLeavesFrameAlone();
  void surfaceInputReachesCanvas();

private:
  void makeCanvas(double scale);
  void moveTo(QPoint position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
  void turnWheel(int delta, Qt::KeyboardModifiers modifiers);

  // One canvas serves most tests; a test that needs another scale or a
  // new canvas makes its own.
  std::unique_ptr<hxTestCanvas> shared;
  std::unique_ptr<hxTestCanvas> own;
  // Points at shared or at own, whichever the current test uses; moveTo and turnWheel send their
  // events to it.
  hxTestCanvas* canvas = nullptr;
};

void hxGLCanvasTest::makeCanvas(double scale)
{
  // Each call replaces own, deleting any canvas the same test made before. canvas follows to the
  // new one until cleanup releases own and init points back at shared.
  own = std::make_unique<hxTestCanvas>(scale, QSize(200, 200));
  canvas = own.get();
  QVERIFY(canvas->showAndWait());
}

void hxGLCanvasTest::initTestCase()
{
  // The shared canvas lives for the whole run, so whatever a test changes on it has to be undone
  // in init.
  shared = std::make_unique<hxTestCanvas>(1.0, QSize(200, 200));
  QVERIFY(shared->showAndWait());
}

void hxGLCanvasTest::init()
{
  canvas = shared.get();
  // Puts back every setting a test may change on the shared canvas: no scene, no mode, identity
  // orientation, position and centre at the origin, marker shown, and triad hidden with axes of
  // length 1.
  canvas->scene = nullptr;
  canvas->setViewMode(VIEW_NONE);
  canvas->setViewOrientation(hxMatrix::getIdentityMatrix());
  canvas->setViewPosition(0.0, 0.0, 0.0);
  canvas->setViewCenter(0.0, 0.0, 0.0);
  canvas->setShowCOGFlag(true);
  canvas->setShowOriginCSFlag(false);
  canvas->getOriginCS().setAxesLength(1.0);
}

void hxGLCanvasTest::cleanup()
{
  // Only own is released; shared stays for the next test.
  own.reset();
}

void hxGLCanvasTest::moveTo(QPoint position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
  // A move event carries no causing button, only the buttons held. sendEvent delivers it
  // synchronously, so the view has changed by the time this returns.
  QMouseEvent event(QEvent::MouseMove, position, canvas->mapToGlobal(position), Qt::NoButton, buttons, modifiers);
  QApplication::sendEvent(canvas, &event);
}

void hxGLCanvasTest::turnWheel(int delta, Qt::KeyboardModifiers modifiers)
{
  const QPoint position(100, 100);
  // A vertical angle delta at the middle of the 200 by 200 picture, with no pixel delta; 120 is
  // one notch of a standard wheel.
  QWheelEvent event(position, canvas->mapToGlobal(position), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(canvas, &event);
}

void hxGLCanvasTest::initialState()
{
  // A fresh canvas is made rather than using the reset shared one, so these are the values it
  // starts with.
  makeCanvas(1.0);
  QCOMPARE(canvas->viewMatrix, hxMatrix::getIdentityMatrix());
  QCOMPARE(canvas->validatedViewMatrix, hxMatrix::getIdentityMatrix());
  QCOMPARE(canvas->viewCenter, hxVector(0.0, 0.0, 0.0));
  QCOMPARE(canvas->getViewMode(), VIEW_NONE);
  QCOMPARE(canvas->getShowCOGFlag(), true);
  QCOMPARE(canvas->getShowOriginCSFlag(), false);
  QCOMPARE(canvas->getOriginCS().getAxesLength(), 1.0);
  QCOMPARE(canvas->getOriginCS().getColorFactor(), 1.0);
  QCOMPARE(canvas->getOriginCS().getShowDottedLinesFlag(), false);
  QCOMPARE(canvas->getOriginCS().getDottedLinesFactor(), 10.0);
  QCOMPARE(canvas->minimumSizeHint(), QSize(10, 10));
}

void hxGLCanvasTest::pressSelectsMode_data()
{
  QTest::addColumn<Qt::MouseButton>("button");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  QTest::addColumn<hxViewMode>("mode");

  // Ctrl with the left button selects screen-plane moves even with Shift held, and Alt does not
  // stop Ctrl-right from rotating. A button without Ctrl or Shift, Shift with the right button,
  // and the middle button all leave VIEW_NONE.
  QTest::newRow("left ctrl") << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ControlModifier) << VIEW_TRANSLATE_XY;
  QTest::newRow("left ctrl shift") << Qt::LeftButton << (Qt::ControlModifier | Qt::ShiftModifier) << VIEW_TRANSLATE_XY;
  QTest::newRow("left shift") << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier) << VIEW_TRANSLATE_Z;
  QTest::newRow("right ctrl") << Qt::RightButton << Qt::KeyboardModifiers(Qt::ControlModifier) << VIEW_ROTATE;
  QTest::newRow("right ctrl alt") << Qt::RightButton << (Qt::ControlModifier | Qt::AltModifier) << VIEW_ROTATE;
  QTest::newRow("left") << Qt::LeftButton << Qt::KeyboardModifiers() << VIEW_NONE;
  QTest::newRow("left alt") << Qt::LeftButton << Qt::KeyboardModifiers(Qt::AltModifier) << VIEW_NONE;
  QTest::newRow("right") << Qt::RightButton << Qt::KeyboardModifiers() << VIEW_NONE;
  QTest::newRow("right shift") << Qt::RightButton << Qt::KeyboardModifiers(Qt::ShiftModifier) << VIEW_NONE;
  QTest::newRow("middle ctrl") << Qt::MiddleButton << Qt::KeyboardModifiers(Qt::ControlModifier) << VIEW_NONE;
}

void hxGLCanvasTest::pressSelectsMode()
{
  QFETCH(Qt::MouseButton, button);
  QFETCH(Qt::KeyboardModifiers, modifiers);
  QFETCH(hxViewMode, mode);

  // Whatever mode the press chose, the release returns it to VIEW_NONE.
  QTest::mousePress(canvas, button, modifiers, QPoint(50, 60));
  QCOMPARE(canvas->getViewMode(), mode);
  QTest::mouseRelease(canvas, button, modifiers, QPoint(50, 60));
  QCOMPARE(canvas->getViewMode(), VIEW_NONE);
}

void hxGLCanvasTest::otherPressKeepsMode()
{
  canvas->setViewMode(VIEW_TRANSLATE_Z);
  // A press that selects no mode does not clear a mode already set; only the release does.
  QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(50, 60));
  QCOMPARE(canvas->getViewMode(), VIEW_TRANSLATE_Z);
  QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(50, 60));
  QCOMPARE(canvas->getViewMode(), VIEW_NONE);
}

void hxGLCanvasTest::dragMovesView_data()
{
  QTest::addColumn<double>("scale");
  QTest::addColumn<Qt::MouseButton>("button");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  QTest::addColumn<QPoint>("drag");
  QTest::addColumn<hxVector>("moved");
  QTest::addColumn<hxMatrix>("rotation");

  const hxMatrix identity = hxMatrix::getIdentityMatrix();
  const Qt::KeyboardModifiers ctrl(Qt::ControlModifier);
  const Qt::KeyboardModifiers shift(Qt::ShiftModifier);
  hxMatrix m;
  // Ctrl-left moves the view by the drag in pixels times the scale, with screen y flipped. (16,
  // 10) gives (16, -10, 0), and at scale 2, (-16, 10) gives (-32, -20, 0).
  QTest::newRow("ctrl left: screen plane") << 1.0 << Qt::LeftButton << ctrl << QPoint(16, 10) << hxVector(16, -10, 0)
                                           << identity;
  QTest::newRow("ctrl left, scale 2") << 2.0 << Qt::LeftButton << ctrl << QPoint(-16, 10) << hxVector(-32, -20, 0)
                                      << identity;
  // Shift-left uses only the vertical drag, along z. 12 pixels down adds 12, 12 up at scale 0.5
  // subtracts 6, and the horizontal 30 is dropped.
  QTest::newRow("shift left: down comes nearer") << 1.0 << Qt::LeftButton << shift << QPoint(30, 12)
                                                 << hxVector(0, 0, 12) << identity;
  QTest::newRow("shift left up, scale 0.5") << 0.5 << Qt::LeftButton << shift << QPoint(0, -12) << hxVector(0, 0, -6)
                                            << identity;
  // Ctrl-right uses the pixel count as the angle: a horizontal drag turns about y and a vertical
  // one about x, with the drag's sign, and the position stays where it was.
  QTest::newRow("ctrl right: horizontal turns about y")
    << 1.0 << Qt::RightButton << ctrl << QPoint(10, 0) << hxVector() << hxMatrix(m.rotationY(10.0));
  QTest::newRow("ctrl right: vertical turns about x")
    << 1.0 << Qt::RightButton << ctrl << QPoint(0, -24) << hxVector() << hxMatrix(m.rotationX(-24.0));
  // Without Ctrl or Shift neither button moves the view, so it stays at its start.
  QTest::newRow("left alone does nothing") << 1.0 << Qt::LeftButton << Qt::KeyboardModifiers() << QPoint(30, 12)
                                           << hxVector() << identity;
  QTest::newRow("right alone does nothing") << 1.0 << Qt::RightButton << Qt::KeyboardModifiers() << QPoint(30, 12)
                                            << hxVector() << identity;
}

void hxGLCanvasTest::dragMovesView()
{
  QFETCH(double, scale);
  QFETCH(Qt::MouseButton, button);
  QFETCH(Qt::KeyboardModifiers, modifiers);
  QFETCH(QPoint, drag);
  QFETCH(hxVector, moved);
  QFETCH(hxMatrix, rotation);

  makeCanvas(scale);
  // Starting away from the origin shows that the moves are added to the position, not written over
  // it.
  const hxVector start(5.0, -3.0, -400.0);
  canvas->setViewPosition(start);

  // Two steps: each one is validated, so they add up.
  const QPoint from(100, 100);
  QTest::mousePress(canvas, button, modifiers, from);
  // drag / 2 rounds each coordinate, so (16, 10) becomes (8, 5) and (0, -24) becomes (0, -12). The
  // second move covers the rest, so the total is the full drag.
  moveTo(from + drag / 2, button, modifiers);
  moveTo(from + drag, button, modifiers);
  QCOMPARE(canvas->validatedViewMatrix, canvas->viewMatrix);
  QTest::mouseRelease(canvas, button, modifiers, from + drag);

  QCOMPARE(canvas->getViewPosition(), start + moved);
  QCOMPARE(rotationPart(canvas->viewMatrix), rotation);
  // The corner element stays 1 after the moves.
  QCOMPARE(canvas->viewMatrix(3, 3), 1.0);
  QCOMPARE(canvas->getViewMode(), VIEW_NONE);

  // Moves after the release do nothing.
  moveTo(from, Qt::NoButton, modifiers);
  QCOMPARE(canvas->getViewPosition(), start + moved);
}

void hxGLCanvasTest::wheelMovesAlongViewAxis_data()
{
  QTest::addColumn<double>("scale");
  QTest::addColumn<int>("delta");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  QTest::addColumn<hxViewMode>("mode");

  QTest::newRow("one notch away") << 1.0 << 120 << Qt::KeyboardModifiers() << VIEW_NONE;
  QTest::newRow("one notch back") << 1.0 << -120 << Qt::KeyboardModifiers() << VIEW_NONE;
  QTest::newRow("fine delta, scale 2") << 2.0 << 15 << Qt::KeyboardModifiers() << VIEW_NONE;
  QTest::newRow("with ctrl while rotating") << 1.0 << 240 << Qt::KeyboardModifiers(Qt::ControlModifier) << VIEW_ROTATE;
  QTest::newRow("with shift") << 1.0 << 120 << Qt::KeyboardModifiers(Qt::ShiftModifier) << VIEW_TRANSLATE_Z;
}

void hxGLCanvasTest::wheelMovesAlongViewAxis()
{
  QFETCH(double, scale);
  QFETCH(int, delta);
  QFETCH(Qt::KeyboardModifiers, modifiers);
  QFETCH(hxViewMode, mode);

  makeCanvas(scale);
  canvas->setViewPosition(0.0, 0.0, -400.0);
  canvas->setViewMode(mode);
  turnWheel(delta, modifiers);
  // Each event moves along z by delta times scale, whatever the modifiers or the current mode. 120
  // at scale 1 takes -400 to -280 and then -160; 15 at scale 2 takes it to -370 and then -340.
  QCOMPARE(canvas->getViewPosition(), hxVector(0.0, 0.0, -400.0 + delta * scale));
  QCOMPARE(canvas->validatedViewMatrix, canvas->viewMatrix);
  turnWheel(delta, modifiers);
  QCOMPARE(canvas->getViewPosition(), hxVector(0.0, 0.0, -400.0 + 2 * delta * scale));
  // The wheel leaves a mode set before it unchanged.
  QCOMPARE(canvas->getViewMode(), mode);
}

void hxGLCanvasTest::relativeOperationsWaitForValidation()
{
  canvas->setViewPosition(0.0, 0.0, -400.0);
  // translateView adds to the validated view, not the previewed one. The second call therefore
  // replaces the first, giving x = 20, while the validated position is still the one
  // setViewPosition left.
  canvas->translateView(10.0, 0.0, 0.0);
  canvas->translateView(20.0, 0.0, 0.0);
  QCOMPARE(canvas->getViewPosition(), hxVector(20.0, 0.0, -400.0));
  QCOMPARE(canvas->validatedViewMatrix.getColumn(3), hxVector(0.0, 0.0, -400.0));
  // validateView makes the preview the base, so the next move of 10 lands at 30.
  canvas->validateView();
  canvas->translateView(hxVector(10.0, 0.0, 0.0));
  QCOMPARE(canvas->getViewPosition(), hxVector(30.0, 0.0, -400.0));

  hxMatrix m;
  // rotateView likewise works from the validated view, so 10 and then 20 about x previews 20, not
  // 30.
  canvas->rotateView(10.0, 0.0, 0.0);
  canvas->rotateView(20.0, 0.0, 0.0);
  QCOMPARE(rotationPart(canvas->viewMatrix), hxMatrix(m.rotationX(20.0)));
  // The unvalidated translation is replaced by the validated one.
  QCOMPARE(canvas->getViewPosition(), hxVector(20.0, 0.0, -400.0));
  canvas->validateView();
  // The validated view now holds the 20 turn, so 20 more previews 40.
  canvas->rotateView(20.0, 0.0, 0.0);
  QCOMPARE(rotationPart(canvas->viewMatrix), hxMatrix(m.rotationX(40.0)));

  // The translation keeps the rotation that is being previewed.
  canvas->translateView(0.0, 5.0, 0.0);
  QCOMPARE(rotationPart(canvas->viewMatrix), hxMatrix(m.rotationX(40.0)));
  QCOMPARE(canvas->getViewPosition(), hxVector(20.0, 5.0, -400.0));
}

void hxGLCanvasTest::rotateViewTurnsAboutViewCentre()
{
  canvas->setViewPosition(0.0, 0.0, -400.0);
  // With the centre at the world origin and the view 400 in front of it, a turn of 90 about x
  // leaves the translation column where it was and keeps the bottom row at (0, 0, 0, 1).
  canvas->rotateView(90.0, 0.0, 0.0);
  QCOMPARE(canvas->viewMatrix.getColumn(3), hxVector(0.0, 0.0, -400.0));
  QCOMPARE(canvas->viewMatrix(3, 3), 1.0);
  QCOMPARE(canvas->viewMatrix.getRow(3), hxVector(0.0, 0.0, 0.0));

  // Angles about x, y and z compose as Rx * Ry * Rz, applied on the left
  // of the validated view.
  hxMatrix rx, ry, rz, start;
  start.rotationZ(15.0);
  canvas->setViewOrientation(start);
  canvas->rotateView(30.0, -40.0, 70.0);
  const hxMatrix expected = product(product(rx.rotationX(30.0), ry.rotationY(-40.0)), product(rz.rotationZ(70.0), start));
  QCOMPARE(rotationPart(canvas->viewMatrix), expected);
  QCOMPARE(canvas->getViewPosition(), hxVector(0.0, 0.0, -400.0));

  // A quaternion turn also starts from the validated start and drops the previewed 30, -40, 70
  // turn, so 25 about z gives Rz(25) * start.
  canvas->rotateView(hxQuaternion(25.0, hxVector(0.0, 0.0, 1.0)));
  QCOMPARE(rotationPart(canvas->viewMatrix), product(rz.rotationZ(25.0), start));
}

void hxGLCanvasTest::rotationDragKeepsViewCentreOnScreen()
{
  // A sphere on the view centre, away from the world origin: turning the
  // view leaves it in the middle of the picture.
  hxSphere sphere(10.0, 16, 8);
  canvas->scene = [&] {
    glTranslated(60.0, 20.0, 0.0);
    sphere.draw();
  };
  canvas->setViewCenter(60.0, 20.0, 0.0);
  canvas->setViewPosition(0.0, 0.0, -200.0);
  // The marker is hidden so that only the sphere can light the middle pixel.
  canvas->setShowCOGFlag(false);
  QVERIFY(!isBlack(canvas->pixel(QPointF(100, 100))));

  QTest::mousePress(canvas, Qt::RightButton, Qt::ControlModifier, QPoint(100, 100));
  // 40 pixels right and then 70 down, in two validated steps, turn the view about both y and x.
  moveTo(QPoint(140, 100), Qt::RightButton, Qt::ControlModifier);
  moveTo(QPoint(140, 170), Qt::RightButton, Qt::ControlModifier);
  QTest::mouseRelease(canvas, Qt::RightButton, Qt::ControlModifier, QPoint(140, 170));
  QVERIFY(!(rotationPart(canvas->viewMatrix) == hxMatrix::getIdentityMatrix()));
  // toScreen maps a world point through the current view; the centre must still land exactly on
  // (100, 100).
  QCOMPARE(canvas->toScreen(hxVector(60.0, 20.0, 0.0)), QPointF(100, 100));
  QVERIFY(!isBlack(canvas->pixel(QPointF(100, 100))));
  // A point beside the centre has moved on the screen.
  QVERIFY((canvas->toScreen(hxVector(60.0, 20.0, 30.0)) - QPointF(100, 100)).manhattanLength() > 5);
}

void hxGLCanvasTest::setViewOrientationKeepsPositionAndValidates()
{
  canvas->setViewPosition(5.0, 6.0, -400.0);
  hxMatrix m;
  m.rotationZ(30.0);
  // A translation column and a corner value of 7 are put into the orientation to show that
  // setViewOrientation takes only the rotation part.
  m.setColumn(3, hxVector(100.0, 100.0, 100.0), 7.0);
  canvas->setViewOrientation(m);
  QCOMPARE(canvas->getViewPosition(), hxVector(5.0, 6.0, -400.0));
  QCOMPARE(canvas->viewMatrix.getRow(3), hxVector(0.0, 0.0, 0.0));
  QCOMPARE(canvas->viewMatrix(3, 3), 1.0);
  QCOMPARE(canvas->validatedViewMatrix, canvas->viewMatrix);
  QCOMPARE(canvas->getViewOrientation().toMatrix(), hxMatrix(m.rotationZ(30.0)));

  const hxQuaternion q(40.0, hxVector(1.0, 1.0, 0.0));
  canvas->setViewOrientation(q);
  const hxQuaternion back = canvas->getViewOrientation();
  // Each component must come back within 1e-9 of what was set, so the test asks for the same
  // signs, not only the same rotation.
  QVERIFY(std::fabs(back.x - q.x) < 1e-9 && std::fabs(back.y - q.y) < 1e-9 && std::fabs(back.z - q.z) < 1e-9
          && std::fabs(back.w - q.w) < 1e-9);
  QCOMPARE(canvas->getViewPosition(), hxVector(5.0, 6.0, -400.0));
}

void hxGLCanvasTest::nonFiniteViewIsNeverTaken_data()
{
  using Command = ViewCommand;
  QTest::addColumn<Command>("command");
  const double nan = std::nan("");
  const double inf = HUGE_VAL;
  // Each row sends one non-finite number through a different entry point: the centre, the
  // position, one orientation element, a turn angle and a move distance.
  QTest::newRow("centre at NaN") << Command([nan](hxGLCanvas* c) { c->setViewCenter(nan, 0.0, 0.0); });
  QTest::newRow("position at infinity") << Command([inf](hxGLCanvas* c) { c->setViewPosition(0.0, -inf, 0.0); });
  QTest::newRow("orientation with NaN") << Command([nan](hxGLCanvas* c) {
    hxMatrix m = hxMatrix::getIdentityMatrix();
    m(1, 2) = nan;
    c->setViewOrientation(m);
  });
  QTest::newRow("turn by NaN") << Command([nan](hxGLCanvas* c) { c->rotateView(nan, 0.0, 0.0); });
  QTest::newRow("move by infinity") << Command([inf](hxGLCanvas* c) { c->translateView(0.0, 0.0, inf); });
}

// A view at a NaN or an infinity would draw nothing from then on: a command
// that would put it there leaves the view as it was.
void hxGLCanvasTest::nonFiniteViewIsNeverTaken()
{
  QFETCH(ViewCommand, command);
  canvas->setViewPosition(5.0, 6.0, -400.0);
  const hxMatrix view = canvas->viewMatrix;
  const hxVector centre = canvas->viewCenter;
  // The snapshot taken before the command is the reference. The view matrix and centre must come
  // back identical, with all sixteen matrix entries and three centre coordinates finite.
  command(canvas);
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column)
      QVERIFY(std::isfinite(canvas->viewMatrix(row, column)));
  }
  QVERIFY(std::isfinite(canvas->viewCenter.x) && std::isfinite(canvas->viewCenter.y)
          && std::isfinite(canvas->viewCenter.z));
  QCOMPARE(canvas->viewMatrix, view);
  QCOMPARE(canvas->viewCenter, centre);
}

void hxGLCanvasTest::slotsRepaintAtOnce_data()
{
  QTest::addColumn<QByteArray>("slot");
  QTest::addColumn<int>("paints");

  QTest::newRow("setViewPosition") << QByteArray("setViewPosition") << 1;
  QTest::newRow("translateView") << QByteArray("translateView") << 1;
  QTest::newRow("rotateView") << QByteArray("rotateView") << 1;
  QTest::newRow("setViewCenter") << QByteArray("setViewCenter") << 1;
  QTest::newRow("setViewOrientation") << QByteArray("setViewOrientation") << 1;
  QTest::newRow("setShowCOGFlag") << QByteArray("setShowCOGFlag") << 1;
  QTest::newRow("setShowOriginCSFlag") << QByteArray("setShowOriginCSFlag") << 1;
  QTest::newRow("validateView") << QByteArray("validateView") << 0;
  QTest::newRow("setViewMode") << QByteArray("setViewMode") << 0;
}

void hxGLCanvasTest::slotsRepaintAtOnce()
{
  QFETCH(QByteArray, slot);
  QFETCH(int, paints);

  // Qt turns a repaint within a frame of the last one into a deferred
  // update. Only once no paint has happened for a while, deferred ones
  // included (a loaded machine delivers them late), does a repaint paint at
  // once.
  int before;
  do {
    before = canvas->paints;
    QTest::qWait(50);
  } while (canvas->paints != before);
  // The call and the count are made with no event processing between them, so only a paint done
  // inside the slot counts. The final else is the setViewMode row.
  if (slot == "setViewPosition")
    canvas->setViewPosition(1.0, 2.0, -300.0);
  else if (slot == "translateView")
    canvas->translateView(1.0, 2.0, 3.0);
  else if (slot == "rotateView")
    canvas->rotateView(1.0, 2.0, 3.0);
  else if (slot == "setViewCenter")
    canvas->setViewCenter(1.0, 2.0, 3.0);
  else if (slot == "setViewOrientation")
    canvas->setViewOrientation(hxQuaternion(10.0, hxVector(0.0, 1.0, 0.0)));
  else if (slot == "setShowCOGFlag")
    canvas->setShowCOGFlag(false);
  else if (slot == "setShowOriginCSFlag")
    canvas->setShowOriginCSFlag(true);
  else if (slot == "validateView")
    canvas->validateView();
  else
    canvas->setViewMode(VIEW_ROTATE);
  // View changes and both flags paint exactly once; validateView and setViewMode paint not at all.
  QCOMPARE(canvas->paints - before, paints);
}

void hxGLCanvasTest::projection_data()
{
  QTest::addColumn<double>("scale");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<QSize>("viewport");
  QTest::addColumn<double>("aspect");

  QTest::newRow("square") << 1.0 << QSize(200, 200) << QSize(200, 200) << 1.0;
  QTest::newRow("wide, scale 2") << 2.0 << QSize(400, 100) << QSize(400, 100) << 4.0;
  // A height of 0 is drawn into a viewport one pixel high, and the aspect uses that 1, giving 300
  // / 1 = 300.
  QTest::newRow("height 0") << 1.0 << QSize(300, 0) << QSize(300, 1) << 300.0;
}

void hxGLCanvasTest::projection()
{
  QFETCH(double, scale);
  QFETCH(QSize, size);
  QFETCH(QSize, viewport);
  QFETCH(double, aspect);

  makeCanvas(scale);
  // The GL context must be current for resizeGL and the state queries; doneCurrent releases it at
  // the end.
  canvas->makeCurrent();
  canvas->resizeGL(size.width(), size.height());
  GLint view[4];
  glGetIntegerv(GL_VIEWPORT, view);
  QCOMPARE(QRect(view[0], view[1], view[2], view[3]), QRect(QPoint(0, 0), viewport));
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  // resizeGL sets the projection and then leaves the modelview matrix selected.
  QCOMPARE(mode, GL_MODELVIEW);

  // gluPerspective: m[5] = cot(fov / 2), m[0] = m[5] / aspect,
  // m[10] = (f + n) / (n - f), m[14] = 2 f n / (n - f); the driver keeps
  // single precision.
  GLdouble p[16];
  glGetDoublev(GL_PROJECTION_MATRIX, p);
  // p[5] equal to the cotangent of 22.5 degrees means a vertical field of view of 45 degrees, and
  // p[5] / p[0] gives back the aspect.
  QVERIFY(qAbs(p[5] - 1.0 / std::tan(22.5 * 3.141592653589793 / 180.0)) < 1e-5);
  QVERIFY(qAbs(p[5] / p[0] - aspect) < 1e-5 * aspect);
  // p[10] - 1 = 2f / (n - f), so p[14] / (p[10] - 1) = n. p[10] + 1 = 2n / (n - f), so p[14] /
  // (p[10] + 1) = f. The near plane is expected at the scale and the far plane at 10000 times it,
  // e.g. 2 and 20000 at scale 2, with relative tolerances for single precision.
  const double n = p[14] / (p[10] - 1.0);
  const double f = p[14] / (p[10] + 1.0);
  QVERIFY(qAbs(n - scale) < 1e-4 * scale);
  QVERIFY(qAbs(f - 10000.0 * scale) < 1e-2 * 10000.0 * scale);
  canvas->doneCurrent();
}

void hxGLCanvasTest::cogMarkerOnlyDuringRotateDrag_data()
{
  QTest::addColumn<Qt::MouseButton>("button");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  QTest::addColumn<bool>("showCOG");
  QTest::addColumn<bool>("marker");

  // Only a Ctrl-right drag with the flag on shows the marker; translating drags and the flag off
  // do not.
  QTest::newRow("ctrl right drag") << Qt::RightButton << Qt::KeyboardModifiers(Qt::ControlModifier) << true << true;
  QTest::newRow("flag off") << Qt::RightButton << Qt::KeyboardModifiers(Qt::ControlModifier) << false << false;
  QTest::newRow("ctrl left drag") << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ControlModifier) << true << false;
  QTest::newRow("shift left drag") << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier) << true << false;
}

void hxGLCanvasTest::cogMarkerOnlyDuringRotateDrag()
{
  QFETCH(Qt::MouseButton, button);
  QFETCH(Qt::KeyboardModifiers, modifiers);
  QFETCH(bool, showCOG);
  QFETCH(bool, marker);

  canvas->setViewCenter(30.0, 0.0, 0.0);
  canvas->setViewPosition(0.0, 0.0, -400.0);
  canvas->setShowCOGFlag(showCOG);
  // Counts pure white pixels in the 7 by 7 box around the picture's middle, 49 in all, and calls
  // the marker shown at 16 or more.
  const auto markerShown = [&] {
    const QImage image = canvas->frame();
    int white = 0;
    for (int x = 97; x <= 103; ++x) {
      for (int y = 97; y <= 103; ++y)
        white += image.pixel(x, y) == qRgb(255, 255, 255);
    }
    return white >= 16;
  };
  QVERIFY(!markerShown());

  QTest::mousePress(canvas, button, modifiers, QPoint(100, 100));
  // The marker is checked after a one-pixel move, while the button is still down; after the
  // release it must be gone again.
  moveTo(QPoint(101, 100), button, modifiers);
  QCOMPARE(markerShown(), marker);
  QTest::mouseRelease(canvas, button, modifiers, QPoint(101, 100));
  QVERIFY(!markerShown());
}

void hxGLCanvasTest::originTriadDrawnAtWorldOrigin()
{
  // The scene may leave the modelview as it likes.
  canvas->scene = [] { glTranslated(500.0, 0.0, 0.0); };
  canvas->getOriginCS().setAxesLength(100.0);
  canvas->setViewPosition(0.0, 0.0, -400.0);
  // (50, 0, 0) lies halfway along a 100-long x axis. Its pixel counts as on the triad when it is
  // strongly red with almost no green.
  const auto red = [&](const hxVector& p) {
    const QRgb c = canvas->pixel(canvas->toScreen(p));
    return qRed(c) > 200 && qGreen(c) < 8;
  };
  // Hidden after init, the triad leaves that point unlit. Once shown, it lights the point even
  // though the scene moved the modelview by 500.
  QVERIFY(!red(hxVector(50.0, 0.0, 0.0)));
  canvas->setShowOriginCSFlag(true);
  QVERIFY(red(hxVector(50.0, 0.0, 0.0)));

  // With the view centred elsewhere the triad stays at the world origin.
  canvas->setViewCenter(-60.0, 30.0, 0.0);
  // After the centre moves, the same world point is still red and a point 30 off the axis is not,
  // so the triad is placed by world coordinates.
  QVERIFY(red(hxVector(50.0, 0.0, 0.0)));
  QVERIFY(!red(hxVector(50.0, -30.0, 0.0)));

  canvas->setShowOriginCSFlag(false);
  QVERIFY(!red(hxVector(50.0, 0.0, 0.0)));
}

void hxGLCanvasTest::hintShowsOverTheScene_data()
{
  QTest::addColumn<QString>("hint");
  QTest::newRow("short") << "Hello";
  QTest::newRow("wider than the view") << "A line of text far too long for a canvas two hundred pixels wide";
}

// The hint lies over the middle of the picture, grey on the scene, and
// whole or cut at the edge when the view is narrower; the scene drawn with
// it and after it is the scene without it.
void hxGLCanvasTest::hintShowsOverTheScene()
{
  QFETCH(QString, hint);
  canvas->getOriginCS().setAxesLength(100.0);
  canvas->setViewPosition(0.0, 0.0, -400.0);
  canvas->setShowOriginCSFlag(true);
  const QImage scene = canvas->frame();
  // Lists each row with at least one grey or white pixel, with equal red, green and blue above
  // 100. The coloured triad alone gives none, so any such row comes from the hint.
  const auto greyRows = [](const QImage& picture) {
    QVector<int> rows;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) {
        const QRgb c = picture.pixel(x, y);
        if (qRed(c) > 100 && qRed(c) == qGreen(c) && qGreen(c) == qBlue(c)) {
          rows << y;
          break;
        }
      }
    }
    return rows;
  };
  QVERIFY(greyRows(scene).isEmpty());

  canvas->setHint(hint);
  const QImage hinted = canvas->frame();
  const QVector<int> rows = greyRows(hinted);
  QVERIFY(!rows.isEmpty());
  // The hint rows must fall between 70 and 130, around the middle 100 of the picture; on failure
  // the message gives the range found.
  QVERIFY2(rows.first() > 70 && rows.last() < 130, qPrintable(QString("%1 to %2").arg(rows.first()).arg(rows.last())));
  // The top 60 rows must be untouched by the hint, and clearing it must restore exactly the frame
  // without it.
  QCOMPARE(hinted.copy(0, 0, 200, 60), scene.copy(0, 0, 200, 60));

  canvas->setHint(QString());
  QCOMPARE(canvas->frame(), scene);
}

namespace {

// The native window a canvas draws into, found as the user meets it: on
// the screen where the canvas is.
QWindow* surfaceOf(QWidget* canvas)
{
  // inherits matches the window's Qt class name. Windows that are not exposed or sit elsewhere are
  // skipped, and nullptr means no surface matched.
  for (QWindow* window : QGuiApplication::allWindows())
    if (window->inherits("hxGLCanvasSurface") && window->isExposed()
        && window->mapToGlobal(QPoint(0, 0)) == canvas->mapToGlobal(QPoint(0, 0)))
      return window;
  return nullptr;
}

} // namespace

// A window shows the canvas beside other widgets; repainting them neither
// draws the 3D picture again nor puts it on the screen again.
void hxGLCanvasTest::neighbourRepaintLeavesFrameAlone()
{
  QWidget window;
  // The layout is set on window and the widgets become its children, so they are deleted with it
  // when the test returns.
  auto* layout = new QHBoxLayout(&window);
  auto* view = new hxTestCanvas(1.0, QSize(200, 200));
  layout->addWidget(view);
  view->setFixedSize(200, 200);
  auto* label = new QLabel(QStringLiteral("figures"));
  label->setFixedSize(100, 30);
  layout->addWidget(label);
  int swaps = 0;
  connect(view, &hxGLCanvas::frameSwapped, [&swaps]() { ++swaps; });
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  // Lets the canvas finish its first paints before anything is counted.
  QTest::qWait(100);

  const int paints = view->paints;
  const int shown = swaps;
  // Five synchronous repaints of the neighbouring label, each followed by a short wait so any
  // deferred update could arrive.
  for (int i = 0; i < 5; ++i) {
    label->setText(QString::number(i));
    label->repaint();
    QTest::qWait(20);
  }
  QCOMPARE(view->paints, paints);
  QCOMPARE(swaps, shown);

  // A redraw of the canvas is one frame on the screen, at once; one asked
  // for through update() follows soon.
  view->updateGL();
  // updateGL paints and swaps inside the call, so both counts have risen by one when it returns.
  QCOMPARE(view->paints, paints + 1);
  QCOMPARE(swaps, shown + 1);
  view->update();
  // update() only schedules a paint, so the swap is awaited with QTRY_COMPARE, after which exactly
  // one more paint has happened.
  QTRY_COMPARE(swaps, shown + 2);
  QCOMPARE(view->paints, paints + 2);
}

// What the user does on the picture arrives at the surface it is drawn on;
// the canvas navigates by it, and the keyboard stays where it was.
void hxGLCanvasTest::surfaceInputReachesCanvas()
{
  QWidget window;
  auto* layout = new QHBoxLayout(&window);
  auto* field = new QLineEdit;
  layout->addWidget(field);
  auto* view = new hxTestCanvas(1.0, QSize(200, 200));
  layout->addWidget(view);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  // The line edit takes the keyboard focus first, so the last step can show that clicks on the
  // picture leave it there.
  window.activateWindow();
  field->setFocus();
  QTRY_VERIFY(field->hasFocus());
  QWindow* surface = surfaceOf(view);
  QVERIFY(surface);
  view->setViewPosition(0.0, 0.0, -400.0);

  // These events go to the native surface window, not to the canvas widget, so they reach the
  // canvas only through the surface.
  QTest::mousePress(surface, Qt::RightButton, Qt::ControlModifier, QPoint(100, 100));
  QCOMPARE(view->getViewMode(), VIEW_ROTATE);
  QTest::mouseMove(surface, QPoint(110, 100));
  // QTRY_VERIFY keeps processing events and retrying until the turn about y shows in element (0,
  // 2).
  QTRY_VERIFY(qAbs(view->getViewOrientation().toMatrix()(0, 2)) > 0.1);
  QTest::mouseRelease(surface, Qt::RightButton, Qt::ControlModifier, QPoint(110, 100));
  QCOMPARE(view->getViewMode(), VIEW_NONE);

  QWheelEvent wheel(QPointF(100, 100), QPointF(surface->mapToGlobal(QPoint(100, 100))), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QGuiApplication::sendEvent(surface, &wheel);
  // One notch of 120 at scale 1 takes the view from -400 to -280, the same step as for wheel
  // events sent to the widget.
  QCOMPARE(view->getViewPosition(), hxVector(0.0, 0.0, -280.0));

  // A plain left click selects no mode and must leave the keyboard focus in the line edit.
  QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
  QApplication::processEvents();
  QVERIFY(field->hasFocus());
}

HX_GL_TEST_MAIN(hxGLCanvasTest)

#include "hxGLCanvasTest.moc"
