#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <string_view>
#include <vector>

#include "store/ContactLine.h"
#include "store/DatePattern.h"
#include "store/TContactRecord.h"

class TContactFile;

// The birthday list: one line per contact with a birth date, the month in
// two digits, three blanks, the stored date text, five blanks and the stored
// name, so that the sorted list runs from January to December and by day
// within a month. The record number travels beside the line.
QString BirthdayLineText(int month, std::string_view storedDate, std::string_view storedName);

struct BirthdayLines {
  std::vector<ListLine> lines;  // in file order
  // The first stored date that did not parse under the pattern (stored under
  // other regional settings); its contact has no line, the others do.
  std::optional<QString> badDate;
};

// Reads the whole file, every record passing through `current`. A failed
// read throws.
BirthdayLines ReadBirthdayLines(TContactFile& file, TContactRecord& current,
                                const DatePattern& pattern, int currentYear);

// The month a line of the list stands for: its first two characters as a
// number, leading blanks allowed; 0 for a line that does not begin with one.
int LineMonth(const QString& line);

// A line as the month dialog shows it: without the month and its first
// blank, and without anything from a tab on.
QString DialogLine(const QString& line);

// The month (1 to 12) whose short name is exactly `caption`, the last one
// when several are; 0 when none is.
int MonthOfCaption(const QString& caption, const QStringList& shortMonthNames);

// Whether a contact born on the stored date has a birthday `today`. A date
// that does not parse is no birthday; this never fails.
bool IsBirthdayToday(std::string_view storedDate, const DatePattern& pattern, const QDate& today);
