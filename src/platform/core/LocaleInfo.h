#pragma once

#include <QChar>
#include <QCollator>
#include <QLocale>
#include <QString>
#include <QStringList>

// What the program takes from the user's regional settings: the short date
// format with its separator, the short month names and the collation of the
// sorted lists. Plain data, so that tests can give any locale.
struct LocaleInfo {
  QString shortDateFormat;
  QChar dateSeparator;
  QStringList shortMonthNames;  // January to December
  QLocale collationLocale;

  static LocaleInfo FromLocale(const QLocale& locale);
  static LocaleInfo FromSystem() { return FromLocale(QLocale::system()); }

  // Case-insensitive, in the locale's order.
  QCollator MakeCollator() const;
};

// The short date format as the program uses it. Birthdays need a four-digit
// year and a separator that can be told apart from the blanks around numbers,
// so a two-digit year is widened, and a format without one punctuation
// separator (the C locale's "d MMM yyyy", for one) falls back to dd/MM/yyyy.
struct UsableDateFormat {
  QString format;
  QChar separator;
};
UsableDateFormat MakeUsableDateFormat(const QString& localeShortFormat);
