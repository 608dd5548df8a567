#include "birthdays/BirthdayLines.h"

#include "platform/core/TextCodec.h"
#include "store/ContactLine.h"
#include "store/TContactFile.h"

QString BirthdayLineText(int month, std::string_view storedDate, std::string_view storedName) {
  return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')) + QStringLiteral("   ") +
         ShownText(storedDate) + QStringLiteral("     ") + ShownText(storedName);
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
  const QString head = line.left(2).trimmed();
  bool ok = false;
  const int month = head.toInt(&ok);
  return ok ? month : 0;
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
