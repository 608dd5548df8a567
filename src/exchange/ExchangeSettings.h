#pragma once

#include <QDate>
#include <QDateTime>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/DatePattern.h"

// What reading and writing birthdays needs from the user's settings: the
// date pattern of the locale, as the window uses it, today's date for the
// years the pattern leaves short, and the time an export is made.
struct ExchangeSettings {
  DatePattern pattern;
  QDate today;
  QDateTime stamp;  // taken as UTC
};

// The birthday a record holds, read as every other reader of the book reads
// it.
struct StoredBirthday {
  enum Form { None, Date, DayAndMonth, NotADate } form = None;
  QDate date;                        // Date and DayAndMonth (then in the current year)
  int year = 0, month = 0, day = 0;  // the same, taken apart once
};
StoredBirthday ReadStoredBirthday(std::string_view stored, const ExchangeSettings& settings);

// The same, for a whole book: a book holds far fewer different birthdays than
// contacts, so each text is read once, and found again in one flat table by
// its bytes (a stored birthday is ten at most).
class StoredBirthdays {
 public:
  explicit StoredBirthdays(const ExchangeSettings& settings) : settings_(settings) {}
  StoredBirthday Read(std::string_view stored);

 private:
  struct Slot {
    std::uint64_t low = 0;   // the first eight bytes
    std::uint64_t high = 0;  // the next seven, and the length + 1 in the top byte: 0 when empty
    StoredBirthday birthday;
  };
  void Grow();

  ExchangeSettings settings_;
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};
