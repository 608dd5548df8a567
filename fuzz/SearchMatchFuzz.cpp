// The search looks for any text in any stored bytes. Input: the length of the
// search text, its bytes (Windows-1252), then a data file.
//
// Properties:
// - The match ignores the case of a-z and of nothing else: changing the case
//   of those letters, in the text or the record, never changes the answer,
//   and a text found exactly is always found.
// - The name order agrees with the match: two names compare equal exactly
//   when each, folded, is the other; and the order is antisymmetric.
// - The search text survives the trip from stored bytes to the screen and
//   back, so that what is typed is what is looked for.
// - A search over the file finds, in file order, exactly the records whose
//   joined fields hold the text, and each line shows the name without the
//   bytes up to the blank around it, a tab and the phone, and no other
//   control character.
#include <algorithm>

#include "FuzzSupport.h"
#include "platform/core/TextCodec.h"
#include "search/ContactSearch.h"
#include "store/ContactLine.h"
#include "store/LetterCase.h"
#include "store/TContactFile.h"

namespace {

// The match as its definition says it, a byte at a time: the search folds a
// whole record at once and must agree with it. An empty needle occurs
// everywhere.
bool ContainsFolded(std::string_view haystack, std::string_view needle) {
  if (needle.empty()) return true;
  const auto same = [](char x, char y) {
    return FoldDown(static_cast<unsigned char>(x)) == FoldDown(static_cast<unsigned char>(y));
  };
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(), same) !=
         haystack.end();
}

std::string Flipped(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    const auto byte = static_cast<unsigned char>(c);
    c = static_cast<char>(byte >= 'a' && byte <= 'z' ? FoldUp(byte) : FoldDown(byte));
  }
  return out;
}

int Sign(int v) { return (v > 0) - (v < 0); }

bool HasControl(const QString& text) {
  return std::any_of(text.begin(), text.end(),
                     [](QChar c) { return c.category() == QChar::Other_Control; });
}

void CheckMatch(std::string_view haystack, std::string_view needle) {
  const bool found = ContainsFolded(haystack, needle);
  FUZZ_CHECK(ContainsFolded(Flipped(haystack), needle) == found,
             "the case of a-z in the record changes nothing");
  FUZZ_CHECK(ContainsFolded(haystack, Flipped(needle)) == found,
             "the case of a-z in the search text changes nothing");
  if (haystack.find(needle) != std::string_view::npos)
    FUZZ_CHECK(found, "a text held exactly is found");
  if (found && !needle.empty()) {
    FUZZ_CHECK(ContainsFolded(haystack, needle.substr(1)) &&
                   ContainsFolded(haystack, needle.substr(0, needle.size() - 1)),
               "every part of a found text is found");
  }
}

void CheckOrder(std::string_view a, std::string_view b) {
  const int ab = CompareNames(a, b);
  FUZZ_CHECK(Sign(ab) == -Sign(CompareNames(b, a)), "the name order is antisymmetric");
  const bool same = a.size() == b.size() && ContainsFolded(a, b);
  FUZZ_CHECK((ab == 0) == same, "names compare equal exactly when they match folded");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::string_view needle = input.Bytes(input.Byte() % 64);
  const std::string_view fileBytes = input.Rest();

  FUZZ_CHECK(SearchBytes(FromStored(needle)) == std::string(needle),
             "stored bytes shown and stored again are the same bytes");

  const std::vector<fuzz::StoredRecord> records = fuzz::RecordsOf(fileBytes);
  std::vector<int> expected;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::string text = RecordText(records[i].record);
    CheckMatch(text, needle);
    if (ContainsFolded(text, needle)) expected.push_back(static_cast<int>(i));
    CheckOrder(records[i].record.Name.value(), needle);
    if (i > 0) CheckOrder(records[i].record.Name.value(), records[i - 1].record.Name.value());
  }

  const fuzz::Scratch& scratch = fuzz::Scratch::Folder();
  scratch.Clear();
  scratch.Write(kDataFileName, fileBytes);
  TContactFile file(scratch.Dir());
  TContactRecord current;
  const std::vector<ListLine> found = FindContacts(file, current, std::string(needle));
  FUZZ_CHECK(found.size() == expected.size(), "the search finds every matching record");
  for (std::size_t i = 0; i < found.size(); ++i) {
    FUZZ_CHECK(found[i].record == expected[i], "the search finds the matching records in order");
    const TContactRecord& record = records[static_cast<std::size_t>(expected[i])].record;
    const QString& text = found[i].text;
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    FUZZ_CHECK(tab >= 0 && text.indexOf(QLatin1Char('\t'), tab + 1) < 0,
               "a found line has one tab");
    FUZZ_CHECK(!HasControl(text.left(tab)) && !HasControl(text.mid(tab + 1)),
               "a found line shows no control character");
    FUZZ_CHECK(text.mid(tab + 1) == ListText(record.Phone.value()),
               "a found line shows the phone after its tab");
    std::string_view name = record.Name.value();
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!name.empty() && blank(name.front())) name.remove_prefix(1);
    while (!name.empty() && blank(name.back())) name.remove_suffix(1);
    FUZZ_CHECK(text.left(tab) == ListText(name),
               "a found line shows the name without the blanks around it");
  }
  return 0;
}
