#pragma once

#include <QChar>
#include <QDate>
#include <QString>
#include <optional>
#include <string_view>

// The pattern every birthday is written and read with, taken from the user's
// short date format at start-up.
struct DatePattern {
  QString pattern;  // e.g. "dd/MM/yyyy"
  QChar separator;  // e.g. '/'
};

QString NormaliseDatePattern(const QString& shortDateFormat, QChar separator);

QString FormatBirthday(const QDate& date, const DatePattern& pattern);

// currentYear fills in a missing year and places one- and two-digit years.
std::optional<QDate> ParseBirthday(const QString& text, const DatePattern& pattern,
                                   int currentYear);

// Ten blanks, or nothing at all once blanks and control characters are trimmed.
bool IsBlankBirthday(std::string_view stored);
