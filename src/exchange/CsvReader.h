#pragma once

#include <string>
#include <string_view>
#include <vector>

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
