#include <gtest/gtest.h>

#include "ExchangeFixtures.h"
#include "exchange/ImportCheck.h"

namespace {

using namespace exchangetest;

// Keeps the values the contacts of a test look at.
ForeignBook& Values() {
  static ForeignBook values{std::string()};
  return values;
}

std::string_view Value(std::string text) { return Values().Keep(std::move(text)); }

ForeignContact Named(const std::string& name) {
  ForeignContact c;
  c.position = 1;
  c.line = 1;
  c.name = Value(name);
  return c;
}

struct Checked {
  std::vector<TContactRecord> records;
  std::vector<ContactNotes> notes;
};

Checked Check(const std::vector<ForeignContact>& contacts,
              const ExchangeSettings& settings = DayFirst()) {
  Checked checked;
  checked.records = CheckContacts(contacts, settings, checked.notes);
  return checked;
}

std::vector<ExchangeNote::Kind> KindsOf(const Checked& checked) {
  std::vector<ExchangeNote::Kind> kinds;
  for (const ContactNotes& contact : checked.notes)
    for (const ExchangeNote& note : contact.notes) kinds.push_back(note.kind);
  return kinds;
}

using K = ExchangeNote::Kind;

TEST(ImportCheck, TextBecomesWindows1252AndWhatItCannotHoldOrFitIsChangedAndNoted) {
  struct Case {
    const char* what;
    std::string utf8;
    std::string stored;  // in the name field
    std::vector<K> notes;
    int count = 0;
  } const cases[] = {
      {"plain", "Ana Silva", "Ana Silva", {}},
      {"blanks around it are kept", "  Ana  ", "  Ana  ", {}},
      {"letters of the code page", "Jos\u00E9 \u20AC \u0153 \u2122", "Jos\xE9 \x80 \x9C \x99", {}},
      {"a letter typed as base and accent", "Jose\u0301", "Jos\xE9", {}},
      {"question marks of its own are no loss", "Who?", "Who?", {}},
      {"characters it cannot hold",
       "Zo\u00EB \u65E5\u672C \U0001F600",
       "Zo\xEB ?? ?",
       {K::Unstorable},
       3},
      {"fifty characters fit", std::string(50, 'a'), std::string(50, 'a'), {}},
      {"longer is cut",
       std::string(49, 'a') + "\u00E9\u00E9",
       std::string(49, 'a') + "\xE9",
       {K::Cut},
       50},
      {"line breaks and tabs become blanks",
       "Ana\r\nMaria\nJo\tS\rX",
       "Ana Maria Jo S X",
       {K::LineBreaks}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Checked checked = Check({Named(c.utf8)});
    ASSERT_EQ(checked.records.size(), 1u);
    EXPECT_EQ(checked.records[0].Name.value(), c.stored);
    EXPECT_EQ(KindsOf(checked), c.notes);
    if (!c.notes.empty()) {
      EXPECT_EQ(checked.notes[0].notes[0].field, ContactField::Name);
      if (c.count) EXPECT_EQ(checked.notes[0].notes[0].count, c.count);
    }
  }
}

// Each value is looked at eight bytes at a time: a tab or a letter past ASCII
// is seen in a whole word and in the bytes after the last one alike.
TEST(ImportCheck, ATabOrAnAccentedLetterIsSeenWhereverItStands) {
  const struct {
    const char* what;
    std::string utf8;
    std::string stored;
    std::vector<K> notes;
  } kinds[] = {
      {"a tab", "\t", " ", {K::LineBreaks}},
      {"a line feed", "\n", " ", {K::LineBreaks}},
      {"an accented letter", "\u00E9", "\xE9", {}},
      {"a letter the code page lacks", "\u65E5", "?", {K::Unstorable}},
  };
  for (const std::size_t length : {1, 7, 8, 9, 15, 16, 17, 23, 24, 25, 49, 50}) {
    for (const auto& kind : kinds) {
      for (const std::size_t at : {std::size_t{0}, std::size_t{7}, std::size_t{8}, length - 1}) {
        if (at >= length) continue;
        SCOPED_TRACE(std::string(kind.what) + " at " + std::to_string(at) + " of " +
                     std::to_string(length));
        const std::string before(at, 'x');
        const std::string after(length - at - 1, 'x');
        const Checked checked = Check({Named(before + kind.utf8 + after)});
        ASSERT_EQ(checked.records.size(), 1u);
        EXPECT_EQ(checked.records[0].Name.value(), before + kind.stored + after);
        EXPECT_EQ(KindsOf(checked), kind.notes);
      }
    }
  }
}

TEST(ImportCheck, EveryFieldIsCutToItsOwnCapacityAndTheNotesKeepTheirLineBreaksAsCrLf) {
  ForeignContact c = Named("Ana");
  c.address = Value(std::string(60, 'a'));
  c.city = Value(std::string(30, 'c'));
  c.phone = Value(std::string(20, '1'));
  c.fax = Value(std::string(20, '2'));
  c.mobile = Value(std::string(20, '3'));
  c.email = Value(std::string(40, 'e'));
  c.notes = "one\ntwo\rthree\r\nfour";
  const Checked checked = Check({c});
  const TContactRecord& r = checked.records.at(0);
  EXPECT_EQ(r.Address.size(), 50u);
  EXPECT_EQ(r.City.size(), 25u);
  EXPECT_EQ(r.Phone.value(), std::string(15, '1'));
  EXPECT_EQ(r.Fax.size(), 15u);
  EXPECT_EQ(r.Mobile.size(), 15u);
  EXPECT_EQ(r.Email.size(), 35u);
  EXPECT_EQ(r.Notes.value(), "one\r\ntwo\r\nthree\r\nfour");
  std::vector<std::pair<ContactField, int>> cuts;
  for (const ExchangeNote& note : checked.notes.at(0).notes) {
    EXPECT_EQ(note.kind, K::Cut);
    cuts.emplace_back(note.field, note.count);
  }
  const std::vector<std::pair<ContactField, int>> expected = {
      {ContactField::Address, 50}, {ContactField::City, 25},   {ContactField::Phone, 15},
      {ContactField::Fax, 15},     {ContactField::Mobile, 15}, {ContactField::Email, 35}};
  EXPECT_EQ(cuts, expected);

  // A cut never leaves half a line break behind.
  c = Named("Ana");
  c.notes = Value(std::string(59, 'n') + "\r\nmore");
  EXPECT_EQ(Check({c}).records.at(0).Notes.value(), std::string(59, 'n'));
}

TEST(ImportCheck, BirthdaysAreWrittenUnderTheUsersPatternOrLeftOutAndNoted) {
  struct Case {
    std::string written;
    ExchangeSettings settings;
    std::string stored;
    std::vector<K> notes;
  } const cases[] = {
      {"1970-03-15", DayFirst(), "15/03/1970", {}},
      {"19700315", DayFirst(), "15/03/1970", {}},
      {"1970-03-15T00:00:00Z", DayFirst(), "15/03/1970", {}},
      {"1970-03-15", MonthFirst(), "03-15-1970", {}},
      {"2000-02-29", DayFirst(), "29/02/2000", {}},
      // Text is read the way the editor reads it.
      {" 15/03/1970 ", DayFirst(), "15/03/1970", {}},
      {"5/3/80", DayFirst(), "05/03/1980", {}},
      {"03-15-1970", MonthFirst(), "03-15-1970", {}},
      // Nothing, and the zeros Outlook writes for nothing.
      {"", DayFirst(), "          ", {}},
      {"0/0/00", DayFirst(), "          ", {}},
      {"--03-15", DayFirst(), "          ", {K::BirthdayWithoutYear}},
      {"--0315", DayFirst(), "          ", {K::BirthdayWithoutYear}},
      {"15/03", DayFirst(), "          ", {K::BirthdayWithoutYear}},
      {"1900-02-29", DayFirst(), "          ", {K::BirthdayNotADate}},
      {"0000-01-01", DayFirst(), "          ", {K::BirthdayNotADate}},
      {"31/02/1970", DayFirst(), "          ", {K::BirthdayNotADate}},
      {"15/03/1970", MonthFirst(), "          ", {K::BirthdayNotADate}},
      {"next spring", DayFirst(), "          ", {K::BirthdayNotADate}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    ForeignContact contact = Named("Ana");
    contact.birthday = Value(c.written);
    const Checked checked = Check({contact}, c.settings);
    EXPECT_EQ(checked.records.at(0).Birthday.value(), c.stored);
    EXPECT_EQ(KindsOf(checked), c.notes);
    if (!c.notes.empty()) {
      EXPECT_EQ(checked.notes[0].notes[0].field, ContactField::Birthday);
      EXPECT_EQ(checked.notes[0].notes[0].value.toStdString(),
                c.written == " 15/03/1970 " ? "15/03/1970" : c.written);
    }
  }
}

TEST(ImportCheck, AContactWithoutANameOrCutOffByTheEndIsRejectedAndTheOthersGoOnInOrder) {
  ForeignContact noName = Named("");
  noName.position = 2;
  noName.line = 7;
  noName.phone = "21 1";
  ForeignContact cutOff = Named("Eva");
  cutOff.position = 4;
  cutOff.incomplete = true;
  ForeignContact blank = Named("   ");  // the editor takes blanks for a name
  blank.position = 3;
  ForeignContact first = Named("Ana");
  const Checked checked = Check({first, noName, blank, cutOff});
  ASSERT_EQ(checked.records.size(), 2u);
  EXPECT_EQ(checked.records[0].Name.value(), "Ana");
  EXPECT_EQ(checked.records[1].Name.value(), "   ");
  ASSERT_EQ(checked.notes.size(), 2u);
  EXPECT_TRUE(checked.notes[0].rejected);
  EXPECT_EQ(checked.notes[0].position, 2);
  EXPECT_EQ(checked.notes[0].line, 7);
  EXPECT_EQ(KindsOf(checked), (std::vector<K>{K::NoName, K::Incomplete}));
  EXPECT_TRUE(checked.notes[1].rejected);
  EXPECT_EQ(checked.notes[1].name, QStringLiteral("Eva"));
}

TEST(ImportCheck, ANameThatVanishesOnItsWayIntoTheCodePageIsNoName) {
  ForeignContact mark = Named("\xEF\xBB\xBF");  // U+FEFF alone
  mark.phone = Value("21 1");
  ForeignContact after = Named("Rui");
  after.position = 2;
  after.phone = Value("21 2");
  const Checked checked = Check({mark, after});
  ASSERT_EQ(checked.records.size(), 1u);
  EXPECT_EQ(checked.records[0].Name.value(), "Rui");
  EXPECT_EQ(checked.records[0].Phone.value(), "21 2");
  ASSERT_EQ(checked.notes.size(), 1u);
  EXPECT_TRUE(checked.notes[0].rejected);
  EXPECT_EQ(checked.notes[0].position, 1);
  EXPECT_EQ(KindsOf(checked), std::vector<K>{K::NoName});
}

TEST(ImportCheck, WhatReadingLeftOutIsNotedWithTheChangesOfTheCheck) {
  ForeignContact c = Named("Ana");
  c.readingNotes.push_back({K::LeftOut, ContactField::Phone, QStringLiteral("21 2")});
  c.city = Value(std::string(26, 'c'));
  const Checked checked = Check({c});
  ASSERT_EQ(checked.records.size(), 1u);
  EXPECT_EQ(KindsOf(checked), (std::vector<K>{K::LeftOut, K::Cut}));
}

TEST(ImportCheck, ALargeFileKeepsItsContactsAndTheirNotesInInputOrder) {
  // Enough contacts that they are checked in several ranges side by side.
  constexpr int kContacts = 70000;
  std::vector<ForeignContact> contacts(kContacts);
  std::vector<std::string> expected;
  for (int i = 0; i < kContacts; ++i) {
    ForeignContact& c = contacts[i];
    c.position = i + 1;
    c.line = 3 * i + 2;
    if (i % 997 != 0) c.name = Value("Contact " + std::to_string(i));
    if (i % 1009 == 0) c.city = Value(std::string(30, 'c'));
    if (!c.name.empty()) expected.emplace_back(c.name);
  }
  const Checked checked = Check(contacts);
  ASSERT_EQ(checked.records.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    ASSERT_EQ(checked.records[i].Name.value(), expected[i]) << i;
  int last = 0;
  for (const ContactNotes& noted : checked.notes) {
    EXPECT_GT(noted.position, last);
    last = noted.position;
    const int i = noted.position - 1;
    EXPECT_EQ(noted.rejected, i % 997 == 0);
    EXPECT_EQ(noted.line, 3 * i + 2);
  }
  // Every 997th and every 1009th, and the one that is both once.
  EXPECT_EQ(checked.notes.size(), static_cast<std::size_t>(71 + 70 - 1));
}

}  // namespace
