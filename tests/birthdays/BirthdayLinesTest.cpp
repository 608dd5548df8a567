#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "birthdays/BirthdayLines.h"
#include "store/TContactFile.h"
#include "support/ContactFiles.h"

namespace {

const DatePattern kDayFirst{QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')};
const DatePattern kMonthFirst{QStringLiteral("MM/dd/yyyy"), QLatin1Char('/')};

TEST(BirthdayLine, IsTheMonthTheStoredDateAndTheStoredName) {
  EXPECT_EQ(BirthdayLineText(3, "15/03/1970", "Ann Lee"),
            QStringLiteral("03   15/03/1970     Ann Lee"));
  EXPECT_EQ(BirthdayLineText(12, "01/12/2000", "  Bob "),
            QStringLiteral("12   01/12/2000       Bob "))
      << "the name untrimmed";
  EXPECT_EQ(BirthdayLineText(1, "02/01/1999", "Cy\nD"), QStringLiteral("01   02/01/1999     Cy D"))
      << "a control character shows as a blank";
}

struct MonthCase {
  const char* line;
  int month;
};

TEST(BirthdayLine, TheMonthIsReadFromTheFirstTwoCharacters) {
  const MonthCase cases[] = {
      {"03   15/03/1970     Ann", 3},
      {"12   01/12/2000     Bob", 12},
      {" 7xx", 7},
      {"Ann\t555", 0},
      {"", 0},
      {"5", 5},
  };
  for (const MonthCase& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(LineMonth(QString::fromUtf8(c.line)), c.month);
  }
}

TEST(BirthdayLine, TheDialogShowsTheLineWithoutItsMonth) {
  EXPECT_EQ(DialogLine(QStringLiteral("03   15/03/1970     Ann")),
            QStringLiteral("  15/03/1970     Ann"));
  EXPECT_EQ(DialogLine(QStringLiteral("03   15/03/1970     Ann\t\t   4")),
            QStringLiteral("  15/03/1970     Ann"));
}

TEST(BirthdayLine, AMonthButtonIsFoundByItsExactCaption) {
  const QStringList names{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  EXPECT_EQ(MonthOfCaption(QStringLiteral("Jan"), names), 1);
  EXPECT_EQ(MonthOfCaption(QStringLiteral("Dec"), names), 12);
  EXPECT_EQ(MonthOfCaption(QStringLiteral("jan"), names), 0) << "case counts";
  EXPECT_EQ(MonthOfCaption(QStringLiteral("Ann"), names), 0);
  QStringList twice = names;
  twice[5] = QStringLiteral("Jan");
  EXPECT_EQ(MonthOfCaption(QStringLiteral("Jan"), twice), 6) << "the last equal name";
}

struct TodayCase {
  const char* stored;
  QDate today;
  bool birthday;
};

TEST(BirthdayAlert, ComparesMonthAndDayOnly) {
  const TodayCase cases[] = {
      {"24/12/1950", QDate(2026, 12, 24), true},
      {"24/12/2026", QDate(2026, 12, 24), true},
      {"25/12/1950", QDate(2026, 12, 24), false},
      {"24/11/1950", QDate(2026, 12, 24), false},
      {"29/02/1980", QDate(2028, 2, 29), true},
      {"29/02/1980", QDate(2026, 2, 28), false},
      {"29/02/1980", QDate(2026, 3, 1), false},
      {"          ", QDate(2026, 12, 24), false},
      {"", QDate(2026, 12, 24), false},
      {"12/24/1950", QDate(2026, 12, 24), false},  // stored month first: no date here
      {"garbage!!", QDate(2026, 12, 24), false},
  };
  for (const TodayCase& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " on " + c.today.toString().toStdString());
    EXPECT_EQ(IsBirthdayToday(c.stored, kDayFirst, c.today), c.birthday);
  }
  EXPECT_TRUE(IsBirthdayToday("12/24/1950", kMonthFirst, QDate(2026, 12, 24)));
}

class BirthdayFileTest : public ::testing::Test {
 protected:
  QString Dir() const { return QDir(temp.path()).absolutePath() + QLatin1Char('/'); }
  BirthdayLines Read(const std::vector<RawContact>& book, const DatePattern& pattern = kDayFirst) {
    WriteRawFile(Dir() + QStringLiteral("Kadrel.dat"), book);
    TContactFile file(Dir());
    TContactRecord current;
    return ReadBirthdayLines(file, current, pattern, 2026);
  }
  QTemporaryDir temp;
};

TEST_F(BirthdayFileTest, EveryContactWithABirthDateHasALineWithItsRecordNumber) {
  const BirthdayLines found = Read({{"Ann", "1", "15/03/1970"},
                                    {"Bob", "2", "          "},
                                    {"Cid", "3", ""},
                                    {"Dan", "4", "29/02/2000"}});
  EXPECT_FALSE(found.badDate);
  ASSERT_EQ(found.lines.size(), 2u);
  EXPECT_EQ(found.lines[0].text, QStringLiteral("03   15/03/1970     Ann"));
  EXPECT_EQ(found.lines[0].record, 0);
  EXPECT_EQ(found.lines[1].text, QStringLiteral("02   29/02/2000     Dan"));
  EXPECT_EQ(found.lines[1].record, 3);
}

TEST_F(BirthdayFileTest, ADateStoredUnderOtherSettingsIsNamedAndTheRestListed) {
  const BirthdayLines found =
      Read({{"Ann", "1", "03/15/1970"}, {"Bob", "2", "01/02/1980"}, {"Cid", "3", "12/31/1990"}});
  ASSERT_TRUE(found.badDate);
  EXPECT_EQ(*found.badDate, QStringLiteral("03/15/1970")) << "the first that failed";
  ASSERT_EQ(found.lines.size(), 1u);
  EXPECT_EQ(found.lines[0].record, 1);
}

TEST_F(BirthdayFileTest, AnEmptyFileHasNoLines) {
  const BirthdayLines found = Read({});
  EXPECT_TRUE(found.lines.empty());
  EXPECT_FALSE(found.badDate);
}

}  // namespace
