/*
 * Converts preference values to and from their text in the file: reals with six significant
 * digits, flags as yes or no, space-separated tuples in six or seventeen digits, and one-based
 * indices. Every parser refuses numbers that are not finite.
 */
#include "hxPreferenceFormat.h"

#include <QStringList>

#include <cmath>

namespace {

// Each value in 'g' notation with at most digits significant digits, e.g. {1, 0.5, 2} with 6 gives
// "1 0.5 2".
QString joinedNumbers(const QVector<double>& values, int digits)
{
  QStringList texts;
  for (double value : values)
    texts << QString::number(value, 'g', digits);
  return texts.join(QLatin1Char(' '));
}

} // namespace

// QString's conversions ignore the user's locale, unlike the C library's
// scanf family, which follows LC_NUMERIC and would read "0.5" as 0 under a
// locale with a decimal comma.

QString hxPreferenceFormat::formatReal(double value)
{
  return QString::number(value, 'g', 6);
}

bool hxPreferenceFormat::parseReal(const QString& text, double* value)
{
  bool ok = false;
  const double number = text.toDouble(&ok);
  // A failed conversion yields 0 and passes this check, so only a number that is not finite
  // returns before value is written.
  if (!std::isfinite(number))
    return false;
  *value = ok ? number : 0.0;
  return true;
}

QString hxPreferenceFormat::formatFlag(bool flag)
{
  return flag ? QStringLiteral("yes") : QStringLiteral("no");
}

bool hxPreferenceFormat::parseFlag(const QString& text)
{
  return text == QLatin1String("yes");
}

QString hxPreferenceFormat::formatNumbers(const QVector<double>& values)
{
  return joinedNumbers(values, 6);
}

QString hxPreferenceFormat::formatExactNumbers(const QVector<double>& values)
{
  return joinedNumbers(values, 17);
}

QVector<double> hxPreferenceFormat::parseNumbers(const QString& text, int count)
{
  // simplified() collapses runs of white space, so " 1\t 2  3 " with count 3 gives {1, 2, 3}; with
  // count 4 it gives an empty vector.
  const QStringList texts = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (texts.size() != count)
    return {};
  QVector<double> values;
  for (const QString& number : texts) {
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok || !std::isfinite(value))
      return {};
    values << value;
  }
  return values;
}

int hxPreferenceFormat::parseIndex(const QString& text, int count)
{
  bool ok = false;
  const int number = text.toInt(&ok);
  // E.g. "3" with count 4 gives 2; "0", "5" or text that is no integer gives -1.
  return ok && number >= 1 && number <= count ? number - 1 : -1;
}
