/*
 * Data-driven Qt tests that fix the text form of preference values. Reals are written with six
 * significant digits in the same form as C's %g conversion. Parsing refuses non-finite results and
 * then leaves its output untouched. Flags are the exact words "yes" and "no", number lists must
 * hold exactly the count asked for, and indices are read as 1-based numbers. Each `_data` slot
 * feeds rows to the test slot of the same name, and `cleanup` puts both the C and the Qt numeric
 * locale back to C after every test.
 */
#include "hxPreferenceFormat.h"

#include <QLocale>
#include <QtTest>

#include <clocale>

class hxPreferenceFormatTest : public QObject
{
  Q_OBJECT

private slots:
  void cleanup();

  void formatsReals_data();
  void formatsReals();
  void parsesReals_data();
  void parsesReals();
  void flagsAreYesOrNo_data();
  void flagsAreYesOrNo();
  void parsesExactlyTheNumbersAsked_data();
  void parsesExactlyTheNumbersAsked();
  void numbersIgnoreTheUserLocale();
  void indexIsTheDisplayedNumberLessOne_data();
  void indexIsTheDisplayedNumberLessOne();
};

// QtTest runs this after every test function. numbersIgnoreTheUserLocale switches both locales to
// German, and without this reset later tests would run under a decimal comma.
void hxPreferenceFormatTest::cleanup()
{
  std::setlocale(LC_NUMERIC, "C");
  QLocale::setDefault(QLocale::c());
}

void hxPreferenceFormatTest::formatsReals_data()
{
  QTest::addColumn<double>("value");
  QTest::addColumn<QString>("text");
  QTest::newRow("whole") << 2.0 << "2";
  QTest::newRow("fraction") << 0.8 << "0.8";
  // Six significant digits: 123.4567 rounds to 123.457.
  QTest::newRow("six significant digits") << 123.4567 << "123.457";
  QTest::newRow("negative") << -12.5 << "-12.5";
  // Outside the fixed range the exponent form appears, with at least two exponent digits.
  QTest::newRow("small") << 1e-7 << "1e-07";
  QTest::newRow("large") << 1234567.0 << "1.23457e+06";
}

void hxPreferenceFormatTest::formatsReals()
{
  QFETCH(double, value);
  QFETCH(QString, text);
  QCOMPARE(hxPreferenceFormat::formatReal(value), text);
}

void hxPreferenceFormatTest::parsesReals_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("applied");
  QTest::addColumn<double>("value");
  QTest::newRow("number") << "2.5" << true << 2.5;
  QTest::newRow("surrounded by spaces") << " -7 " << true << -7.0;
  QTest::newRow("exponent") << "1.5e2" << true << 150.0;
  // Text that holds no number still counts as applied and yields 0. "2,5" is not read as 2; the
  // whole text gives 0.
  QTest::newRow("no number") << "abc" << true << 0.0;
  QTest::newRow("empty") << "" << true << 0.0;
  QTest::newRow("decimal comma") << "2,5" << true << 0.0;
  // Infinities, NaN and values that overflow double are refused: parseReal returns false and
  // writes nothing.
  QTest::newRow("infinity") << "inf" << false << 0.0;
  QTest::newRow("minus infinity") << "-inf" << false << 0.0;
  QTest::newRow("not a number") << "nan" << false << 0.0;
  QTest::newRow("overflow") << "1e999" << false << 0.0;
}

void hxPreferenceFormatTest::parsesReals()
{
  QFETCH(QString, text);
  QFETCH(bool, applied);
  QFETCH(double, value);
  // The sentinel shows whether parseReal wrote its output: on refusal the 42 must survive.
  const double untouched = 42.0;
  double parsed = untouched;
  QCOMPARE(hxPreferenceFormat::parseReal(text, &parsed), applied);
  QCOMPARE(parsed, applied ? value : untouched);
}

void hxPreferenceFormatTest::flagsAreYesOrNo_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("flag");
  QTest::newRow("yes") << "yes" << true;
  QTest::newRow("no") << "no" << false;
  // Only lowercase "yes" is true; any other text, "Yes" and "true" included, reads as false.
  QTest::newRow("capital") << "Yes" << false;
  QTest::newRow("true") << "true" << false;
  QTest::newRow("empty") << "" << false;
}

void hxPreferenceFormatTest::flagsAreYesOrNo()
{
  QFETCH(QString, text);
  QFETCH(bool, flag);
  QCOMPARE(hxPreferenceFormat::parseFlag(text), flag);
  // Round trip: formatFlag's text parses back to the same flag.
  QCOMPARE(hxPreferenceFormat::parseFlag(hxPreferenceFormat::formatFlag(flag)), flag);
}

void hxPreferenceFormatTest::parsesExactlyTheNumbersAsked_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("count");
  QTest::addColumn<QVector<double>>("numbers");
  QTest::newRow("triple") << "1 2 3" << 3 << QVector<double>{1, 2, 3};
  QTest::newRow("any white space") << "\t1.5  -2\n3e2 " << 3 << QVector<double>{1.5, -2, 300};
  QTest::newRow("quadruple") << "0.707107 0 0 0.707107" << 4 << QVector<double>{0.707107, 0, 0, 0.707107};
  // An empty vector means refusal. The count must match exactly, and every token must be a whole,
  // finite number.
  QTest::newRow("too few") << "1 2" << 3 << QVector<double>{};
  QTest::newRow("too many") << "1 2 3 4" << 3 << QVector<double>{};
  QTest::newRow("empty") << "" << 3 << QVector<double>{};
  QTest::newRow("decimal comma") << "1,5 2 3" << 3 << QVector<double>{};
  QTest::newRow("word") << "1 two 3" << 3 << QVector<double>{};
  // A token with trailing text fails the whole list rather than being read as 3.
  QTest::newRow("trailing text") << "1 2 3mm" << 3 << QVector<double>{};
  QTest::newRow("infinity") << "1 inf 3" << 3 << QVector<double>{};
  QTest::newRow("not a number") << "nan 0 0 1" << 4 << QVector<double>{};
  QTest::newRow("overflow") << "1 2 1e999" << 3 << QVector<double>{};
}

void hxPreferenceFormatTest::parsesExactlyTheNumbersAsked()
{
  QFETCH(QString, text);
  QFETCH(int, count);
  QFETCH(QVector<double>, numbers);
  QCOMPARE(hxPreferenceFormat::parseNumbers(text, count), numbers);
}

// A file written under one locale reads back the same under a locale with a
// decimal comma, in the C library (where the system has such a locale) as
// in Qt.
void hxPreferenceFormatTest::numbersIgnoreTheUserLocale()
{
  // Locale names differ between systems, so the first one accepted is kept. If none is accepted,
  // the C library stays at "C" and only Qt's default changes.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
    if (std::setlocale(LC_NUMERIC, name))
      break;
  }
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

  const QVector<double> quadruple{0.707107, -1.5, 1234.5, 1e-7};
  const QString text = hxPreferenceFormat::formatNumbers(quadruple);
  // Decimal points and the %g form come out the same under the German locale.
  QCOMPARE(text, QStringLiteral("0.707107 -1.5 1234.5 1e-07"));
  QCOMPARE(hxPreferenceFormat::parseNumbers(text, 4), quadruple);
  // Every digit kept: the same doubles come back, not merely close ones.
  const QVector<double> exact{1.0 / 3.0, -250.123456789, 1e-300};
  // formatNumbers rounds to six digits, as the 0.707107 above shows, so the exact form is the one
  // that can round-trip 1/3.
  QCOMPARE(hxPreferenceFormat::parseNumbers(hxPreferenceFormat::formatExactNumbers(exact), 3), exact);
  QCOMPARE(hxPreferenceFormat::formatReal(2.5), QStringLiteral("2.5"));
  double value = 0.0;
  QVERIFY(hxPreferenceFormat::parseReal(QStringLiteral("2.5"), &value));
  QCOMPARE(value, 2.5);
}

void hxPreferenceFormatTest::indexIsTheDisplayedNumberLessOne_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("index");
  // parseIndex takes the 1-based number shown to the user and a count of 20. It returns the
  // 0-based index, so "20" gives 19. Anything outside 1..20, or anything that is not an integer,
  // gives -1.
  QTest::newRow("first") << "1" << 0;
  QTest::newRow("last") << "20" << 19;
  QTest::newRow("zero") << "0" << -1;
  QTest::newRow("past the last") << "21" << -1;
  QTest::newRow("negative") << "-3" << -1;
  QTest::newRow("no number") << "three" << -1;
  QTest::newRow("fraction") << "2.5" << -1;
}

void hxPreferenceFormatTest::indexIsTheDisplayedNumberLessOne()
{
  QFETCH(QString, text);
  QFETCH(int, index);
  QCOMPARE(hxPreferenceFormat::parseIndex(text, 20), index);
}

QTEST_GUILESS_MAIN(hxPreferenceFormatTest)
#include "hxPreferenceFormatTest.moc"
