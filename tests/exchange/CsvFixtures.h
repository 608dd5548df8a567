#pragma once

#include <string>
#include <utility>
#include <vector>

namespace exchangetest {

// Header rows as the common programs export them, names separated by
// commas (none holds one).
extern const char kOutlookHeader[];
extern const char kOutlookFrenchHeader[];  // Outlook in French
extern const char kGoogleHeader[];         // Google Contacts until 2023
extern const char kGoogleNewHeader[];      // Google Contacts since
extern const char kThunderbirdHeader[];    // ends with a comma, as Thunderbird's does

using ColumnValues = std::vector<std::pair<std::string, std::string>>;

// A row under `header` with these values by column name, every field quoted,
// the others empty, ended by CR LF. A name the header lacks fails the test.
std::string CsvRow(const char* header, const ColumnValues& values);
// The header row itself, ended by CR LF.
std::string CsvHeaderRow(const char* header);

// What Outlook writes in every row for a contact that has no date, gender,
// priority or sensitivity of its own, and the kind and the shown form of
// its e-mail address.
ColumnValues OutlookNothings(const std::string& email);

}  // namespace exchangetest
