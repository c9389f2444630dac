#include "hxCylinder.h"
#include "hxProjection.h"
#include "hxSphere.h"
#include "hxTessellation.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(hxProjection)
Q_DECLARE_METATYPE(hxVector)

namespace {

// A view from 400 units in front of the world origin, with 1000 pixels per
// unit at unit distance (a viewport of about 830 pixels at 45 degrees).
hxProjection frontView()
{
  return hxProjection(hxMatrix().translation(0.0, 0.0, -400.0), 1000.0);
}

// Distance at which a sphere of the given radius has the given outline
// radius in pixels in frontView().
double distanceFor(double radius, double pixelRadius)
{
  const double d = 1000.0 * radius / pixelRadius;
  return std::sqrt(d * d + radius * radius);
}

hxProjection sphereAt(double distance)
{
  return frontView().translated(hxVector(0.0, 0.0, 400.0 - distance));
}

} // namespace

class hxTessellationTest : public QObject
{
  Q_OBJECT

private slots:
  void outlineStaysWithinHalfAPixel();
  void slicesAreBounded_data();
  void slicesAreBounded();
  void coarserOnlyWellBelowTheBound();
  void outlineRadiusFollowsThePerspective_data();
  void outlineRadiusFollowsThePerspective();
  void sphereWaveringAtABoundCompilesOnce();
  void cylinderFitsItsWiderEnd();
};

void hxTessellationTest::outlineStaysWithinHalfAPixel()
{
  for (double r = 0.5; r < 200.0; r *= 1.05) {
    const int n = hxTessellation::slicesFor(r);
    const double error = r * (1.0 - std::cos(M_PI / n));
    if (n < hxTessellation::maximumSlices)
      QVERIFY2(error <= 0.5, qPrintable(QString("r = %1 px, %2 slices, %3 px off").arg(r).arg(n).arg(error)));
    // No finer than needed: the next step down would not do.
    if (n > hxTessellation::minimumSlices)
      QVERIFY2(r * (1.0 - std::cos(M_PI / (n - 4))) > 0.5, qPrintable(QString("r = %1 px, %2 slices").arg(r).arg(n)));
  }
}

void hxTessellationTest::slicesAreBounded_data()
{
  QTest::addColumn<double>("pixelRadius");
  QTest::addColumn<int>("slices");
  QTest::newRow("nothing") << 0.0 << 12;
  QTest::newRow("negative") << -5.0 << 12;
  QTest::newRow("a dot") << 1.0 << 12;
  QTest::newRow("joint at the default view") << 25.0 << 16;
  QTest::newRow("close joint") << 60.0 << 28;
  QTest::newRow("filling the view") << 400.0 << 32;
  QTest::newRow("reaching the eye") << std::numeric_limits<double>::infinity() << 32;
  QTest::newRow("undefined") << std::numeric_limits<double>::quiet_NaN() << 32;
}

void hxTessellationTest::slicesAreBounded()
{
  QFETCH(double, pixelRadius);
  QFETCH(int, slices);
  QCOMPARE(hxTessellation::slicesFor(pixelRadius), slices);
  // Whatever it had before, a drawable gets no coarser than the minimum and
  // no finer than the maximum.
  QVERIFY(hxTessellation::adapt(4, pixelRadius) >= hxTessellation::minimumSlices);
  QVERIFY(hxTessellation::adapt(64, pixelRadius) <= hxTessellation::maximumSlices);
}

void hxTessellationTest::coarserOnlyWellBelowTheBound()
{
  // 20 slices serve outlines up to 40.6 px, 16 up to 26.0 px.
  QCOMPARE(hxTessellation::adapt(16, 26.5), 20); // finer at once
  QCOMPARE(hxTessellation::adapt(20, 25.5), 20); // just below: kept
  QCOMPARE(hxTessellation::adapt(20, 21.0), 20);
  QCOMPARE(hxTessellation::adapt(20, 19.0), 16); // well below: coarser
  QCOMPARE(hxTessellation::adapt(32, 2.0), 12);  // far away: down in one go
}

void hxTessellationTest::outlineRadiusFollowsThePerspective_data()
{
  QTest::addColumn<hxProjection>("view");
  QTest::addColumn<hxVector>("centre");
  QTest::addColumn<double>("radius");
  QTest::addColumn<double>("pixels");
  QTest::newRow("at the origin") << frontView() << hxVector(0.0, 0.0, 0.0) << 10.0
                                 << 1000.0 * 10.0 / std::sqrt(400.0 * 400.0 - 100.0);
  QTest::newRow("twice as far") << frontView() << hxVector(0.0, 0.0, -400.0) << 10.0
                                << 1000.0 * 10.0 / std::sqrt(800.0 * 800.0 - 100.0);
  QTest::newRow("in a moved frame") << frontView().translated(hxVector(0.0, 0.0, -400.0)) << hxVector(0.0, 0.0, 0.0)
                                    << 10.0 << 1000.0 * 10.0 / std::sqrt(800.0 * 800.0 - 100.0);
  QTest::newRow("in a turned frame") << frontView().transformed(hxMatrix().rotationY(90.0)) << hxVector(400.0, 0.0, 0.0)
                                     << 10.0 << 1000.0 * 10.0 / std::sqrt(800.0 * 800.0 - 100.0);
  QTest::newRow("no size") << frontView() << hxVector(0.0, 0.0, 0.0) << 0.0 << 0.0;
  QTest::newRow("around the eye") << frontView() << hxVector(0.0, 0.0, 395.0) << 10.0
                                  << std::numeric_limits<double>::infinity();
  QTest::newRow("behind the eye") << frontView() << hxVector(0.0, 0.0, 500.0) << 10.0
                                  << std::numeric_limits<double>::infinity();
  QTest::newRow("no view") << hxProjection() << hxVector(0.0, 0.0, -1e6) << 1.0
                           << std::numeric_limits<double>::infinity();
}

void hxTessellationTest::outlineRadiusFollowsThePerspective()
{
  QFETCH(hxProjection, view);
  QFETCH(hxVector, centre);
  QFETCH(double, radius);
  QFETCH(double, pixels);
  const double measured = view.pixelRadius(centre, radius);
  if (std::isinf(pixels))
    QVERIFY(std::isinf(measured));
  else
    QVERIFY2(std::fabs(measured - pixels) < 1e-9, qPrintable(QString("%1 instead of %2").arg(measured).arg(pixels)));
}

void hxTessellationTest::sphereWaveringAtABoundCompilesOnce()
{
  hxSphere sphere(10.0, 32, 32);
  // Without a view a sphere keeps the finest cut.
  sphere.fitToView(hxProjection());
  QCOMPARE(sphere.getSlices(), 32);

  sphere.fitToView(sphereAt(distanceFor(10.0, 26.5)));
  QCOMPARE(sphere.getSlices(), 20);
  QCOMPARE(sphere.getStacks(), 10);

  QSignalSpy recompiled(&sphere, &hxDLObject::glChanged);
  for (int frame = 0; frame < 10; ++frame)
    sphere.fitToView(sphereAt(distanceFor(10.0, frame % 2 ? 25.5 : 26.5)));
  QCOMPARE(recompiled.count(), 0);
  QCOMPARE(sphere.getSlices(), 20);

  // Once well away it gets coarser, and one step costs one recompilation.
  sphere.fitToView(sphereAt(distanceFor(10.0, 15.0)));
  QCOMPARE(sphere.getSlices(), 16);
  QCOMPARE(sphere.getStacks(), 8);
  sphere.fitToView(sphereAt(distanceFor(10.0, 15.0)));
  QCOMPARE(recompiled.count(), 2); // slices and stacks, in one step
}

void hxTessellationTest::cylinderFitsItsWiderEnd()
{
  // A cone along the view axis: its wide end nearer the eye decides.
  hxCylinder cone(10.0, 1.0, 200.0, 32, 1);
  cone.fitToView(sphereAt(distanceFor(10.0, 26.5)));
  QCOMPARE(cone.getSlices(), 20);
  QCOMPARE(cone.getStacks(), 1);

  // Turned round, with the wide end where the other had it.
  hxCylinder turned(1.0, 10.0, 200.0, 32, 1);
  turned.fitToView(sphereAt(distanceFor(10.0, 26.5) + 200.0));
  QCOMPARE(turned.getSlices(), 20);
}

QTEST_GUILESS_MAIN(hxTessellationTest)
#include "hxTessellationTest.moc"
