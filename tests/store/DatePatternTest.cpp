#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "store/DatePattern.h"

namespace {

struct PatternCase {
  const char* shortDateFormat;
  char separator;
  const char* pattern;
  const char* written;  // 15 March 1970 under the pattern
};

const PatternCase kPatterns[] = {
    {"dd/MM/yyyy", '/', "dd/MM/yyyy", "15/03/1970"},
    {"d/M/yyyy", '/', "dd/MM/yyyy", "15/03/1970"},
    {"M/d/yyyy", '/', "MM/dd/yyyy", "03/15/1970"},
    {"yyyy-MM-dd", '-', "MM-dd-yyyy", "03-15-1970"},
    {"yyyy/M/d", '/', "MM/dd/yyyy", "03/15/1970"},
    {"dd-MMM-yyyy", '-', "dd-MM-yyyy", "15-03-1970"},
    {"d.M.yy", '.', "dd.MM.yy", "15.03.70"},
    {"dd MMMM yyyy", ' ', "dd MM yyyy", "15 03 1970"},
    {"yy/M/d", '/', "MM/dd/yy", "03/15/70"},
    {"yyyy.MM.dd", '.', "MM.dd.yyyy", "03.15.1970"},
};

TEST(StoreDatePattern, ShortDateFormatsBecomeDayMonthPatternsWithTheYearLast) {
  for (const PatternCase& c : kPatterns) {
    SCOPED_TRACE(c.shortDateFormat);
    EXPECT_EQ(NormaliseDatePattern(QString::fromLatin1(c.shortDateFormat), QChar(c.separator)),
              QString::fromLatin1(c.pattern));
  }
}

TEST(StoreDatePattern, AFormatWithoutALetterGetsOneInFront) {
  EXPECT_EQ(NormaliseDatePattern("dd/yyyy", '/'), "Mdd/yyyy");
  EXPECT_EQ(NormaliseDatePattern("MM/yyyy", '/'), "dMM/yyyy");
  // With no separator to split at, the whole format moves before it.
  EXPECT_EQ(NormaliseDatePattern("yyyyMMdd", '-'), "yyyyMMdd-");
}

TEST(StoreDatePattern, NormalisingItsOwnResultChangesNothing) {
  for (const PatternCase& c : kPatterns) {
    SCOPED_TRACE(c.pattern);
    const QString pattern = QString::fromLatin1(c.pattern);
    EXPECT_EQ(NormaliseDatePattern(pattern, QChar(c.separator)), pattern);
  }
}

TEST(StoreDatePattern, BirthdaysAreWrittenUnderThePattern) {
  const QDate birthday(1970, 3, 15);
  for (const PatternCase& c : kPatterns) {
    SCOPED_TRACE(c.pattern);
    const DatePattern pattern{QString::fromLatin1(c.pattern), QChar(c.separator)};
    EXPECT_EQ(FormatBirthday(birthday, pattern), QString::fromLatin1(c.written));
  }
}

TEST(StoreDatePattern, WritingPadsDayMonthAndYearAndTheSlashStandsForTheSeparator) {
  struct Case {
    QDate date;
    const char* pattern;
    char separator;
    const char* written;
  } const cases[] = {
      {QDate(5, 1, 2), "dd/MM/yyyy", '/', "02/01/0005"},
      {QDate(2005, 11, 9), "dd.MM.yy", '.', "09.11.05"},
      {QDate(1970, 3, 15), "dd/MM/yyyy", '.', "15.03.1970"},
      {QDate(1970, 3, 15), "dd-MM-yyyy", '/', "15-03-1970"},
      {QDate(9999, 12, 31), "MM/dd/yyyy", '/', "12/31/9999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(FormatBirthday(c.date, {QString::fromLatin1(c.pattern), QChar(c.separator)}),
              QString::fromLatin1(c.written));
  }
}

TEST(StoreDatePattern, FourDigitBirthdaysReadBackUnderThePatternThatWroteThem) {
  for (const PatternCase& c : kPatterns) {
    // A blank separator is skipped as a blank, and a two-digit year is placed
    // in a century of its own, so only these come back as they went.
    if (std::string_view(c.written).size() != 10 || c.separator == ' ') continue;
    SCOPED_TRACE(c.pattern);
    const DatePattern pattern{QString::fromLatin1(c.pattern), QChar(c.separator)};
    for (const QDate date : {QDate(1970, 3, 15), QDate(2000, 2, 29), QDate(1, 12, 1)}) {
      EXPECT_EQ(ParseBirthday(FormatBirthday(date, pattern), pattern, 2024), date);
    }
  }
}

struct ParseCase {
  const char* text;
  std::optional<QDate> date;
};

void ExpectParses(const DatePattern& pattern, int currentYear,
                  std::initializer_list<ParseCase> cases) {
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\" under " + pattern.pattern.toStdString() + " in " +
                 std::to_string(currentYear));
    EXPECT_EQ(ParseBirthday(QString::fromLatin1(c.text), pattern, currentYear), c.date);
  }
}

const DatePattern kDayFirst{"dd/MM/yyyy", '/'};
const DatePattern kMonthFirst{"MM/dd/yyyy", '/'};

TEST(StoreParseBirthday, DatesMustExistInTheGregorianCalendar) {
  ExpectParses(kDayFirst, 2024,
               {
                   {"15/03/1970", QDate(1970, 3, 15)},
                   {"31/02/1970", std::nullopt},
                   {"29/02/2000", QDate(2000, 2, 29)},
                   {"29/02/1900", std::nullopt},
                   {"29/02/1996", QDate(1996, 2, 29)},
                   {"29/02/1997", std::nullopt},
                   {"30/04/1970", QDate(1970, 4, 30)},
                   {"31/04/1970", std::nullopt},
                   {"00/03/1970", std::nullopt},
                   {"15/00/1970", std::nullopt},
                   {"15/13/1970", std::nullopt},
                   {"01/01/0001", QDate(1, 1, 1)},
                   {"31/12/9999", QDate(9999, 12, 31)},
                   {"01/01/0000", std::nullopt},
                   {"01/01/000", std::nullopt},
               });
}

TEST(StoreParseBirthday, BlanksMayStandBeforeEachNumberAndSeparatorAndOneSeparatorMayTrail) {
  ExpectParses(kDayFirst, 2024,
               {
                   {" 15 / 03 / 1970", QDate(1970, 3, 15)},
                   {"15/03/1970   ", QDate(1970, 3, 15)},
                   {"15/03/1970/", QDate(1970, 3, 15)},
                   {"15/03/1970 / ", QDate(1970, 3, 15)},
                   {"15/03/1970//", std::nullopt},
                   {"15/03/1970 x", std::nullopt},
                   {"15/03/1970.", std::nullopt},
                   {"15-03-1970", std::nullopt},
                   {"15/03/-1970", std::nullopt},
                   {"+15/03/1970", std::nullopt},
                   {"15\t/03/1970", std::nullopt},
                   {"", std::nullopt},
                   {"          ", std::nullopt},
                   {"15", std::nullopt},
                   {"15/", std::nullopt},
               });
}

TEST(StoreParseBirthday, AFifthDigitIsLeftUnreadAndSpoilsTheText) {
  ExpectParses(kDayFirst, 2024,
               {
                   {"15/03/19700", std::nullopt},
                   {"15/03/10000", std::nullopt},
                   {"15/03/9999", QDate(9999, 3, 15)},
                   {"015/03/1970", QDate(1970, 3, 15)},
               });
}

TEST(StoreParseBirthday, TwoNumbersAreDayAndMonthOfTheCurrentYear) {
  ExpectParses(kDayFirst, 2024,
               {
                   {"15/03", QDate(2024, 3, 15)},
                   {" 15 / 03 ", QDate(2024, 3, 15)},
                   {"29/02", QDate(2024, 2, 29)},
                   {"15/03/", std::nullopt},
               });
  ExpectParses(kDayFirst, 2023, {{"29/02", std::nullopt}});
  // Day first even where the pattern puts the month first.
  ExpectParses(kMonthFirst, 2024, {{"03/04", QDate(2024, 4, 3)}});
}

TEST(StoreParseBirthday, TheNumbersFollowTheOrderOfThePattern) {
  ExpectParses(kMonthFirst, 2024,
               {
                   {"15/03/1970", std::nullopt},  // written on a day-first machine
                   {"03/04/1970", QDate(1970, 3, 4)},
                   {"03/15/1970", QDate(1970, 3, 15)},
               });
  ExpectParses({"yyyy-MM-dd", '-'}, 2024, {{"1970-03-15", QDate(1970, 3, 15)}});
  // The first of d, M and y decides, whatever its case.
  ExpectParses({"YYYY/MM/DD", '/'}, 2024, {{"1970/03/15", QDate(1970, 3, 15)}});
  ExpectParses({"mm/DD/yy", '/'}, 2024, {{"03/15/1970", QDate(1970, 3, 15)}});
  ExpectParses({"DD.mm.yy", '.'}, 2024, {{"15.03.1970", QDate(1970, 3, 15)}});
}

TEST(StoreParseBirthday, ShortYearsFallInTheHundredYearsBeginningFiftyYearsAgo) {
  ExpectParses(kDayFirst, 2024,
               {
                   {"15/03/74", QDate(1974, 3, 15)},
                   {"15/03/73", QDate(2073, 3, 15)},
                   {"15/03/70", QDate(2070, 3, 15)},
                   {"15/03/99", QDate(1999, 3, 15)},
                   {"15/03/00", QDate(2000, 3, 15)},
                   {"15/03/5", QDate(2005, 3, 15)},
                   {"15/03/070", QDate(70, 3, 15)},  // three digits are taken as written
               });
  ExpectParses(kDayFirst, 2000,
               {
                   {"15/03/50", QDate(1950, 3, 15)},
                   {"15/03/49", QDate(2049, 3, 15)},
                   {"15/03/99", QDate(1999, 3, 15)},
               });
  ExpectParses(kDayFirst, 2075,
               {{"15/03/24", QDate(2124, 3, 15)}, {"15/03/25", QDate(2025, 3, 15)}});
  ExpectParses({"dd.MM.yy", '.'}, 2024, {{"15.03.70", QDate(2070, 3, 15)}});
}

TEST(StoreBlankBirthday, TenBlanksNothingAndControlCharactersMeanNoBirthday) {
  struct Case {
    std::string stored;
    bool blank;
  } const cases[] = {
      {"          ", true},
      {"", true},
      {std::string("\0\t\r\n \x1F", 6), true},
      {" 15/03/1970", false},
      {"        .", false},
      {"\xA0", false},  // a no-break space is a character above 32
      {"\x80", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(IsBlankBirthday(c.stored), c.blank);
  }
}

}  // namespace
