#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QVariant>

#include "ExchangeFixtures.h"
#include "exchange/CsvReader.h"
#include "exchange/CsvWriter.h"
#include "exchange/Exchange.h"

namespace {

using namespace exchangetest;

TEST(CsvExport, AHeaderRowThenOneRowPerContactQuotedOnlyWhereItMustBe) {
  CsvWriter writer(DayFirst());
  const std::string text = WriteAll(writer, {Record({.name = "Silva, Ana",
                                                     .phone = "21 1",
                                                     .birthday = "15/03/1970",
                                                     .address = "Rua \"Nova\" 1",
                                                     .city = "Lisboa",
                                                     .fax = "21 2",
                                                     .mobile = "91 3",
                                                     .email = "ana@example.org",
                                                     .notes = "one\r\ntwo"}),
                                             Record({.name = "Zo\xEB", .birthday = "15/03"}),
                                             Record({.name = " Rui ", .birthday = "31/02/1970"})});
  const std::vector<ContactNotes>& notes = writer.Notes();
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

// A field is looked at eight bytes at a time: a byte that needs quotes is
// found in a whole word and in the bytes after the last one alike.
TEST(CsvExport, AFieldIsQuotedWhereverItsCommaQuoteOrLineBreakStands) {
  const auto quoted = [](const std::string& value) {
    std::string text = "\"";
    for (const char c : value) text += c == '"' ? std::string("\"\"") : std::string(1, c);
    return text + "\"";
  };
  for (const std::size_t length : {1, 7, 8, 9, 15, 16, 17, 23, 24, 25, 49, 50, 59, 60}) {
    for (const char special : {',', '"', '\r', '\n'}) {
      const std::size_t places[] = {0, 7, 8, length - 1};
      for (const std::size_t at : places) {
        if (at >= length) continue;
        std::string value(length, 'x');
        value[at] = special;
        SCOPED_TRACE("byte " + std::to_string(int{special}) + " at " + std::to_string(at) + " of " +
                     std::to_string(length));
        CsvWriter writer(DayFirst());
        const std::string header = std::string(kCsvHeader) + "\r\n";
        if (length <= 50) {
          EXPECT_EQ(WriteAll(writer, {Record({.name = "Ana", .address = value})}),
                    header + "Ana," + quoted(value) + ",,,,,,,\r\n");
        }
        EXPECT_EQ(WriteAll(writer, {Record({.name = "Ana", .notes = value})}),
                  header + "Ana,,,,,,,," + quoted(value) + "\r\n");
      }
    }
  }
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
      {"a header holding semicolons and a tab is split at the semicolons",
       "Nome;\tTelefone;Correio\r\n"
       "Ana;21 1;ana@example.pt\r\n",
       {"Ana", "", "", "21 1", "", "", "", "ana@example.pt", ""}},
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
  ASSERT_EQ(book.contacts[0].readingNotes.size(), 1u);
  EXPECT_EQ(book.contacts[0].readingNotes[0].kind, ExchangeNote::LeftOut);
  EXPECT_EQ(book.contacts[0].readingNotes[0].field, ContactField::Phone);
  EXPECT_EQ(book.contacts[0].readingNotes[0].value, QStringLiteral("21 2"));
}

TEST(CsvImport, AFileThatIsNoAddressBookIsToldWhatItIs) {
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  } const cases[] = {
      {"a header row without a name column", "Phone,City\r\n1,2\r\n",
       "its header row names no column for the name (its columns: Phone, City)"},
      {"a picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
       "it is not text, so neither a vCard nor a CSV file"},
      // Read as Windows-1252, as a file that is not UTF-8 is.
      {"UTF-16", std::string("\xC3\xBF\xC3\xBEN\0a\0m\0e\0\r\0\n\0", 16),
       "it is UTF-16 text, which the import does not read: save it as UTF-8 and import that"},
      {"other text", "Dear Ana\nthank you for the letter\n",
       "it is neither a vCard nor a CSV file: its first line, \"Dear Ana\", is no header row"},
      {"a blank first line", "\r\nName\r\nAna\r\n",
       "its first line is empty, where a CSV file has its header row"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ForeignBook book = ReadCsv(c.text);
    EXPECT_EQ(book.error, c.reason);
    EXPECT_TRUE(book.contacts.empty());
  }
  const ForeignBook empty = ReadCsv("");
  EXPECT_EQ(empty.error, "");
  EXPECT_TRUE(empty.contacts.empty());
}

// The same rows with each kind of line end: between rows and inside quoted
// values alike.
std::string WithLineEnds(const std::string& lf, const std::string& eol) {
  std::string text;
  for (const char c : lf) {
    if (c == '\n') {
      text += eol;
    } else {
      text.push_back(c);
    }
  }
  return text;
}

const char kRowsWithBreaks[] =
    "Name,Notes,Phone\n"
    "Ana,\"one\ntwo\",21 1\n"
    "\n"
    "\"Rui\",\"a\n\nb\",1234567890123456789\n"
    "Eva,,22 2\n";

TEST(CsvImport, EveryKindOfLineEndGivesTheSameRowsOnTheSameLines) {
  const ImportedContacts lf = ReadImport(WithLineEnds(kRowsWithBreaks, "\n"), DayFirst(), 1);
  ASSERT_EQ(lf.total, 3);
  ASSERT_EQ(lf.notes.size(), 1u);
  EXPECT_EQ(lf.notes[0].line, 5);  // Rui's phone is cut
  ASSERT_EQ(lf.records[0].size(), 3u);
  EXPECT_EQ(lf.records[0][0].Notes.value(), "one\r\ntwo");
  EXPECT_EQ(lf.records[0][1].Notes.value(), "a\r\n\r\nb");
  for (const char* eol : {"\r\n", "\r", "\r\r\n"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(eol)));
    const ImportedContacts read = ReadImport(WithLineEnds(kRowsWithBreaks, eol), DayFirst(), 1);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.total, lf.total);
    EXPECT_TRUE(read.records == lf.records);
    ASSERT_EQ(read.notes.size(), 1u);
    EXPECT_EQ(read.notes[0].line, 5);
    const ForeignBook book = ReadCsv(WithLineEnds(kRowsWithBreaks, eol));
    ASSERT_EQ(book.contacts.size(), 3u);
    EXPECT_EQ(book.contacts[2].line, 8);
  }
}

TEST(CsvImport, PythonsCsvModuleReadsTheSameFieldsFromEachLineEnd) {
  const QString python = Python();
  if (python.isEmpty()) GTEST_SKIP() << "python3 is not installed (scripts/install-deps.sh)";
  const std::string lf =
      "Name,Address,City,Phone,Fax,Mobile,Birthday,E-mail,Notes\n"
      "\"Silva, Ana\",\"Rua \"\"1\"\"\",Lisboa,21 1,,91 1,1970-03-15,a@x,\"one\ntwo\"\n"
      "Rui,,,,,,,,\"\"\n"
      "\"\",\"Rua 2\n\",,,,,,,\n";
  const QString script = QStringLiteral(
      "import csv, json, sys\n"
      "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
      "    print(json.dumps(list(csv.reader(f, strict=True))[1:]))\n");
  for (const char* eol : {"\n", "\r\n", "\r"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(eol)));
    const std::string text = WithLineEnds(lf, eol);
    ProgramFolder folder;
    const QString file = folder.File(QStringLiteral("in.csv"));
    WriteAll(file, QByteArray::fromStdString(text));
    const QList<QVariant> rows =
        QJsonDocument::fromJson(RunPython(python, script, {file}).toUtf8()).toVariant().toList();
    const ForeignBook book = ReadCsv(text);
    ASSERT_EQ(book.contacts.size(), static_cast<std::size_t>(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
      const Read read = Fields(book.contacts[static_cast<std::size_t>(i)]);
      const std::vector<std::string> ours{read.name,     read.address, read.city,
                                          read.phone,    read.fax,     read.mobile,
                                          read.birthday, read.email,   read.notes};
      std::vector<std::string> theirs;
      for (const QVariant& field : rows[i].toList())
        theirs.push_back(field.toString().toStdString());
      EXPECT_EQ(ours, theirs);
    }
  }
}

TEST(CsvImport, ARowLongerThanAnyContactsRefusesTheFileAndSaysWhere) {
  const std::string header = "Name,Notes\r\n";
  const std::string longest(1 << 20, 'x');
  struct Case {
    const char* what;
    std::string text;
    const char* error;  // empty: read
  } const cases[] = {
      {"a row of 1 MiB", header + "Ana,x\r\n" + "Rui," + longest.substr(4) + "\r\nEva,y\r\n", ""},
      {"a row of more", header + "Ana,x\r\n" + "Rui," + longest + "\r\nEva,y\r\n",
       "its row on line 3 is longer than 1 MiB, which no contact is"},
      {"a quoted value of more", header + "Ana,\"one\r\ntwo\"\r\nRui,\"" + longest + "\"\r\n",
       "its row on line 4 holds a quoted value that runs on for more than 1 MiB: its closing "
       "quote is missing"},
      {"a quote never closed before 1 MiB of rows",
       header + "Ana,\"oops\r\n" +
           [] {
             std::string rows;
             while (rows.size() <= (1u << 20)) rows += "Rui,plain\r\n";
             return rows;
           }(),
       "its row on line 2 holds a quoted value that runs on for more than 1 MiB: its closing "
       "quote is missing"},
      {"a header row of more", longest + "x\r\nAna\r\n",
       "its first line is longer than 1 MiB, which no header row is"},
      {"no line end at all", std::string(3 << 20, '\0'),
       "its first line is longer than 1 MiB, which no header row is"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::size_t parts : {1u, 5u, 40u}) {
      SCOPED_TRACE(testing::Message() << parts << " parts");
      std::string error;
      const std::vector<ForeignPart> read = ReadCsvParts(c.text, error, parts);
      EXPECT_EQ(error, c.error);
      EXPECT_EQ(read.empty(), *c.error != '\0');
    }
  }
}

}  // namespace
