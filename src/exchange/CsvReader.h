#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "exchange/CsvColumns.h"
#include "exchange/ForeignContact.h"
#include "exchange/ReadInParts.h"

// CSV with a header row, separated by commas, or by semicolons or tabs when
// the header has no comma; CR LF, LF, CR or CR CR LF end a row. The columns
// are found by their names (see CsvColumns.h). A name comes from a full-name
// column, else from given, middle and family name joined by blanks. A field
// of the book takes the first value a row holds for it, the others are left
// out and noted; a column no field takes is noted once, with the number of
// contacts that hold a value there. A row of more than 1 MiB is refused.
ForeignBook ReadCsv(std::string utf8);
// The same over text kept elsewhere, read in `parts` parts across threads (0:
// as many as its size and the machine make worth while), each finished where
// it was read; `error` says why there are none when the file is not one this
// reads.
std::vector<ForeignPart> ReadCsvParts(std::string_view utf8, std::string& error,
                                      std::size_t parts = 0, const PartFinisher& finish = {});

// What the header row says about the rows after it, and where they begin.
struct CsvLayout {
  char delimiter = ',';
  CsvColumns columns;
  std::size_t begin = 0;  // the first row's start
  int beginLine = 1;
};
// Reads the header row at the start of the text; false, and `error` says
// why, when the text is no CSV file this reads.
bool ReadCsvLayout(std::string_view utf8, CsvLayout& layout, std::string& error);
// The rows of a window of a larger text under its header row: those that
// start in [from, end), whole, with their lines counted from `firstLine`
// and their positions after the `before` rows ahead of the window. A row that
// the window cuts off is read as the text's last. Each part keeps its own
// notes on the columns that go nowhere, for AddUnplaced.
std::vector<ForeignPart> ReadCsvWindow(std::string_view window, const CsvLayout& layout,
                                       std::size_t from, std::size_t end, int firstLine, int before,
                                       std::string& error, std::size_t parts = 0,
                                       const PartFinisher& finish = {});
// Whether a window's reading that stopped at `stop` read what the whole text
// would have: the line end before it was told whole.
bool CsvWindowHolds(std::string_view window, std::size_t stop);
// Adds up, into `sum`, the parts' counts of values in columns that go
// nowhere, and takes them from the parts.
void AddUnplaced(std::vector<FileNote>& sum, std::vector<ForeignPart>& parts);
// The counts as notes of the file, with their columns' names; none for a
// column without a value.
std::vector<FileNote> NamedUnplaced(std::vector<FileNote> sum, const CsvLayout& layout);
