#include <gtest/gtest.h>

#include "ExchangeFixtures.h"
#include "exchange/Csv.h"

namespace {

using namespace exchangetest;

TEST(CsvExport, AHeaderRowThenOneRowPerContactQuotedOnlyWhereItMustBe) {
  CsvWriter writer(DayFirst());
  const std::string text = WriteAll(writer, {Record({.name = "Silva, Ana",
                                                     .address = "Rua \"Nova\" 1",
                                                     .city = "Lisboa",
                                                     .phone = "21 1",
                                                     .fax = "21 2",
                                                     .mobile = "91 3",
                                                     .birthday = "15/03/1970",
                                                     .email = "ana@example.org",
                                                     .notes = "one\r\ntwo"}),
                                             Record({.name = "Zo\xEB", .birthday = "15/03"}),
                                             Record({.name = " Rui ", .birthday = "31/02/1970"})});
  const std::vector<ContactNotes>& notes = writer.notes;
  EXPECT_EQ(text,
            "Name,Address,City,Phone,Fax,Mobile,Birthday,E-mail,Notes\r\n"
            "\"Silva, Ana\",\"Rua \"\"Nova\"\" 1\",Lisboa,21 1,21 2,91 3,1970-03-15,"
            "ana@example.org,\"one\r\ntwo\"\r\n"
            "Zo\303\253,,,,,,--03-15,,\r\n"
            // Not a date: written as stored, and said.
            " Rui ,,,,,,31/02/1970,,\r\n");
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].position, 3);
  EXPECT_EQ(notes[0].notes[0].kind, ExchangeNote::BirthdayNotADate);
}

struct Read {
  std::string name, address, city, phone, fax, mobile, birthday, email, notes;
  bool operator==(const Read&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Read& r) {
  return out << "{" << r.name << " | " << r.address << " | " << r.city << " | " << r.phone << " | "
             << r.fax << " | " << r.mobile << " | " << r.birthday << " | " << r.email << " | "
             << r.notes << "}";
}

Read Fields(const ForeignContact& c) {
  return {std::string(c.name),     std::string(c.address), std::string(c.city),
          std::string(c.phone),    std::string(c.fax),     std::string(c.mobile),
          std::string(c.birthday), std::string(c.email),   std::string(c.notes)};
}

TEST(CsvImport, TheColumnsOfOurOwnAndTheCommonMailProgramsAreFoundByName) {
  struct Case {
    const char* what;
    std::string text;
    Read want;
  } const cases[] = {
      {"our own export",
       "Name,Address,City,Phone,Fax,Mobile,Birthday,E-mail,Notes\r\n"
       "Ana,Rua 1,Lisboa,21 1,21 2,91 3,1970-03-15,ana@example.org,hello\r\n",
       {"Ana", "Rua 1", "Lisboa", "21 1", "21 2", "91 3", "1970-03-15", "ana@example.org",
        "hello"}},
      {"Outlook",
       "\"First Name\",\"Middle Name\",\"Last Name\",\"Title\",\"Home Street\",\"Home City\","
       "\"Home Fax\",\"Home Phone\",\"Mobile Phone\",\"Business Phone\",\"Birthday\","
       "\"E-mail Address\",\"Notes\"\r\n"
       "\"John\",\"Q\",\"Public\",\"Mr.\",\"1 Main St\",\"Springfield\",\"555-2\",\"\","
       "\"555-3\",\"555-1\",\"0/0/00\",\"john@example.com\",\"\"\r\n",
       {"John Q Public", "1 Main St", "Springfield", "555-1", "555-2", "555-3", "0/0/00",
        "john@example.com", ""}},
      {"Thunderbird",
       "First Name,Last Name,Display Name,Nickname,Primary Email,Secondary Email,Work Phone,"
       "Home Phone,Fax Number,Mobile Number,Home Address,Home City,Birth Year,Birth Month,"
       "Birth Day,Notes\r\n"
       "Marie,Curie,Marie Curie,,marie@example.fr,,,01 2,01 3,06 4,1 rue Cuvier,Paris,1867,11,"
       "7,\r\n",
       {"Marie Curie", "1 rue Cuvier", "Paris", "01 2", "01 3", "06 4", "1867-11-07",
        "marie@example.fr", ""}},
      {"Google Contacts",
       "Name,Given Name,Family Name,Birthday,Notes,E-mail 1 - Type,E-mail 1 - Value,"
       "Phone 1 - Type,Phone 1 - Value,Address 1 - Street,Address 1 - City\r\n"
       ",Kim,Lee,--05-04,,* Home,kim@example.com,Mobile,010 1,\"5 Road, Flat 2\",Seoul\r\n",
       {"Kim Lee", "5 Road, Flat 2", "Seoul", "", "", "010 1", "--05-04", "kim@example.com", ""}},
      {"Portuguese headers separated by semicolons",
       "Nome;Morada;Cidade;Telefone;Telem\303\263vel;Anivers\303\241rio;Correio\r\n"
       "Jo\303\243o;Rua 2;Porto;22 1;93 2;01/02/1990;joao@example.pt\r\n",
       {"Jo\303\243o", "Rua 2", "Porto", "22 1", "", "93 2", "01/02/1990", "joao@example.pt", ""}},
      {"tabs, blanks and case in the header",
       "  FULL NAME \tE-Mail\tcell phone\n"
       "Eva\teva@example.org\t96 1\n",
       {"Eva", "", "", "", "", "96 1", "", "eva@example.org", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ForeignBook book = ReadCsv(c.text);
    EXPECT_EQ(book.error, "");
    ASSERT_EQ(book.contacts.size(), 1u);
    EXPECT_EQ(Fields(book.contacts[0]), c.want);
  }
}

TEST(CsvImport, QuotedFieldsSpanLinesAndEachRowKeepsTheLineItStartsOn) {
  const ForeignBook book = ReadCsv(
      "Name,Notes,Phone\r\n"
      "\"Ana \"\"A\"\"\",\"one\r\ntwo\r\nthree\",21 1\r\n"
      "\r\n"
      "Rui\n"
      "Eva,\"x,y\",22 2,extra,fields\r\n"
      "Zoe,\"never closed\r\n");
  ASSERT_EQ(book.contacts.size(), 4u);
  const Read want[] = {
      {"Ana \"A\"", "", "", "21 1", "", "", "", "", "one\r\ntwo\r\nthree"},
      {"Rui", "", "", "", "", "", "", "", ""},
      {"Eva", "", "", "22 2", "", "", "", "", "x,y"},
      {"Zoe", "", "", "", "", "", "", "", "never closed\r\n"},
  };
  const int lines[] = {2, 6, 7, 8};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Fields(book.contacts[i]), want[i]);
    EXPECT_EQ(book.contacts[i].position, i + 1);
    EXPECT_EQ(book.contacts[i].line, lines[i]);
    EXPECT_EQ(book.contacts[i].incomplete, i == 3);
  }
}

TEST(CsvImport, ARowWithValuesInSeveralColumnsOfOneFieldKeepsTheFirstAndNotesTheRest) {
  const ForeignBook book =
      ReadCsv("Name,Home Phone,Business Phone,E-mail,Primary Email\r\nAna,21 1,21 2,a@x,a@x\r\n");
  ASSERT_EQ(book.contacts.size(), 1u);
  EXPECT_EQ(book.contacts[0].phone, "21 1");
  EXPECT_EQ(book.contacts[0].email, "a@x");
  // The same address twice is no loss.
  ASSERT_EQ(book.contacts[0].notes_.size(), 1u);
  EXPECT_EQ(book.contacts[0].notes_[0].kind, ExchangeNote::LeftOut);
  EXPECT_EQ(book.contacts[0].notes_[0].field, ContactField::Phone);
  EXPECT_EQ(book.contacts[0].notes_[0].value, QStringLiteral("21 2"));
}

TEST(CsvImport, AFileWithoutANameColumnIsNotAnAddressBook) {
  for (const std::string text : {"Phone,City\r\n1,2\r\n", "\x89PNG\r\n\x1a\n"}) {
    SCOPED_TRACE(text);
    const ForeignBook book = ReadCsv(text);
    EXPECT_FALSE(book.error.empty());
    EXPECT_TRUE(book.contacts.empty());
  }
  const ForeignBook empty = ReadCsv("");
  EXPECT_EQ(empty.error, "");
  EXPECT_TRUE(empty.contacts.empty());
}

}  // namespace
