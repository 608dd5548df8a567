#include "birthdays/BirthdayLines.h"

#include "platform/core/TextCodec.h"
#include "store/ContactLine.h"
#include "store/TContactFile.h"

QString BirthdayLineText(int month, std::string_view storedDate, std::string_view storedName) {
  return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')) + QStringLiteral("   ") +
         ListText(storedDate) + QStringLiteral("     ") + ListText(storedName);
}

BirthdayLines ReadBirthdayLines(TContactFile& file, TContactRecord& current,
                                const DatePattern& pattern, int currentYear) {
  BirthdayLines result;
  file.Rewind();
  for (int number = 0; !file.AtEnd(); ++number) {
    file.ReadNext(current);
    const std::string_view stored = current.Birthday.value();
    if (IsBlankBirthday(stored)) continue;
    const std::optional<QDate> date = ParseBirthday(FromStored(stored), pattern, currentYear);
    if (!date) {
      if (!result.badDate) result.badDate = FromStored(stored);
      continue;
    }
    result.lines.push_back(
        {BirthdayLineText(date->month(), stored, current.Name.value()), number, {}});
  }
  return result;
}

int LineMonth(const QString& line) {
  // A decimal number in the first two characters, leading blanks allowed.
  int month = 0;
  bool digits = false;
  for (qsizetype i = 0; i < 2 && i < line.size(); ++i) {
    const QChar c = line[i];
    if (c == QLatin1Char(' ') && !digits) continue;
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return digits ? month : 0;
    month = month * 10 + (c.unicode() - '0');
    digits = true;
  }
  return month;
}

QString DialogLine(const QString& line) {
  const qsizetype tab = line.indexOf(QLatin1Char('\t'));
  return line.mid(3, tab < 0 ? -1 : tab - 3);
}

int MonthOfCaption(const QString& caption, const QStringList& shortMonthNames) {
  int month = 0;
  for (int m = 0; m < shortMonthNames.size() && m < 12; ++m)
    if (shortMonthNames[m] == caption) month = m + 1;
  return month;
}

bool IsBirthdayToday(std::string_view storedDate, const DatePattern& pattern, const QDate& today) {
  if (IsBlankBirthday(storedDate)) return false;
  const std::optional<QDate> date = ParseBirthday(FromStored(storedDate), pattern, today.year());
  return date && date->month() == today.month() && date->day() == today.day();
}
