#ifndef HXPREFERENCEFORMAT_H
#define HXPREFERENCEFORMAT_H

#include <QString>
#include <QVector>

// The value formats of the preferences file, shared by every component that
// saves its settings there. Numbers always use '.' as the decimal point,
// whatever the user's locale, so that a file written under one locale reads
// back the same under any other. A value that is not finite is never taken
// from the file: no editor can show it and no drawing can use it.
class hxPreferenceFormat
{
public:
  // At most six significant digits: 2.0 gives "2", 123.4567 "123.457".
  static QString formatReal(double value);
  // Text that is no number reads as 0. Returns false, leaving value as it
  // was, when the number is not finite.
  static bool parseReal(const QString& text, double* value);

  static QString formatFlag(bool flag);
  // True exactly for "yes".
  static bool parseFlag(const QString& text);

  // A triple or quadruple: the numbers separated by single spaces.
  static QString formatNumbers(const QVector<double>& values);
  // Every digit a double needs to read back the same: for values that must
  // come back exactly.
  static QString formatExactNumbers(const QVector<double>& values);
  // Exactly count finite numbers separated by white space, or an empty
  // vector when the text holds anything else.
  static QVector<double> parseNumbers(const QString& text, int count);

  // Selectors store their entry as the displayed number, index + 1: the
  // index of the entry that the text names among count entries, or -1 when
  // it names none (a selector without a current entry would pass -1 on).
  static int parseIndex(const QString& text, int count);
};

#endif
