// Birthdays are written and read with the pattern the user's short date
// format gives, in any of the three field orders. Input: a byte choosing
// between the short date format of a real locale and one of the input's own,
// two bytes choosing the locale or the length of the format, the format
// (UTF-8), the current year (two bytes), a date (four bytes), then the text
// of a stored birthday (Windows-1252).
//
// Properties:
// - Whatever the format, the pattern the program takes from it writes every
//   date with a four-digit year in exactly the ten characters the birthday
//   field holds, and that text parses to the same date. Stored and read back
//   it still does, under every locale's format; a made-up format may bring a
//   separator Windows-1252 cannot hold, which no locale has.
// - Any stored text either gives no date or a valid one within years 1 to
//   9999, which the pattern writes back to a text that parses to it again.
// - Blanks around the text change nothing.
// - A two-digit year, in every field order, names the year with those last
//   two digits among the hundred years that begin fifty years before the
//   current one.
#include <QDate>
#include <QLocale>

#include "FuzzSupport.h"
#include "platform/core/LocaleInfo.h"
#include "platform/core/TextCodec.h"
#include "store/DatePattern.h"

namespace {

std::optional<QDate> StoredAndRead(const QDate& date, const DatePattern& pattern, int year) {
  return ParseBirthday(FromStored(ToStored(FormatBirthday(date, pattern))), pattern, year);
}

QString LocaleFormat(std::uint16_t choice) {
  static const QList<QLocale> locales =
      QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
  return locales[choice % locales.size()].dateFormat(QLocale::ShortFormat);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const bool ownFormat = input.Byte() & 1;
  const std::uint16_t choice = input.Word();
  const QString format =
      ownFormat ? QString::fromUtf8(input.Bytes(choice % 32)) : LocaleFormat(choice);
  const int currentYear = 1 + input.Word() % 9999;
  const int year = 1000 + input.Word() % 9000;
  const int month = 1 + input.Byte() % 12;
  const int day = 1 + input.Byte() % 31;
  const QString text = FromStored(input.Rest());

  const UsableDateFormat usable = MakeUsableDateFormat(format);
  const DatePattern pattern{NormaliseDatePattern(usable.format, usable.separator),
                            usable.separator};

  const QDate date(year, month, day);
  if (date.isValid()) {
    FUZZ_CHECK(FormatBirthday(date, pattern).size() == 10,
               "a written birthday fills the ten characters of its field");
    FUZZ_CHECK(ParseBirthday(FormatBirthday(date, pattern), pattern, currentYear) == date,
               "a written birthday parses to the same date");
    if (!ownFormat || CanStore(QString(pattern.separator)))
      FUZZ_CHECK(StoredAndRead(date, pattern, currentYear) == date,
                 "a written birthday, stored and read back, is the same date");
  }

  const std::optional<QDate> parsed = ParseBirthday(text, pattern, currentYear);
  if (parsed) {
    FUZZ_CHECK(parsed->isValid() && parsed->year() >= 1 && parsed->year() <= 9999,
               "a parsed birthday is a real date of years 1 to 9999");
    FUZZ_CHECK(ParseBirthday(FormatBirthday(*parsed, pattern), pattern, currentYear) == parsed,
               "a parsed birthday, written again, parses to itself");
  }
  FUZZ_CHECK(
      ParseBirthday(QLatin1Char(' ') + text + QLatin1Char(' '), pattern, currentYear) == parsed,
      "blanks around a birthday change nothing");

  std::optional<QDate> windowed;
  for (int y = currentYear - 50; y < currentYear + 50; ++y) {
    if (((y % 100) + 100) % 100 != year % 100) continue;
    const QDate inWindow(y, month, day);
    if (y >= 1 && y <= 9999 && inWindow.isValid()) windowed = inWindow;
  }
  for (const char* raw : {"dd/MM/yy", "MM/dd/yy", "yy/MM/dd"}) {
    const DatePattern shortYear{QString::fromLatin1(raw), pattern.separator};
    if (date.isValid())
      FUZZ_CHECK(ParseBirthday(FormatBirthday(date, shortYear), shortYear, currentYear) == windowed,
                 "a two-digit year falls in the hundred years from fifty years ago");
  }

  // The field orders the parser knows, each with the raw pattern, as a locale
  // whose format the program did not widen would give it.
  for (const char* raw : {"dd/MM/yyyy", "MM/dd/yyyy", "yyyy/MM/dd"}) {
    const DatePattern each{QString::fromLatin1(raw), pattern.separator};
    if (date.isValid())
      FUZZ_CHECK(ParseBirthday(FormatBirthday(date, each), each, currentYear) == date,
                 "every field order reads back the birthday it writes");
    const std::optional<QDate> inOrder = ParseBirthday(text, each, currentYear);
    if (inOrder)
      FUZZ_CHECK(inOrder->isValid() && inOrder->year() >= 1 && inOrder->year() <= 9999,
                 "a parsed birthday is a real date, in every field order");
  }
  return 0;
}
