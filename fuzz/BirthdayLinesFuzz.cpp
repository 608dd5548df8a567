// The birthday list is built from whatever the birthday fields hold, under
// the user's field order. Input: a byte choosing the pattern, the current
// year (two bytes), then a data file.
//
// Properties:
// - Every record with a birthday that parses has exactly one line, in file
//   order, carrying its record number; a blank birthday has none; the first
//   birthday that does not parse is the one reported, and its record has no
//   line.
// - A line begins with the birthday's month in two digits, which is the
//   month the list reads back from it, then shows the stored date and the
//   name with no control character, so that the month dialog's cut at a tab
//   never cuts a line short.
// - A contact whose line says month M and day D has a birthday on that day
//   of the current year.
#include <algorithm>

#include "FuzzSupport.h"
#include "birthdays/BirthdayLines.h"
#include "platform/core/TextCodec.h"
#include "store/ContactLine.h"
#include "store/TContactFile.h"

namespace {

const DatePattern kPatterns[] = {
    {QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')},
    {QStringLiteral("MM/dd/yyyy"), QLatin1Char('/')},
    {QStringLiteral("yyyy/MM/dd"), QLatin1Char('/')},
    {QStringLiteral("dd.MM.yyyy"), QLatin1Char('.')},
    {QStringLiteral("MM-dd-yyyy"), QLatin1Char('-')},
};

bool HasControl(const QString& text) {
  return std::any_of(text.begin(), text.end(),
                     [](QChar c) { return c.category() == QChar::Other_Control; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const DatePattern& pattern = kPatterns[input.Byte() % std::size(kPatterns)];
  const int currentYear = 1 + input.Word() % 9999;
  const std::string_view fileBytes = input.Rest();
  const std::vector<fuzz::StoredRecord> records = fuzz::RecordsOf(fileBytes);

  const fuzz::Scratch& scratch = fuzz::Scratch::Folder();
  scratch.Clear();
  scratch.Write(kDataFileName, fileBytes);
  TContactFile file(scratch.Dir());
  TContactRecord current;
  const BirthdayLines built = ReadBirthdayLines(file, current, pattern, currentYear);

  std::optional<QString> firstBad;
  std::size_t line = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const TContactRecord& record = records[i].record;
    const std::string_view stored = record.Birthday.value();
    if (IsBlankBirthday(stored)) {
      FUZZ_CHECK(line == built.lines.size() || built.lines[line].record != static_cast<int>(i),
                 "a blank birthday has no line");
      continue;
    }
    const std::optional<QDate> date = ParseBirthday(FromStored(stored), pattern, currentYear);
    if (!date) {
      if (!firstBad) firstBad = FromStored(stored);
      FUZZ_CHECK(line == built.lines.size() || built.lines[line].record != static_cast<int>(i),
                 "a birthday that does not parse has no line");
      continue;
    }
    FUZZ_CHECK(line < built.lines.size() && built.lines[line].record == static_cast<int>(i),
               "every birthday that parses has its line, in file order");
    const QString& text = built.lines[line++].text;
    FUZZ_CHECK(text.left(2) == QStringLiteral("%1").arg(date->month(), 2, 10, QLatin1Char('0')),
               "a line begins with its month in two digits");
    FUZZ_CHECK(LineMonth(text) == date->month(), "the month read back from a line is its month");
    FUZZ_CHECK(!HasControl(text), "a line holds no control character");
    FUZZ_CHECK(DialogLine(text) == text.mid(3),
               "the month dialog shows all of a line but its month");
    FUZZ_CHECK(text.contains(ListText(stored)) && text.endsWith(ListText(record.Name.value())),
               "a line shows the stored date and the name");
    const QDate today(currentYear, date->month(), date->day());
    if (today.isValid())
      FUZZ_CHECK(IsBirthdayToday(stored, pattern, today), "the day of a line is the birthday");
  }
  FUZZ_CHECK(line == built.lines.size(), "no line stands for anything but a birthday");
  FUZZ_CHECK(built.badDate == firstBad, "the first birthday that does not parse is reported");
  return 0;
}
