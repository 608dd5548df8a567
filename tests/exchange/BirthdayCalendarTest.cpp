#include <gtest/gtest.h>

#include <QRegularExpression>

#include "ExchangeFixtures.h"
#include "exchange/BirthdayCalendar.h"
#include "exchange/Exchange.h"
#include "support/FixedClock.h"

namespace {

using namespace exchangetest;

struct Calendar {
  std::string text;
  std::vector<ContactNotes> notes;
  int events = 0;
};

Calendar Write(const std::vector<TContactRecord>& records,
               const ExchangeSettings& settings = DayFirst()) {
  BirthdayCalendarWriter writer(settings);
  Calendar calendar;
  calendar.text = WriteAll(writer, records);
  calendar.notes = writer.Notes();
  calendar.events = writer.Written();
  return calendar;
}

QStringList Uids(const std::string& text) {
  QStringList uids;
  const QRegularExpression uid(QStringLiteral("\r\nUID:([^\r]*)\r\n"));
  for (auto it = uid.globalMatch(QString::fromStdString(text)); it.hasNext();)
    uids << it.next().captured(1);
  return uids;
}

TEST(BirthdayCalendar, EachBirthdayIsAYearlyAllDayEventFromTheDateOfBirth) {
  const Calendar calendar =
      Write({Record({.name = "Ana, Silva", .birthday = "15/03/1970"}), Record({.name = "Rui"})});
  EXPECT_EQ(calendar.events, 1);
  const QStringList uids = Uids(calendar.text);
  ASSERT_EQ(uids.size(), 1);
  EXPECT_EQ(calendar.text,
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Kadrel//Kadrel birthdays//EN\r\n"
            "CALSCALE:GREGORIAN\r\nBEGIN:VEVENT\r\nUID:" +
                uids[0].toStdString() +
                "\r\nDTSTAMP:20240601T120000Z\r\nDTSTART;VALUE=DATE:19700315\r\n"
                "DTEND;VALUE=DATE:19700316\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Ana\\, Silva\r\n"
                "TRANSP:TRANSPARENT\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  EXPECT_TRUE(calendar.notes.empty());
}

TEST(BirthdayCalendar, TheTwentyNinthOfFebruaryFallsOnTheLastDayOfFebruaryEveryYear) {
  const Calendar calendar = Write({Record({.name = "Leap", .birthday = "29/02/1972"}),
                                   Record({.name = "Eve", .birthday = "28/02/1972"})});
  const std::size_t leap = calendar.text.find("DTSTART;VALUE=DATE:19720229\r\n");
  ASSERT_NE(leap, std::string::npos);
  EXPECT_EQ(calendar.text.substr(leap + 29).rfind(
                "DTEND;VALUE=DATE:19720301\r\nRRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1\r\n", 0),
            0u);
  const std::size_t eve = calendar.text.find("DTSTART;VALUE=DATE:19720228\r\n");
  ASSERT_NE(eve, std::string::npos);
  EXPECT_EQ(
      calendar.text.substr(eve + 29).rfind("DTEND;VALUE=DATE:19720229\r\nRRULE:FREQ=YEARLY\r\n", 0),
      0u);
}

TEST(BirthdayCalendar, TheLastDayThereIsLastsOneDayWithoutAnEndOfYearZero) {
  const Calendar calendar = Write({Record({.name = "First", .birthday = "01/01/0001"}),
                                   Record({.name = "Last", .birthday = "31/12/9999"})});
  EXPECT_EQ(calendar.events, 2);
  EXPECT_NE(calendar.text.find("DTSTART;VALUE=DATE:00010101\r\nDTEND;VALUE=DATE:00010102\r\n"),
            std::string::npos);
  EXPECT_NE(calendar.text.find("DTSTART;VALUE=DATE:99991231\r\nDURATION:P1D\r\nRRULE:"),
            std::string::npos);
  EXPECT_EQ(calendar.text.find("00000101"), std::string::npos);
  EXPECT_EQ(calendar.text.find("DTEND", calendar.text.find("99991231")), std::string::npos);
}

TEST(BirthdayCalendar, AContactKeepsItsUidWhereverItStandsAndWhateverElseChanges) {
  const TContactRecord ana = Record({.name = "Ana", .birthday = "15/03/1970"});
  const TContactRecord rui = Record({.name = "Rui", .birthday = "15/03/1970"});
  const TContactRecord eva = Record({.name = "Eva", .birthday = "01/01/1990"});
  const QStringList first = Uids(Write({ana, rui, eva}).text);
  ASSERT_EQ(first.size(), 3);
  EXPECT_EQ(QStringList(first).removeDuplicates(), 0) << "two contacts share a UID";

  TContactRecord anaMoved = ana;
  anaMoved.Phone.assign("21 123");
  anaMoved.Notes.assign("moved house");
  ExchangeSettings later = DayFirst();
  later.stamp = later.stamp.addYears(1);
  const QStringList second = Uids(Write({eva, Record({.name = "New"}), anaMoved, rui}, later).text);
  EXPECT_EQ(second, (QStringList{first[2], first[0], first[1]}));

  // A changed birthday or name is another event.
  TContactRecord anaBorn = ana;
  anaBorn.Birthday.assign("16/03/1970");
  TContactRecord anna = ana;
  anna.Name.assign("Anna");
  for (const TContactRecord& changed : {anaBorn, anna})
    EXPECT_FALSE(first.contains(Uids(Write({changed}).text).value(0)));
}

TEST(BirthdayCalendar, TwoContactsAlikeInNameAndBirthdayStillGetUidsOfTheirOwn) {
  const TContactRecord ana = Record({.name = "Ana", .birthday = "15/03/1970"});
  const QStringList uids = Uids(Write({ana, ana, ana}).text);
  ASSERT_EQ(uids.size(), 3);
  EXPECT_EQ(uids[1], QString(uids[0]).replace(QStringLiteral("@"), QStringLiteral("-2@")));
  EXPECT_TRUE(uids[2].contains(QStringLiteral("-3@")));
}

TEST(BirthdayCalendar, ABirthdayThatIsNoDateGivesNoEventAndIsNoted) {
  const Calendar calendar = Write({Record({.name = "Ana", .birthday = "31/02/1970"}),
                                   Record({.name = "Rui", .birthday = "01/02/1980"})},
                                  MonthFirst());
  EXPECT_EQ(calendar.events, 0);
  EXPECT_EQ(calendar.text.find("BEGIN:VEVENT"), std::string::npos);
  ASSERT_EQ(calendar.notes.size(), 2u);
  EXPECT_EQ(calendar.notes[1].position, 2);
  EXPECT_EQ(calendar.notes[1].notes.at(0).kind, ExchangeNote::BirthdayNotADate);
}

TEST(BirthdayCalendar, LongNamesAreFoldedLikeEveryOtherLine) {
  const Calendar calendar =
      Write({Record({.name = std::string(50, '\xE9'), .birthday = "15/03/1970"})});
  for (const QByteArray& line : CrLfLines(QByteArray::fromStdString(calendar.text)))
    EXPECT_LE(line.size(), 75);
  EXPECT_NE(calendar.text.find("\r\n "), std::string::npos);
}

TEST(BirthdayCalendar, TheCalendarIsStampedWithTheClocksTimeOnTheClocksDay) {
  const FixedClock clock(QDate(2031, 5, 6));
  for (const ExchangeSettings& settings :
       {ExchangeSettingsAt(DayFirst().pattern, clock), SystemExchangeSettings(clock)}) {
    EXPECT_EQ(settings.today, QDate(2031, 5, 6));
    EXPECT_EQ(settings.stamp, clock.Now());
  }
  const Calendar calendar = Write({Record({.name = "Ana", .birthday = "15/03/1970"})},
                                  ExchangeSettingsAt(DayFirst().pattern, clock));
  EXPECT_NE(calendar.text.find("\r\nDTSTAMP:20310506T120000Z\r\n"), std::string::npos)
      << calendar.text;
}

}  // namespace
