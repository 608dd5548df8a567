#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "exchange/BookWriter.h"
#include "exchange/ForeignContact.h"
#include "exchange/ReadInParts.h"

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

// CSV with a header row, separated by commas, or by semicolons or tabs when
// the header has no comma; CR LF, LF, CR or CR CR LF end a row. The columns
// are found by their names (see CsvColumns.h). A name comes from a full-name
// column, else from given, middle and family name joined by blanks. A field
// of the book takes the first value a row holds for it, the others are left
// out and noted; a column no field takes is noted once, with the number of
// contacts that hold a value there. A row of more than 1 MiB is refused.
ForeignBook ReadCsv(std::string utf8);
// The same over text kept elsewhere, read in `parts` parts side by side (0:
// as many as its size and the machine make worth while), each finished where
// it was read; `error` says why there are none when the file is not one this
// reads.
std::vector<ForeignPart> ReadCsvParts(std::string_view utf8, std::string& error,
                                      std::size_t parts = 0, const PartFinisher& finish = {});
