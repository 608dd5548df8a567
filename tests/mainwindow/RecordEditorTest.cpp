// The save's checks and the record they give, and the split of a stored
// birthday into the editor's three date fields, without a window.
#include <gtest/gtest.h>

#include <QDate>
#include <string>
#include <string_view>

#include "mainwindow/RecordEditor.h"
#include "support/QtPrinters.h"

using namespace Qt::StringLiterals;

namespace {

const DatePattern kDayFirst{QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')};
const DatePattern kMonthFirst{QStringLiteral("MM/dd/yyyy"), QLatin1Char('/')};
constexpr int kThisYear = 2026;
constexpr std::string_view kNoBirthday = "          ";

// What the user typed: the name and the three date fields, in the pattern's
// order.
struct Typed {
  const char* name;
  const char* first;
  const char* second;
  const char* year;
};

struct Outcome {
  SaveResult::Outcome outcome;
  const char* yearField;            // the year field after the save
  const char* birthdayText;         // for the invalid-date message
  std::string_view storedBirthday;  // checked when saved
};

struct SaveCase {
  const char* name;
  Typed typed;
  const DatePattern* pattern;
  Outcome expected;
  friend void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }
};

class SaveOutcome : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveOutcome, TheSaveRefusesOrStoresAsTheFieldsSay) {
  const SaveCase& c = GetParam();
  EditorFields fields;
  fields.name = QString::fromLatin1(c.typed.name);
  fields.birthday1 = QString::fromLatin1(c.typed.first);
  fields.birthday2 = QString::fromLatin1(c.typed.second);
  fields.birthdayYear = QString::fromLatin1(c.typed.year);
  const SaveResult result = BuildRecord(fields, *c.pattern, kThisYear);
  EXPECT_EQ(result.outcome, c.expected.outcome);
  EXPECT_EQ(result.yearField, QString::fromLatin1(c.expected.yearField));
  EXPECT_EQ(result.birthdayText, QString::fromLatin1(c.expected.birthdayText));
  if (c.expected.outcome != SaveResult::Saved) return;
  EXPECT_EQ(result.record.Name.value(), c.typed.name);
  EXPECT_EQ(result.record.Birthday.value(), c.expected.storedBirthday);
}

constexpr SaveResult::Outcome kSaved = SaveResult::Saved;
constexpr SaveResult::Outcome kNoName = SaveResult::NoName;
constexpr SaveResult::Outcome kBadDate = SaveResult::BadDate;

INSTANTIATE_TEST_SUITE_P(
    Fields, SaveOutcome,
    ::testing::Values(
        SaveCase{"NoNameIsRefused", {"", "15", "03", "20"}, &kDayFirst, {kNoName, "20", "", {}}},
        SaveCase{"BlanksAreAName", {"   ", "", "", ""}, &kDayFirst, {kSaved, "", "", kNoBirthday}},
        SaveCase{"AFullDateIsStoredUnderThePattern",
                 {"Ann", "01", "03", "1970"},
                 &kDayFirst,
                 {kSaved, "1970", "01/03/1970", "01/03/1970"}},
        SaveCase{"OneDigitDayAndMonthAreWidened",
                 {"Ann", "1", "3", "1970"},
                 &kDayFirst,
                 {kSaved, "1970", "1/3/1970", "01/03/1970"}},
        SaveCase{"AMonthFirstPatternReadsTheFirstFieldAsTheMonth",
                 {"Ann", "03", "15", "1970"},
                 &kMonthFirst,
                 {kSaved, "1970", "03/15/1970", "03/15/1970"}},
        SaveCase{"ADayThatIsNoDateIsRefusedWithTheDate",
                 {"Ann", "31", "02", "1970"},
                 &kDayFirst,
                 {kBadDate, "1970", "31/02/1970", {}}},
        SaveCase{"AMonthFirstPatternRefusesMonthThirteen",
                 {"Ann", "13", "01", "1970"},
                 &kMonthFirst,
                 {kBadDate, "1970", "13/01/1970", {}}},
        SaveCase{"AYearUnderFourCharactersBecomesYearZero",
                 {"Ann", "15", "03", "197"},
                 &kDayFirst,
                 {kBadDate, "0000", "15/03/0000", {}}},
        SaveCase{"AnEmptyYearBecomesYearZero",
                 {"Ann", "15", "03", ""},
                 &kDayFirst,
                 {kBadDate, "0000", "15/03/0000", {}}},
        SaveCase{"ATwoDigitYearInFourCharactersFallsInThisCentury",
                 {"Ann", "15", "03", "  99"},
                 &kDayFirst,
                 {kSaved, "  99", "15/03/  99", "15/03/1999"}},
        SaveCase{"ATwoDigitYearMoreThanFiftyYearsBackIsTheComingOne",
                 {"Ann", "15", "03", "  30"},
                 &kDayFirst,
                 {kSaved, "  30", "15/03/  30", "15/03/2030"}},
        SaveCase{"TheJoinedDateIsCutToTenCharacters",
                 {"Ann", "15", "03", "19701"},
                 &kDayFirst,
                 {kSaved, "19701", "15/03/1970", "15/03/1970"}},
        SaveCase{"ADayWithoutAMonthIsNoBirthday",
                 {"Ann", "15", "", "1970"},
                 &kDayFirst,
                 {kSaved, "1970", "", kNoBirthday}},
        SaveCase{"AMonthWithoutADayIsNoBirthday",
                 {"Ann", "", "03", "1970"},
                 &kDayFirst,
                 {kSaved, "1970", "", kNoBirthday}},
        SaveCase{"AYearAloneIsNoBirthdayWhateverItHolds",
                 {"Ann", "", "", "x"},
                 &kDayFirst,
                 {kSaved, "x", "", kNoBirthday}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveRecord, EveryValueIsCutToItsFieldsCapacityAndNeverTrimmed) {
  EditorFields fields;
  fields.name = QString(51, QLatin1Char('n'));
  fields.address = QStringLiteral("  ") + QString(60, QLatin1Char('a'));
  fields.city = QString(30, QLatin1Char('c'));
  fields.phone = QString(20, QLatin1Char('1'));
  fields.fax = QString(20, QLatin1Char('2'));
  fields.mobile = QString(20, QLatin1Char('3'));
  fields.email = QString(40, QLatin1Char('e'));
  fields.notes = QStringLiteral("one\r\n") + QString(70, QLatin1Char('x'));
  const SaveResult result = BuildRecord(fields, kDayFirst, kThisYear);
  ASSERT_EQ(result.outcome, SaveResult::Saved);
  const TContactRecord& r = result.record;
  EXPECT_EQ(r.Name.value(), std::string(50, 'n'));
  EXPECT_EQ(r.Address.value(), "  " + std::string(48, 'a'));
  EXPECT_EQ(r.City.value(), std::string(25, 'c'));
  EXPECT_EQ(r.Phone.value(), std::string(15, '1'));
  EXPECT_EQ(r.Fax.value(), std::string(15, '2'));
  EXPECT_EQ(r.Mobile.value(), std::string(15, '3'));
  EXPECT_EQ(r.Email.value(), std::string(35, 'e'));
  EXPECT_EQ(r.Notes.value(), "one\r\n" + std::string(55, 'x'));
}

TEST(SaveRecord, TextIsStoredAsWindowsLatinAndCapacitiesCountItsBytes) {
  EditorFields fields;
  fields.name = QString(60, QChar(0xE9));  // é
  fields.city = QString::fromUtf8("Évora €");
  const SaveResult result = BuildRecord(fields, kDayFirst, kThisYear);
  ASSERT_EQ(result.outcome, SaveResult::Saved);
  EXPECT_EQ(result.record.Name.value(), std::string(50, '\xE9'));
  EXPECT_EQ(result.record.City.value(), "\xC9vora \x80");
}

// Whatever the save stores, opening the contact again shows the same three
// fields, on every day of a leap year and in either order.
TEST(SaveRecord, EveryStoredBirthdaySplitsBackIntoTheFieldsTyped) {
  for (const DatePattern* pattern : {&kDayFirst, &kMonthFirst}) {
    for (QDate day(2024, 1, 1); day.year() == 2024; day = day.addDays(1)) {
      const QString dd = day.toString(QStringLiteral("dd"));
      const QString mm = day.toString(QStringLiteral("MM"));
      const bool dayFirst = pattern == &kDayFirst;
      EditorFields fields;
      fields.name = QStringLiteral("Ann");
      fields.birthday1 = dayFirst ? dd : mm;
      fields.birthday2 = dayFirst ? mm : dd;
      fields.birthdayYear = QStringLiteral("2024");
      const SaveResult result = BuildRecord(fields, *pattern, kThisYear);
      ASSERT_EQ(result.outcome, SaveResult::Saved)
          << pattern->pattern.toStdString() << ' ' << day.toString().toStdString();
      const BirthdayFields split = SplitBirthday(result.record.Birthday.value());
      EXPECT_EQ(split.first, fields.birthday1);
      EXPECT_EQ(split.second, fields.birthday2);
      EXPECT_EQ(split.year, fields.birthdayYear);
    }
  }
}

struct SplitCase {
  const char* name;
  std::string_view stored;
  const char* first;
  const char* second;
  const char* year;
  friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }
};

class BirthdaySplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(BirthdaySplit, TheStoredBirthdayFillsTheDateFieldsByPosition) {
  const SplitCase& c = GetParam();
  const BirthdayFields fields = SplitBirthday(c.stored);
  EXPECT_EQ(fields.first, QString::fromUtf8(c.first));
  EXPECT_EQ(fields.second, QString::fromUtf8(c.second));
  EXPECT_EQ(fields.year, QString::fromUtf8(c.year));
}

INSTANTIATE_TEST_SUITE_P(
    Stored, BirthdaySplit,
    ::testing::Values(SplitCase{"Empty", "", "", "", ""},
                      SplitCase{"TenBlanks", kNoBirthday, "", "", ""},
                      SplitCase{"BlanksAndControlCharacters", "\t \r\n \x01", "", "", ""},
                      SplitCase{"DayFirst", "15/03/1970", "15", "03", "1970"},
                      SplitCase{"MonthFirst", "03/15/1970", "03", "15", "1970"},
                      SplitCase{"AnotherSeparator", "15.03.1970", "15", "03", "1970"},
                      // Not read as a date: cut where a full one has its parts.
                      SplitCase{"ShortDate", "1/3/70", "1/", "/7", ""},
                      SplitCase{"ShortText", "abc", "ab", "", ""},
                      SplitCase{"WindowsLatinBytes", "\xE9\xE9/03/1970", "éé", "03", "1970"}),
    [](const auto& info) { return std::string(info.param.name); });

// What a save would store as "?", as the question names it.
TEST(UnstorableCharacters, EachCharacterALetterWouldLoseIsNamedOnceInTheOrderTyped) {
  struct Case {
    const char* name;
    EditorFields fields;
    QString named;
  };
  const Case cases[] = {
      {"all Windows-1252",
       {.name = u"Jos\u00E9 \u20AC \u0160"_s, .notes = u"\u201Cok\u201D"_s},
       u""_s},
      {"one in the name", {.name = u"Ay\u015Fe"_s}, u"\u015F (U+015F)"_s},
      {"the same twice, across fields",
       {.name = u"\u015F"_s, .city = u"\u0142\u015F"_s},
       u"\u015F (U+015F), \u0142 (U+0142)"_s},
      // One character, one "?", however many UTF-16 units it takes.
      {"beyond the basic plane", {.email = u"a\U0001F600"_s}, u"\U0001F600 (U+1F600)"_s},
      // Invisible ones are named by their code too.
      {"invisible", {.phone = u"\uFEFF1"_s}, u"\uFEFF (U+FEFF)"_s},
      // Past a field's capacity nothing is stored, so nothing is lost.
      {"past the capacity", {.fax = QString(15, u'1') + u"\u0142"_s}, u""_s},
      {"the date fields, never stored as typed",
       {.name = u"A"_s, .birthday1 = u"\u0661"_s, .birthday2 = u"\u0662"_s},
       u""_s},
      {"the notes", {.notes = u"\u2028"_s}, u"\u2028 (U+2028)"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NameCharacters(UnstorableCharacters(c.fields)), c.named);
  }
}

}  // namespace
