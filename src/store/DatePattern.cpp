#include "store/DatePattern.h"

#include <algorithm>

namespace {

// Leaves exactly two of the letter where there were more, and adds one beside
// the first where there was only one (in front when there was none), so that
// day and month are written with two digits.
void SetTwoDigits(QString& format, QChar letter) {
  const qsizetype count = format.count(letter);
  if (count > 2) {
    for (qsizetype i = 0; i < count - 2; ++i) format.remove(format.indexOf(letter), 1);
  } else if (count < 2) {
    format.insert(format.indexOf(letter) + 1, letter);
  }
}

QString TwoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };

DateOrder OrderInPattern(const QString& pattern) {
  for (QChar c : pattern) {
    switch (c.toLower().unicode()) {
      case 'd':
        return DateOrder::DayMonthYear;
      case 'm':
        return DateOrder::MonthDayYear;
      case 'y':
        return DateOrder::YearMonthDay;
      default:
        break;
    }
  }
  // Every normalised pattern has a d and an M; day first matches the
  // two-number form.
  return DateOrder::DayMonthYear;
}

// Reads the birthday text left to right, the way a user types it.
class Scanner {
 public:
  Scanner(const QString& text, QChar separator) : text_(text), separator_(separator) {}

  struct Number {
    int value = 0;
    qsizetype digits = 0;
  };

  // Stops at 1000 so that a fifth digit stays unread and spoils the text.
  bool ReadNumber(Number& number) {
    SkipBlanks();
    const qsizetype start = pos_;
    int value = 0;
    while (pos_ < text_.size() && IsDigit(text_[pos_]) && value < 1000) {
      value = value * 10 + (text_[pos_].unicode() - '0');
      ++pos_;
    }
    if (pos_ == start) return false;
    number = {value, pos_ - start};
    return true;
  }

  bool ReadSeparator() {
    SkipBlanks();
    if (pos_ >= text_.size() || text_[pos_] != separator_) return false;
    ++pos_;
    return true;
  }

  void SkipBlanks() {
    while (pos_ < text_.size() && text_[pos_] == QLatin1Char(' ')) ++pos_;
  }

  bool AtEnd() const { return pos_ == text_.size(); }

 private:
  static bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

  const QString& text_;
  QChar separator_;
  qsizetype pos_ = 0;
};

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// One or two digits name a year in the hundred years that begin 50 years ago.
int PlaceInCentury(int year, int currentYear) {
  const int base = currentYear - 50;
  year += FloorDiv(base, 100) * 100;
  if (year < base) year += 100;
  return year;
}

}  // namespace

QString NormaliseDatePattern(const QString& shortDateFormat, QChar separator) {
  QString format = shortDateFormat;
  SetTwoDigits(format, QLatin1Char('M'));
  SetTwoDigits(format, QLatin1Char('d'));
  // A year written first would put the year where the editor's day field
  // reads; move it behind the rest.
  if (format.startsWith(QLatin1Char('y'))) {
    const qsizetype p = format.indexOf(separator);
    format = format.mid(p + 1) + separator + format.left(std::max<qsizetype>(p, 0));
  }
  return format;
}

QString FormatBirthday(const QDate& date, const DatePattern& pattern) {
  const QString& format = pattern.pattern;
  QString text;
  for (qsizetype i = 0; i < format.size();) {
    const QChar c = format[i];
    qsizetype run = 1;
    while (i + run < format.size() && format[i + run] == c) ++run;
    if (c == QLatin1Char('d')) {
      text += run == 1 ? QString::number(date.day()) : TwoDigits(date.day());
    } else if (c == QLatin1Char('M')) {
      text += run == 1 ? QString::number(date.month()) : TwoDigits(date.month());
    } else if (c == QLatin1Char('y')) {
      text += run <= 2 ? TwoDigits(date.year() % 100)
                       : QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
    } else if (c == QLatin1Char('/')) {
      text += QString(run, pattern.separator);
    } else {
      text += QString(run, c);
    }
    i += run;
  }
  return text;
}

std::optional<QDate> ParseBirthday(const QString& text, const DatePattern& pattern,
                                   int currentYear) {
  Scanner scan(text, pattern.separator);
  Scanner::Number first, second, third;
  if (!scan.ReadNumber(first) || !scan.ReadSeparator() || !scan.ReadNumber(second)) {
    return std::nullopt;
  }
  Scanner::Number day, month, year;
  if (scan.ReadSeparator()) {
    if (!scan.ReadNumber(third)) return std::nullopt;
    switch (OrderInPattern(pattern.pattern)) {
      case DateOrder::DayMonthYear:
        day = first, month = second, year = third;
        break;
      case DateOrder::MonthDayYear:
        month = first, day = second, year = third;
        break;
      case DateOrder::YearMonthDay:
        year = first, month = second, day = third;
        break;
    }
    if (year.digits <= 2) year.value = PlaceInCentury(year.value, currentYear);
  } else {
    day = first, month = second, year = {currentYear, 4};
  }
  scan.ReadSeparator();
  scan.SkipBlanks();
  if (!scan.AtEnd()) return std::nullopt;
  if (year.value < 1 || year.value > 9999) return std::nullopt;
  const QDate date(year.value, month.value, day.value);
  if (!date.isValid()) return std::nullopt;
  return date;
}

bool IsBlankBirthday(std::string_view stored) {
  const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!stored.empty() && isBlank(stored.front())) stored.remove_prefix(1);
  while (!stored.empty() && isBlank(stored.back())) stored.remove_suffix(1);
  return stored.empty();
}
