#pragma once

#include <string>
#include <vector>

#include "exchange/BookWriter.h"
#include "exchange/KeyCounter.h"

// An iCalendar file of the birthdays: one all-day event per contact with a
// birth date, from the date of birth, repeating every year, with the name as
// its summary. Someone born on 29 February is remembered on the last day of
// February (RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1): the 29th in leap
// years, the 28th in the others, where a plain yearly rule would skip three
// years in four.
//
// Each event's UID is derived from the stored name and birthday, so that the
// same contact gives the same UID in every export, wherever it stands in the
// book and whatever else about it changed; two contacts alike in both get a
// -2, -3... in book order. A stored birthday that is not a date gives no
// event and is noted.
class BirthdayCalendarWriter : public BookWriter {
 public:
  explicit BirthdayCalendarWriter(const ExchangeSettings& settings);
  void Begin(std::string& out) override;
  void Add(const TContactRecord& record, std::string& out) override;
  void End(std::string& out) override;

 private:
  StoredBirthdays birthdays_;
  std::string stamp_;  // the DTSTAMP line
  KeyCounter uids_;    // UIDs given so far, by their start
  int position_ = 0;
};
