// The printed listing and the clipboard text are built from whatever the
// records hold. Input: a data file.
//
// Properties:
// - The listing is one block per record in file order, each beginning with
//   the line of 65 hyphens, and the listing ends with that line; no line
//   holds a control character, so nothing reaches the page that moves the
//   pen; every line holds at most one field's text, so it is never longer
//   than the longest label plus 60 characters.
// - The clipboard text reads back, by the tab-separated convention
//   spreadsheets use (a field in double quotes may hold tabs, line breaks and
//   doubled quotes), as the header, an empty row, and one row of eight
//   fields per record, each field exactly as stored.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "output/ClipboardText.h"
#include "output/Listing.h"
#include "platform/core/TextCodec.h"
#include "store/TContactFile.h"

namespace {

const QString kRule(65, QLatin1Char('-'));

// Rows of fields, as a spreadsheet pastes tab-separated text.
std::vector<std::vector<std::string>> ReadTabSeparated(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  std::size_t i = 0;
  bool rowOpen = false;
  while (i < text.size()) {
    rowOpen = true;
    if (text[i] == '"') {
      for (++i; i < text.size(); ++i) {
        if (text[i] != '"') {
          field.push_back(text[i]);
        } else if (i + 1 < text.size() && text[i + 1] == '"') {
          field.push_back('"');
          ++i;
        } else {
          ++i;
          break;
        }
      }
    }
    for (; i < text.size() && text[i] != '\t' && text[i] != '\r'; ++i) field.push_back(text[i]);
    row.push_back(field);
    field.clear();
    if (i < text.size() && text[i] == '\t') {
      ++i;
      continue;
    }
    FUZZ_CHECK(text.compare(i, 2, "\r\n") == 0, "every row ends with CR LF");
    i += 2;
    rows.push_back(row);
    row.clear();
    rowOpen = false;
  }
  FUZZ_CHECK(!rowOpen, "the text ends with a whole row");
  return rows;
}

bool HasControl(const QString& text) {
  for (const QChar c : text)
    if (c.category() == QChar::Other_Control) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view fileBytes(reinterpret_cast<const char*>(data), size);
  const std::vector<fuzz::StoredRecord> records = fuzz::RecordsOf(fileBytes);
  const fuzz::Scratch& scratch = fuzz::Scratch::Folder();
  scratch.Clear();
  scratch.Write(kDataFileName, fileBytes);
  TContactFile file(scratch.Dir());
  TContactRecord current;

  const QStringList lines = ReadListingLines(file, current);
  FUZZ_CHECK(!lines.isEmpty() && lines.back() == kRule, "the listing ends with the rule");
  FUZZ_CHECK(lines.count(kRule) == static_cast<qsizetype>(records.size()) + 1,
             "one block per record, each opened by the rule");
  for (const QString& line : lines) {
    FUZZ_CHECK(!HasControl(line), "no line of the listing holds a control character");
    FUZZ_CHECK(line.size() <= 80, "a line holds one label and one field at most");
  }

  const std::string clipboard = ToStored(ReadClipboardText(file, current));
  const auto rows = ReadTabSeparated(clipboard);
  FUZZ_CHECK(rows.size() == records.size() + 2, "the header, an empty row, a row per record");
  FUZZ_CHECK(rows[0].size() == 8, "the header names eight columns");
  FUZZ_CHECK(rows[1].size() == 1 && rows[1][0].empty(), "the second row is empty");
  for (std::size_t i = 0; i < records.size(); ++i) {
    const TContactRecord& r = records[i].record;
    const std::vector<std::string> expected{
        std::string(r.Name.value()),     std::string(r.Address.value()),
        std::string(r.City.value()),     std::string(r.Phone.value()),
        std::string(r.Mobile.value()),   std::string(r.Email.value()),
        std::string(r.Birthday.value()), std::string(r.Notes.value())};
    FUZZ_CHECK(rows[i + 2] == expected, "a record's row reads back as its eight stored fields");
  }
  return 0;
}
