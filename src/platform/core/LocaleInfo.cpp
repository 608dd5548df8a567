#include "platform/core/LocaleInfo.h"

namespace {

bool IsDateLetter(QChar c) {
  return c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y');
}

// The three orders a birthday can be typed in, taken from where the locale's
// format puts the year, the day and the month first.
QString FieldOrder(const QString& format) {
  const qsizetype day = format.indexOf(QLatin1Char('d'));
  const qsizetype month = format.indexOf(QLatin1Char('M'));
  const qsizetype year = format.indexOf(QLatin1Char('y'));
  const auto before = [](qsizetype a, qsizetype b) { return a >= 0 && (b < 0 || a < b); };
  if (before(year, day) && before(year, month)) return QStringLiteral("yMd");
  if (month >= 0 && !before(day, month)) return QStringLiteral("Mdy");
  return QStringLiteral("dMy");
}

QString Written(const QString& order, QChar separator) {
  QString out;
  for (const QChar field : order) {
    if (!out.isEmpty()) out += separator;
    out += field == QLatin1Char('y') ? QStringLiteral("yyyy") : QString(2, field);
  }
  return out;
}

bool IsUsableSeparator(QChar c) {
  return !c.isSpace() && !c.isLetterOrNumber() && c != QLatin1Char('\'');
}

}  // namespace

UsableDateFormat MakeUsableDateFormat(const QString& localeShortFormat) {
  const QString order = FieldOrder(localeShortFormat);
  const UsableDateFormat fallback{Written(order, QLatin1Char('/')), QLatin1Char('/')};
  // Usable as it is: three fields of one letter each, in one of the three
  // orders, between two equal one-character punctuation separators.
  QString fields;
  QString separators;
  QString out;
  for (qsizetype i = 0; i < localeShortFormat.size();) {
    const QChar c = localeShortFormat[i];
    qsizetype run = 1;
    while (i + run < localeShortFormat.size() && localeShortFormat[i + run] == c) ++run;
    if (IsDateLetter(c)) {
      fields += c;
      out += c == QLatin1Char('y') ? QStringLiteral("yyyy") : QString(run, c);
    } else {
      if (run != 1 || fields.size() != separators.size() + 1) return fallback;
      separators += c;
      out += c;
    }
    i += run;
  }
  if (fields.size() != 3 || separators.size() != 2 || separators[0] != separators[1] ||
      !IsUsableSeparator(separators[0]))
    return fallback;
  // A known separator with fields in another order (or one missing) still
  // keeps the separator.
  if (fields != order) return {Written(order, separators[0]), separators[0]};
  return {out, separators[0]};
}

LocaleInfo LocaleInfo::FromLocale(const QLocale& locale) {
  const UsableDateFormat date = MakeUsableDateFormat(locale.dateFormat(QLocale::ShortFormat));
  LocaleInfo info{date.format, date.separator, {}, locale};
  for (int month = 1; month <= 12; ++month)
    info.shortMonthNames << locale.monthName(month, QLocale::ShortFormat);
  return info;
}

QCollator LocaleInfo::MakeCollator() const {
  // With no locale set (C, POSIX, C.UTF-8) Qt orders by code points: capitals
  // before small letters, accented names after z. English collation is the
  // plain alphabetical order such a user expects.
  const bool plain = collationLocale.language() == QLocale::C;
  QCollator collator(plain ? QLocale(QLocale::English, QLocale::UnitedStates) : collationLocale);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  collator.setNumericMode(false);
  return collator;
}
