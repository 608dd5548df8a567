#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <climits>
#include <optional>
#include <ostream>
#include <string>

#include "settings/TIniFile.h"
#include "support/ProgramFolder.h"

namespace {

const QString kAbsent = QStringLiteral("<absent>");

// A hand-written file with every kind of line a user or another program could
// leave in it.
const std::string kHandWritten =
    "ComPort=9\r\n"
    "; written by hand\r\n"
    "[ preferences ]  text after the bracket\r\n"
    "comport =  5 \r\n"
    "Language=\t\"Portugu\xEAs\"\t\r\n"
    "Single='fsStayOnTop'\r\n"
    "Mismatched=\"open'\r\n"
    "Inner=\" padded \"\r\n"
    "OneQuote=\"\r\n"
    "EmptyQuotes=\"\"\r\n"
    "Empty=\r\n"
    "  Spaced   =   value with  inner  blanks   \r\n"
    "Equals=a=b\r\n"
    ";Commented=1\r\n"
    "NoEquals\r\n"
    "=orphan\r\n"
    "COMPORT=7\r\n"
    "[Broken\r\n"
    "AfterBroken=yes\n"
    "[Pre]ferences]x\r\n"
    "Inside=1\r\n"
    "[Preferences]\r\n"
    "OnlyInSecond=1\r\n"
    "[Last]\r\n"
    "Tail=end";

struct ReadCase {
  const char* name;
  const char* section;
  const char* key;
  QString expected;  // kAbsent when the default must come back
};

// Names the case rather than dumping its bytes into the test name.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class HandWrittenFile : public ::testing::TestWithParam<ReadCase> {};

TEST_P(HandWrittenFile, ReadsWhatTheProfileFunctionsWould) {
  ProgramFolder folder;
  folder.WriteSettings(kHandWritten);
  const ReadCase& c = GetParam();
  const TIniFile ini(folder.Settings());
  EXPECT_EQ(ini.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), kAbsent),
            c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, HandWrittenFile,
    ::testing::Values(
        ReadCase{"NamesIgnoreCase", "PREFERENCES", "ComPort", "5"},
        ReadCase{"KeyBeforeAnySectionIsNotInIt", "Preferences", "comport", "5"},
        ReadCase{"WindowsLatinText", "Preferences", "Language", QString::fromUtf8("Português")},
        ReadCase{"SingleQuotesRemoved", "Preferences", "Single", "fsStayOnTop"},
        ReadCase{"MismatchedQuotesKept", "Preferences", "Mismatched", "\"open'"},
        ReadCase{"BlanksInsideQuotesKept", "Preferences", "Inner", " padded "},
        ReadCase{"LoneQuoteKept", "Preferences", "OneQuote", "\""},
        ReadCase{"EmptyQuotesGiveEmptyText", "Preferences", "EmptyQuotes", ""},
        ReadCase{"EmptyValueIsEmptyText", "Preferences", "Empty", ""},
        ReadCase{"BlanksAroundNameAndValueTrimmed", "Preferences", "spaced",
                 "value with  inner  blanks"},
        ReadCase{"ValueRunsPastLaterEquals", "Preferences", "Equals", "a=b"},
        ReadCase{"CommentIsNoKey", "Preferences", "Commented", kAbsent},
        ReadCase{"CommentIsNoKeyEvenByItsFullText", "Preferences", ";Commented", kAbsent},
        ReadCase{"LineWithoutEqualsIsNoKey", "Preferences", "NoEquals", kAbsent},
        ReadCase{"HeaderWithoutBracketStartsNoSection", "Broken", "AfterBroken", kAbsent},
        ReadCase{"HeaderWithoutBracketLeavesSectionOpen", "Preferences", "AfterBroken", "yes"},
        ReadCase{"SectionNameRunsToLastBracket", "Pre]ferences", "Inside", "1"},
        ReadCase{"OnlyFirstOfDuplicateSectionsSearched", "Preferences", "OnlyInSecond", kAbsent},
        ReadCase{"LastLineWithoutBreakRead", "Last", "Tail", "end"},
        ReadCase{"KeyOfOtherSectionNotFound", "Last", "ComPort", kAbsent},
        ReadCase{"MissingSection", "Nowhere", "ComPort", kAbsent}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(IniReading, MissingFileGivesDefaultsAndIsNotCreated) {
  ProgramFolder folder;
  const TIniFile ini(folder.Settings());
  EXPECT_EQ(ini.ReadString("Preferences", "Language", "English"), "English");
  EXPECT_EQ(ini.ReadInteger("Preferences", "ComPort", 2), 2);
  EXPECT_TRUE(ini.ReadBool("Preferences", "AlertBirthday", true));
  EXPECT_FALSE(ini.ReadBool("Preferences", "AlertBirthday", false));
  EXPECT_TRUE(folder.Entries().isEmpty());
}

TEST(IniReading, UnreadablePlaceOfTheFileGivesDefaults) {
  ProgramFolder folder;
  ASSERT_TRUE(QDir().mkdir(folder.Settings()));
  const TIniFile ini(folder.Settings());
  EXPECT_EQ(ini.ReadString("Preferences", "Language", "English"), "English");
  EXPECT_EQ(ini.ReadInteger("Preferences", "ComPort", 2), 2);
}

TEST(IniReading, ValueIsCutTo2047Characters) {
  for (const std::size_t length : {2047u, 2048u, 3000u}) {
    ProgramFolder folder;
    folder.WriteSettings("[Preferences]\r\nLong=\"" + std::string(length, 'x') +
                         "\"\r\nNext=after\r\n");
    const TIniFile ini(folder.Settings());
    EXPECT_EQ(ini.ReadString("Preferences", "Long", kAbsent), QString(2047, 'x')) << length;
    EXPECT_EQ(ini.ReadString("Preferences", "Next", kAbsent), "after") << length;
  }
}

struct NumberCase {
  const char* name;
  std::string stored;
  int expected;  // the default is 2
};

// Names the case rather than dumping its bytes into the test name.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

class IntegerValue : public ::testing::TestWithParam<NumberCase> {};

TEST_P(IntegerValue, ReadsAsNumberOrDefault) {
  ProgramFolder folder;
  folder.WriteSettings("[Preferences]\r\nComPort=" + GetParam().stored + "\r\n");
  EXPECT_EQ(TIniFile(folder.Settings()).ReadInteger("Preferences", "ComPort", 2),
            GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, IntegerValue,
    ::testing::Values(NumberCase{"Decimal", "5", 5}, NumberCase{"LeadingZeros", "007", 7},
                      NumberCase{"Negative", "-12", -12}, NumberCase{"PlusSign", "+7", 7},
                      NumberCase{"Largest", "2147483647", INT_MAX},
                      NumberCase{"Smallest", "-2147483648", INT_MIN},
                      NumberCase{"OneAboveLargest", "2147483648", 2},
                      NumberCase{"OneBelowSmallest", "-2147483649", 2},
                      NumberCase{"FarTooLarge", "99999999999999999999", 2},
                      NumberCase{"ZeroXHex", "0x3", 3}, NumberCase{"UpperZeroXHex", "0X1f", 31},
                      NumberCase{"ZeroXZero", "0x0", 0}, NumberCase{"ZeroXAlone", "0x", 2},
                      NumberCase{"DollarHex", "$1F", 31},
                      NumberCase{"DollarLargest", "$7FFFFFFF", INT_MAX},
                      NumberCase{"DollarBeyondRange", "$80000000", 2},
                      NumberCase{"ZeroXBeyondRange", "0xFFFFFFFF", 2},
                      NumberCase{"DollarAlone", "$", 2}, NumberCase{"BadHexDigit", "0x3G", 2},
                      NumberCase{"Letters", "abc", 2}, NumberCase{"Empty", "", 2},
                      NumberCase{"SignAlone", "-", 2}, NumberCase{"TrailingLetters", "12abc", 2},
                      NumberCase{"InnerBlank", "1 2", 2}, NumberCase{"Fraction", "3.0", 2},
                      NumberCase{"BlanksAround", " \t42 ", 42}, NumberCase{"Quoted", "'5'", 5}),
    [](const ::testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.name); });

struct FlagCase {
  const char* name;
  std::string stored;
  std::optional<bool> expected;  // nullopt: the default applies
};

// Names the case rather than dumping its bytes into the test name.
void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

class FlagValue : public ::testing::TestWithParam<FlagCase> {};

TEST_P(FlagValue, NonZeroIsOnAndNoNumberIsAbsent) {
  ProgramFolder folder;
  folder.WriteSettings("[Preferences]\r\nAlertBirthday=" + GetParam().stored + "\r\n");
  const TIniFile ini(folder.Settings());
  for (const bool def : {false, true}) {
    EXPECT_EQ(ini.ReadBool("Preferences", "AlertBirthday", def), GetParam().expected.value_or(def))
        << "default " << def;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, FlagValue,
    ::testing::Values(FlagCase{"One", "1", true}, FlagCase{"Zero", "0", false},
                      FlagCase{"Two", "2", true}, FlagCase{"MinusOne", "-1", true},
                      FlagCase{"HexZero", "0x0", false}, FlagCase{"Empty", "", std::nullopt},
                      FlagCase{"Word", "true", std::nullopt},
                      FlagCase{"Letters", "abc", std::nullopt}),
    [](const ::testing::TestParamInfo<FlagCase>& info) { return std::string(info.param.name); });

}  // namespace
