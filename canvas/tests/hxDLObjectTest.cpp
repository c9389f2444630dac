/*
 * Unit tests for the drawables' parameter handling, run without drawing: constructors keep their
 * arguments, a setter emits its own signal, glChanged and changed only when the value moves beyond
 * a tolerance, setSize announces the drawing once, and setDirtyDLFlag emits glChanged alone.
 * SignalLog records every signal name in order, so a test checks both which signals come and their
 * sequence; invoke calls setters by name with QVariant arguments, letting one data-driven test
 * cover every drawable and parameter.
 */
#include "hxBox.h"
#include "hxCoordinateSystem.h"
#include "hxCylinder.h"
#include "hxRoundedBox.h"
#include "hxSphere.h"

#include <QMetaMethod>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

// Records the names of every signal a drawable emits, in order.
class SignalLog : public QObject
{
  Q_OBJECT

public:
  // Connects every signal the source's class adds beyond QObject's own to record() through the
  // meta-object; starting at QObject's method count leaves out destroyed and objectNameChanged.
  explicit SignalLog(QObject* source)
  {
    const QMetaMethod recordSlot = metaObject()->method(metaObject()->indexOfSlot("record()"));
    const QMetaObject* type = source->metaObject();
    for (int i = QObject::staticMetaObject.methodCount(); i < type->methodCount(); ++i) {
      if (type->method(i).methodType() == QMetaMethod::Signal)
        connect(source, type->method(i), this, recordSlot);
    }
  }

  QStringList names;

public slots:
  // name() is the signal's name without its parameter list, so overloads are recorded alike.
  void record() { names << QString::fromLatin1(sender()->metaObject()->method(senderSignalIndex()).name()); }
};

// Each kind gets fixed parameters that the data rows below treat as the stored values; any other
// kind, "roundedBox" included, makes a rounded box.
static std::unique_ptr<hxDLObject> makeDrawable(const QString& kind)
{
  if (kind == "coordinateSystem")
    return std::make_unique<hxCoordinateSystem>(10.0, 1.0, false, 10.0);
  if (kind == "sphere")
    return std::make_unique<hxSphere>(10.0, 16, 8);
  if (kind == "cylinder")
    return std::make_unique<hxCylinder>(5.0, 3.0, 20.0, 16, 2);
  if (kind == "box")
    return std::make_unique<hxBox>(2.0, 4.0, 8.0);
  return std::make_unique<hxRoundedBox>(2.0, 4.0, 8.0, 16, 8);
}

// Calls the named slot directly with up to three arguments; each QGenericArgument carries the
// QVariant's type name, so the argument's type must match the slot's parameter, an int for
// setSlices and a double for setRadius. Unused entries stay empty and are ignored; false when no
// slot fits.
static bool invoke(QObject* object, const char* slot, const QVariantList& arguments)
{
  QGenericArgument a[3];
  for (int i = 0; i < arguments.size(); ++i)
    a[i] = QGenericArgument(arguments[i].typeName(), arguments[i].constData());
  return QMetaObject::invokeMethod(object, slot, Qt::DirectConnection, a[0], a[1], a[2]);
}

class hxDLObjectTest : public QObject
{
  Q_OBJECT

private slots:
  void constructorsStoreParameters();
  void setterChangeRule_data();
  void setterChangeRule();
  void setSizeAnnouncesOnce_data();
  void setSizeAnnouncesOnce();
  void setDottedLinesAttributesSetsBoth();
  void setDirtyDLFlagEmitsGlChanged();
};

void hxDLObjectTest::constructorsStoreParameters()
{
  // Constructor arguments in order: axes length, colour factor, dotted-lines flag and dotted-lines
  // factor; display lists are on and wireframe off from the start.
  const hxCoordinateSystem cs(30.0, 0.5, true, 20.0);
  QCOMPARE(cs.getAxesLength(), 30.0);
  QCOMPARE(cs.getColorFactor(), 0.5);
  QCOMPARE(cs.getShowDottedLinesFlag(), true);
  QCOMPARE(cs.getDottedLinesFactor(), 20.0);
  QCOMPARE(cs.getUseDLFlag(), true);
  QCOMPARE(cs.getWireframeFlag(), false);

  const hxSphere sphere(25.0, 32, 16);
  QCOMPARE(sphere.getRadius(), 25.0);
  QCOMPARE(sphere.getSlices(), 32);
  QCOMPARE(sphere.getStacks(), 16);

  const hxCylinder cylinder(5.0, 3.0, 20.0, 12, 2);
  QCOMPARE(cylinder.getBaseRadius(), 5.0);
  QCOMPARE(cylinder.getTopRadius(), 3.0);
  QCOMPARE(cylinder.getLength(), 20.0);
  QCOMPARE(cylinder.getSlices(), 12);
  QCOMPARE(cylinder.getStacks(), 2);

  const hxBox box(2.0, 4.0, 8.0);
  QCOMPARE(box.getWidth(), 2.0);
  QCOMPARE(box.getHeight(), 4.0);
  QCOMPARE(box.getLength(), 8.0);

  const hxRoundedBox roundedBox(2.0, 4.0, 8.0, 16, 8);
  QCOMPARE(roundedBox.getWidth(), 2.0);
  QCOMPARE(roundedBox.getHeight(), 4.0);
  QCOMPARE(roundedBox.getLength(), 8.0);
  QCOMPARE(roundedBox.getSlices(), 16);
  QCOMPARE(roundedBox.getStacks(), 8);
  QCOMPARE(roundedBox.getUseDLFlag(), true);
  QCOMPARE(roundedBox.getWireframeFlag(), false);
}

// Each row names a setter and its signal, with a value that must not count as a change, one that
// must, and the value the signal must carry.
void hxDLObjectTest::setterChangeRule_data()
{
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QByteArray>("setter");
  QTest::addColumn<QByteArray>("signal");
  QTest::addColumn<QVariant>("unchanged");
  QTest::addColumn<QVariant>("changed");
  QTest::addColumn<QVariant>("announced");

  // The setters' tolerance is 1e-7 (see setSizeAnnouncesOnce): tiny stays within it and counts as
  // no change, small lies beyond it.
  const double tiny = 5e-8;
  const double small = 2e-7;
  QTest::newRow("axes length") << "coordinateSystem" << QByteArray("setAxesLength") << QByteArray("axesLengthChanged")
                               << QVariant(10.0 + tiny) << QVariant(10.0 + small) << QVariant(10.0 + small);
  QTest::newRow("colour factor") << "coordinateSystem" << QByteArray("setColorFactor") << QByteArray("colorFactorChanged")
                                 << QVariant(1.0 - tiny) << QVariant(0.5) << QVariant(0.5);
  QTest::newRow("dotted lines") << "coordinateSystem" << QByteArray("setShowDottedLinesFlag") << QByteArray("dottedLinesToggled")
                                << QVariant(false) << QVariant(true) << QVariant(true);
  QTest::newRow("dotted factor") << "coordinateSystem" << QByteArray("setDottedLinesFactor")
                                 << QByteArray("dottedLinesFactorChanged") << QVariant(10.0) << QVariant(20.0) << QVariant(20.0);
  QTest::newRow("sphere radius") << "sphere" << QByteArray("setRadius") << QByteArray("radiusChanged")
                                 << QVariant(10.0 + tiny) << QVariant(10.0 + small) << QVariant(10.0 + small);
  // The value passed is an int to match setSlices(int), but the announced value is a double
  // because slicesChanged carries one.
  QTest::newRow("sphere slices") << "sphere" << QByteArray("setSlices") << QByteArray("slicesChanged")
                                 << QVariant(16) << QVariant(17) << QVariant(17.0);
  QTest::newRow("sphere stacks") << "sphere" << QByteArray("setStacks") << QByteArray("stacksChanged")
                                 << QVariant(8) << QVariant(4) << QVariant(4.0);
  QTest::newRow("cylinder base") << "cylinder" << QByteArray("setBaseRadius") << QByteArray("baseRadiusChanged")
                                 << QVariant(5.0 - tiny) << QVariant(5.0 - small) << QVariant(5.0 - small);
  QTest::newRow("cylinder top") << "cylinder" << QByteArray("setTopRadius") << QByteArray("topRadiusChanged")
                                << QVariant(3.0) << QVariant(0.0) << QVariant(0.0);
  // Zero and negative values are taken and announced like any other.
  QTest::newRow("cylinder length") << "cylinder" << QByteArray("setLength") << QByteArray("lengthChanged")
                                   << QVariant(20.0) << QVariant(-20.0) << QVariant(-20.0);
  QTest::newRow("cylinder slices") << "cylinder" << QByteArray("setSlices") << QByteArray("slicesChanged")
                                   << QVariant(16) << QVariant(3) << QVariant(3.0);
  QTest::newRow("cylinder stacks") << "cylinder" << QByteArray("setStacks") << QByteArray("stacksChanged")
                                   << QVariant(2) << QVariant(1) << QVariant(1.0);
  QTest::newRow("box width") << "box" << QByteArray("setWidth") << QByteArray("widthChanged")
                             << QVariant(2.0) << QVariant(3.0) << QVariant(3.0);
  // 9.9e-8 lies just inside the 1e-7 tolerance.
  QTest::newRow("box height") << "box" << QByteArray("setHeight") << QByteArray("heightChanged")
                              << QVariant(4.0 + 9.9e-8) << QVariant(5.0) << QVariant(5.0);
  QTest::newRow("box length") << "box" << QByteArray("setLength") << QByteArray("lengthChanged")
                              << QVariant(8.0) << QVariant(0.0) << QVariant(0.0);
  QTest::newRow("rounded width") << "roundedBox" << QByteArray("setWidth") << QByteArray("widthChanged")
                                 << QVariant(2.0) << QVariant(6.0) << QVariant(6.0);
  QTest::newRow("rounded height") << "roundedBox" << QByteArray("setHeight") << QByteArray("heightChanged")
                                  << QVariant(4.0) << QVariant(1.0) << QVariant(1.0);
  QTest::newRow("rounded length") << "roundedBox" << QByteArray("setLength") << QByteArray("lengthChanged")
                                  << QVariant(8.0) << QVariant(9.0) << QVariant(9.0);
  QTest::newRow("rounded slices") << "roundedBox" << QByteArray("setSlices") << QByteArray("slicesChanged")
                                  << QVariant(16) << QVariant(24) << QVariant(24.0);
  QTest::newRow("rounded stacks") << "roundedBox" << QByteArray("setStacks") << QByteArray("stacksChanged")
                                  << QVariant(8) << QVariant(2) << QVariant(2.0);
  QTest::newRow("use display list") << "sphere" << QByteArray("setUseDLFlag") << QByteArray("useDLToggled")
                                    << QVariant(true) << QVariant(false) << QVariant(false);
  QTest::newRow("wireframe") << "box" << QByteArray("setWireframeFlag") << QByteArray("wireframeToggled")
                             << QVariant(false) << QVariant(true) << QVariant(true);
}

void hxDLObjectTest::setterChangeRule()
{
  QFETCH(QString, kind);
  QFETCH(QByteArray, setter);
  QFETCH(QByteArray, signal);
  QFETCH(QVariant, unchanged);
  QFETCH(QVariant, changed);
  QFETCH(QVariant, announced);

  // A fresh drawable per row starts from makeDrawable's values.
  const std::unique_ptr<hxDLObject> drawable = makeDrawable(kind);
  SignalLog log(drawable.get());
  const QMetaObject* type = drawable->metaObject();
  // The signature is built from the signal name and the announced type, e.g.
  // "slicesChanged(double)", so the spy watches that exact overload.
  const int signalIndex = type->indexOfSignal(
    QMetaObject::normalizedSignature(signal + "(" + announced.typeName() + ")"));
  QVERIFY(signalIndex >= 0);
  QSignalSpy spy(drawable.get(), type->method(signalIndex));

  // A value equal to, or within tolerance of, the constructor's emits nothing.
  QVERIFY(invoke(drawable.get(), setter, {unchanged}));
  QCOMPARE(log.names, QStringList());

  QVERIFY(invoke(drawable.get(), setter, {changed}));
  // A change emits the parameter's signal first, then glChanged and changed, each once.
  QCOMPARE(log.names, QStringList({QString::fromLatin1(signal), "glChanged", "changed"}));
  QCOMPARE(spy.count(), 1);
  // The signal carries the stored value, so the double 17.0 is compared, not the int that was
  // passed.
  QCOMPARE(spy.at(0).at(0), announced);

  // Setting the new value again is no change.
  QVERIFY(invoke(drawable.get(), setter, {changed}));
  QCOMPARE(log.names.size(), 3);
}

void hxDLObjectTest::setSizeAnnouncesOnce_data()
{
  QTest::addColumn<QString>("kind");
  QTest::addColumn<double>("width");
  QTest::addColumn<double>("height");
  QTest::addColumn<double>("length");
  QTest::addColumn<QStringList>("expected");

  const QStringList none;
  // The same rows run for hxBox and hxRoundedBox, both constructed as 2 x 4 x 8.
  for (const QString kind : {"box", "roundedBox"}) {
    QTest::addRow("%s unchanged", qPrintable(kind)) << kind << 2.0 << 4.0 + 5e-8 << 8.0 << none;
    // Only the parameters that change emit their signals, in width, height, length order, followed
    // by a single glChanged and changed.
    QTest::addRow("%s width and length", qPrintable(kind))
      << kind << 3.0 << 4.0 << 9.0 << QStringList({"widthChanged", "lengthChanged", "glChanged", "changed"});
    QTest::addRow("%s all three", qPrintable(kind))
      << kind << 1.0 << 1.0 << 1.0
      << QStringList({"widthChanged", "heightChanged", "lengthChanged", "glChanged", "changed"});
    // 2e-7 lies beyond the tolerance, so height alone changes.
    QTest::addRow("%s height", qPrintable(kind))
      << kind << 2.0 << 4.0 + 2e-7 << 8.0 << QStringList({"heightChanged", "glChanged", "changed"});
  }
}

void hxDLObjectTest::setSizeAnnouncesOnce()
{
  QFETCH(QString, kind);
  QFETCH(double, width);
  QFETCH(double, height);
  QFETCH(double, length);
  QFETCH(QStringList, expected);

  const std::unique_ptr<hxDLObject> drawable = makeDrawable(kind);
  SignalLog log(drawable.get());
  // The three doubles go through invoke and reach setSize(double, double, double).
  QVERIFY(invoke(drawable.get(), "setSize", {width, height, length}));
  QCOMPARE(log.names, expected);

  // Values within the tolerance of the stored ones are not taken over.
  const auto stored = [](double before, double requested) {
    // E.g. a requested height of 4 + 5e-8 differs by under 1e-7, so 4.0 stays; 4 + 2e-7 is taken
    // over.
    return std::fabs(requested - before) < 1e-7 ? before : requested;
  };
  width = stored(2.0, width);
  height = stored(4.0, height);
  length = stored(8.0, length);
  if (kind == "box") {
    // The cast follows from makeDrawable, which builds an hxBox for "box" and an hxRoundedBox
    // otherwise.
    const auto* box = static_cast<hxBox*>(drawable.get());
    QCOMPARE(box->getWidth(), width);
    QCOMPARE(box->getHeight(), height);
    QCOMPARE(box->getLength(), length);
  } else {
    const auto* box = static_cast<hxRoundedBox*>(drawable.get());
    QCOMPARE(box->getWidth(), width);
    QCOMPARE(box->getHeight(), height);
    QCOMPARE(box->getLength(), length);
  }
}

void hxDLObjectTest::setDottedLinesAttributesSetsBoth()
{
  hxCoordinateSystem cs(10.0, 1.0, false, 10.0);
  SignalLog log(&cs);
  cs.setDottedLinesAttributes(true, 5.0);
  // Unlike setSize, each part announces on its own, so one call yields two glChanged and changed
  // pairs.
  QCOMPARE(log.names, QStringList({"dottedLinesToggled", "glChanged", "changed", "dottedLinesFactorChanged",
                                   "glChanged", "changed"}));
  QCOMPARE(cs.getShowDottedLinesFlag(), true);
  QCOMPARE(cs.getDottedLinesFactor(), 5.0);

  log.names.clear();
  // Both values are already held, so nothing is emitted.
  cs.setDottedLinesAttributes(true, 5.0);
  QCOMPARE(log.names, QStringList());
}

void hxDLObjectTest::setDirtyDLFlagEmitsGlChanged()
{
  hxSphere sphere(1.0, 8, 8);
  SignalLog log(&sphere);
  sphere.setDirtyDLFlag();
  // Marking the display list dirty asks for a redraw but emits no changed.
  QCOMPARE(log.names, QStringList({"glChanged"}));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication; none of them draws, so no GL context
// is needed.
QTEST_GUILESS_MAIN(hxDLObjectTest)

#include "hxDLObjectTest.moc"
