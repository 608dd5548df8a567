#include "platform/core/TLocaleInfo.h"

namespace {

bool IsDateLetter(QChar c) {
  return c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y');
}

}  // namespace

UsableDateFormat MakeUsableDateFormat(const QString& localeShortFormat) {
  const UsableDateFormat fallback{QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')};
  // Usable: three fields of one letter each (day, month, year in any order)
  // between two equal one-character punctuation separators.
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
  if (fields.size() != 3 || separators.size() != 2 || separators[0] != separators[1])
    return fallback;
  if (!fields.contains(QLatin1Char('d')) || !fields.contains(QLatin1Char('M')) ||
      !fields.contains(QLatin1Char('y')))
    return fallback;
  const QChar separator = separators[0];
  if (separator.isSpace() || separator.isLetterOrNumber() || separator == QLatin1Char('\''))
    return fallback;
  return {out, separator};
}

TLocaleInfo TLocaleInfo::FromLocale(const QLocale& locale) {
  const UsableDateFormat date = MakeUsableDateFormat(locale.dateFormat(QLocale::ShortFormat));
  TLocaleInfo info{date.format, date.separator, {}, locale};
  for (int month = 1; month <= 12; ++month)
    info.shortMonthNames << locale.monthName(month, QLocale::ShortFormat);
  return info;
}

QCollator TLocaleInfo::MakeCollator() const {
  QCollator collator(collationLocale);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  collator.setNumericMode(false);
  return collator;
}
