#pragma once

#include <string>

#include "exchange/BookWriter.h"

// The header row of the export, in the record's order.
inline constexpr char kCsvHeader[] = "Name,Address,City,Phone,Fax,Mobile,Birthday,E-mail,Notes";

// CSV of every record: UTF-8, CR LF, the header row, a field quoted when it
// holds a comma, a quote or a line break. The birthday is written as
// yyyy-MM-dd, so that any program reads it the same way; one that is not a
// date under the pattern is written as stored and noted.
class CsvWriter : public BookWriter {
 public:
  explicit CsvWriter(const ExchangeSettings& settings) : birthdays_(settings) {}
  void Begin(std::string& out) override;
  void Add(const TContactRecord& record, std::string& out) override;

 private:
  StoredBirthdays birthdays_;
  int position_ = 0;
};
