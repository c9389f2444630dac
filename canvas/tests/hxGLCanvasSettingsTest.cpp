/*
 * Checks how hxGLCanvas reads and writes its COG_MARKERS and ORIGIN settings elements.
 * readXMLSettings takes one element, reports whether it knows the tag, and updates the marker
 * flag, the origin flag and the origin triad's dotted-line flag and factor. writeXMLSettings
 * appends both elements under a given parent. The data-driven read test pins down defaults, case
 * rules and the range of the factor. The write test pins down attribute text and element order,
 * and the round trip writes with one canvas and reads with another under two default locales.
 */
#include "hxGLCanvas.h"
#include "hxSettingsXml.h"

#include <QDomDocument>
#include <QLocale>
#include <QtTest>

namespace {

using hxSettingsXml::parse;
using hxSettingsXml::written;

} // namespace

class hxGLCanvasSettingsTest : public QObject
{
  Q_OBJECT

private slots:
  void cleanup();

  void readsMarkerAndOriginElements_data();
  void readsMarkerAndOriginElements();
  void writesFlagsAndFactor();
  void writtenSettingsReadBack_data();
  void writtenSettingsReadBack();
};

// Runs after every test function and after each data row. writtenSettingsReadBack may switch the
// default locale to one with a decimal comma, so putting back the C locale here keeps number
// formatting the same for whatever runs next.
void hxGLCanvasSettingsTest::cleanup()
{
  QLocale::setDefault(QLocale::c());
}

void hxGLCanvasSettingsTest::readsMarkerAndOriginElements_data()
{
  QTest::addColumn<QString>("xml");
  QTest::addColumn<bool>("recognised");
  QTest::addColumn<bool>("cog");
  QTest::addColumn<bool>("origin");
  QTest::addColumn<bool>("dotted");
  QTest::addColumn<double>("factor");

  // Each row starts from markers shown, origin shown, dotted lines, factor 3.
  QTest::newRow("markers hidden by default") << "<COG_MARKERS/>" << true << false << true << true << 3.0;
  QTest::newRow("markers shown") << R"(<COG_MARKERS SHOW="yes"/>)" << true << true << true << true << 3.0;
  // A bare ORIGIN element resets every attribute it lacks: both flags become false and the factor
  // becomes 10, not the 3 the canvas held before.
  QTest::newRow("origin defaults") << "<ORIGIN/>" << true << true << false << false << 10.0;
  QTest::newRow("origin given") << R"(<ORIGIN SHOW="yes" DOTTED="yes" DOTTED_FACTOR="2.5"/>)"
                                << true << true << true << true << 2.5;
  // Only the exact text yes turns a flag on. Yes and true count as not given, so the flags fall
  // back to false and the factor to 10.
  QTest::newRow("flags are case-sensitive") << R"(<ORIGIN SHOW="Yes" DOTTED="true"/>)"
                                            << true << true << false << false << 10.0;
  // Text that is not a number gives a factor of 0. The inf and nan rows leave the earlier 3 in
  // place. 1e308 is cut to the top of the range, 1000, and 1000 itself is kept. -2.5 is raised to
  // 0.
  QTest::newRow("factor that is no number") << R"(<ORIGIN SHOW="yes" DOTTED="yes" DOTTED_FACTOR="dense"/>)"
                                            << true << true << true << true << 0.0;
  QTest::newRow("infinite factor") << R"(<ORIGIN SHOW="yes" DOTTED="yes" DOTTED_FACTOR="inf"/>)"
                                   << true << true << true << true << 3.0;
  QTest::newRow("factor not a number") << R"(<ORIGIN SHOW="yes" DOTTED="yes" DOTTED_FACTOR="nan"/>)"
                                       << true << true << true << true << 3.0;
  QTest::newRow("factor too large to draw") << R"(<ORIGIN SHOW="yes" DOTTED="yes" DOTTED_FACTOR="1e308"/>)"
                                           << true << true << true << true << 1000.0;
  QTest::newRow("largest factor") << R"(<ORIGIN SHOW="yes" DOTTED="yes" DOTTED_FACTOR="1000"/>)"
                                  << true << true << true << true << 1000.0;
  QTest::newRow("negative factor") << R"(<ORIGIN SHOW="yes" DOTTED="yes" DOTTED_FACTOR="-2.5"/>)"
                                   << true << true << true << true << 0.0;
  // A tag other than COG_MARKERS or ORIGIN, including a lower-case spelling of one, makes
  // readXMLSettings return false and leaves all four values as they started.
  QTest::newRow("other element") << R"(<WINDOW SHOW="no"/>)" << false << true << true << true << 3.0;
  QTest::newRow("tag in lower case") << R"(<origin SHOW="no"/>)" << false << true << true << true << 3.0;
}

void hxGLCanvasSettingsTest::readsMarkerAndOriginElements()
{
  QFETCH(QString, xml);
  QFETCH(bool, recognised);
  QFETCH(bool, cog);
  QFETCH(bool, origin);
  QFETCH(bool, dotted);
  QFETCH(double, factor);
  hxGLCanvas canvas;
  // Origin and dotted state are moved away from their defaults first, so a row expecting the
  // defaults proves that the read reset them.
  canvas.setShowOriginCSFlag(true);
  canvas.getOriginCS().setDottedLinesAttributes(true, 3.0);

  QDomDocument document;
  QCOMPARE(canvas.readXMLSettings(parse(document, xml)), recognised);
  QCOMPARE(canvas.getShowCOGFlag(), cog);
  QCOMPARE(canvas.getShowOriginCSFlag(), origin);
  QCOMPARE(canvas.getOriginCS().getShowDottedLinesFlag(), dotted);
  QCOMPARE(canvas.getOriginCS().getDottedLinesFactor(), factor);
}

void hxGLCanvasSettingsTest::writesFlagsAndFactor()
{
  using Attributes = QMap<QString, QString>;
  hxGLCanvas canvas;
  // A fresh canvas writes the marker shown, origin and dotted lines hidden, and factor 10. A QMap
  // keyed by tag holds no element order, which is why the order is checked separately below.
  QCOMPARE(written(canvas), (QMap<QString, Attributes>{
                                {"COG_MARKERS", Attributes{{"SHOW", "yes"}}},
                                {"ORIGIN", Attributes{{"SHOW", "no"}, {"DOTTED", "no"}, {"DOTTED_FACTOR", "10"}}}}));

  canvas.setShowCOGFlag(false);
  canvas.setShowOriginCSFlag(true);
  canvas.getOriginCS().setDottedLinesAttributes(true, 123.4567);
  // 123.4567 is written with six significant digits, as 123.457, with the last digit rounded up
  // from 6.
  QCOMPARE(written(canvas), (QMap<QString, Attributes>{
                                {"COG_MARKERS", Attributes{{"SHOW", "no"}}},
                                {"ORIGIN", Attributes{{"SHOW", "yes"}, {"DOTTED", "yes"}, {"DOTTED_FACTOR", "123.457"}}}}));

  // Writing into a real parent shows the order: COG_MARKERS is appended first and ORIGIN last.
  QDomDocument document;
  QDomElement root = document.createElement(QStringLiteral("CHIROLUX"));
  canvas.writeXMLSettings(document, root);
  QCOMPARE(root.firstChildElement().tagName(), QStringLiteral("COG_MARKERS"));
  QCOMPARE(root.lastChildElement().tagName(), QStringLiteral("ORIGIN"));
}

void hxGLCanvasSettingsTest::writtenSettingsReadBack_data()
{
  QTest::addColumn<bool>("commaLocale");
  QTest::newRow("C locale") << false;
  QTest::newRow("decimal comma locale") << true;
}

void hxGLCanvasSettingsTest::writtenSettingsReadBack()
{
  QFETCH(bool, commaLocale);
  // This locale formats 2.5 as 2,5, so the round trip below checks that the factor survives
  // writing and reading when the decimal separator is a comma.
  if (commaLocale)
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

  hxGLCanvas first;
  first.setShowCOGFlag(false);
  first.setShowOriginCSFlag(true);
  first.getOriginCS().setDottedLinesAttributes(true, 2.5);
  QDomDocument document;
  QDomElement root = document.createElement(QStringLiteral("CHIROLUX"));
  first.writeXMLSettings(document, root);

  hxGLCanvas second;
  // Every written child must be recognised by the second canvas. That canvas starts from the
  // defaults (marker shown, origin hidden, factor 10), so the expected false, true and 2.5 below
  // can only come from what was read.
  for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
    QVERIFY(second.readXMLSettings(e));
  QCOMPARE(second.getShowCOGFlag(), false);
  QCOMPARE(second.getShowOriginCSFlag(), true);
  QCOMPARE(second.getOriginCS().getShowDottedLinesFlag(), true);
  QCOMPARE(second.getOriginCS().getDottedLinesFactor(), 2.5);
}

QTEST_MAIN(hxGLCanvasSettingsTest)
#include "hxGLCanvasSettingsTest.moc"
