// This program's export read back by its import gives the same records, byte
// for byte, and the import's report names every contact it changed.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "ExchangeFixtures.h"
#include "exchange/Exchange.h"
#include "store/TContactFile.h"
#include "support/FailingFileOps.h"

namespace {

using namespace exchangetest;

// Every byte the editor can store, in every field, at full length too.
std::vector<TContactRecord> Awkward() {
  std::vector<TContactRecord> records;
  std::string everyByte;
  for (int b = 0x20; b <= 0xFF; ++b) everyByte.push_back(static_cast<char>(b));
  everyByte += everyByte.substr(0, 250 - everyByte.size());  // five whole names
  for (std::size_t at = 0; at < everyByte.size(); at += 50) {
    const std::string part = everyByte.substr(at, 50);
    records.push_back(Record({.name = part,
                              .phone = part.substr(0, 15),
                              .address = part,
                              .city = part.substr(0, 25),
                              .fax = part.substr(15, 15),
                              .mobile = part.substr(30, 15),
                              .email = part.substr(10, 35),
                              .notes = part + "\r\n" + part.substr(0, 8)}));
  }
  records.push_back(Record({.name = std::string(50, '\xFF'),
                            .phone = std::string(15, '"'),
                            .birthday = "29/02/2000",
                            .address = std::string(50, ','),
                            .city = std::string(25, ';'),
                            .fax = std::string(15, '\\'),
                            .mobile = "+351 912 345 67",
                            .email = std::string(35, '\x80'),
                            .notes = "\r\n\r\n" + std::string(56, '\x9C')}));
  records.push_back(Record({.name = "  blanks stay  ", .birthday = "15/03/1970", .notes = " "}));
  records.push_back(Record({.name = "   "}));
  records.push_back(Record({.name = "\"quoted\"", .birthday = "01/01/0001"}));
  records.push_back(Record({.name = "Last", .birthday = "31/12/9999"}));
  return records;
}

class ExchangeRoundTrip : public ::testing::TestWithParam<ExportFormat> {
 protected:
  ProgramFolder from;
  ProgramFolder to;
};

TEST_P(ExchangeRoundTrip, TheExportReadBackGivesTheSameRecordsByteForByte) {
  for (const ExchangeSettings& settings : {DayFirst(), MonthFirst()}) {
    SCOPED_TRACE(settings.pattern.pattern.toStdString());
    std::vector<TContactRecord> records = Awkward();
    if (settings.pattern.separator == QLatin1Char('-')) {
      for (TContactRecord& r : records) {
        if (r.Birthday.value() == "29/02/2000") r.Birthday.assign("02-29-2000");
        if (r.Birthday.value() == "15/03/1970") r.Birthday.assign("03-15-1970");
        if (r.Birthday.value() == "01/01/0001") r.Birthday.assign("01-01-0001");
        if (r.Birthday.value() == "31/12/9999") r.Birthday.assign("12-31-9999");
      }
    }
    from.WriteRecords(records);
    to.WriteRecords({});
    const QString file = from.File(QStringLiteral("book.out"));
    const ExchangeResult exported = ExportBook(GetParam(), file, from.Dir(), settings);
    EXPECT_EQ(exported.status, ExchangeStatus::Done) << exported.report.toStdString();
    EXPECT_EQ(exported.written, static_cast<int>(records.size()));

    const ExchangeResult imported = ImportBook(file, to.Dir(), settings);
    EXPECT_EQ(imported.status, ExchangeStatus::Done) << imported.report.toStdString();
    EXPECT_EQ(imported.written, static_cast<int>(records.size()));
    EXPECT_EQ(ReadAll(to.Data()), StoredBytes(records));
  }
}

TEST_P(ExchangeRoundTrip, AnImportAddsAfterTheContactsTheBookHas) {
  const std::vector<TContactRecord> book{Record({.name = "Old"})};
  const std::vector<TContactRecord> added{Record({.name = "Ana", .phone = "21 1"}),
                                          Record({.name = "Rui", .birthday = "15/03/1970"})};
  from.WriteRecords(added);
  to.WriteRecords(book);
  const QString file = from.File(QStringLiteral("book.out"));
  ASSERT_EQ(ExportBook(GetParam(), file, from.Dir(), DayFirst()).status, ExchangeStatus::Done);
  const ExchangeResult imported = ImportBook(file, to.Dir(), DayFirst());
  EXPECT_EQ(imported.status, ExchangeStatus::Done);
  EXPECT_EQ(ReadAll(to.Data()), StoredBytes(book) + StoredBytes(added));
  EXPECT_FALSE(QFileInfo::exists(to.File(QStringLiteral("KADREL.BAK"))));
}

INSTANTIATE_TEST_SUITE_P(Exchange, ExchangeRoundTrip,
                         ::testing::Values(ExportFormat::VCard, ExportFormat::Csv),
                         [](const auto& info) {
                           return info.param == ExportFormat::VCard ? "VCard" : "Csv";
                         });

TEST(ExchangeReport, TheImportReportNamesEachChangedOrRejectedContactByItsPlaceAndWhy) {
  ProgramFolder book;
  book.WriteRecords({});
  const QString file = book.File(QStringLiteral("in.vcf"));
  WriteAll(file,
           "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ana\r\nEND:VCARD\r\n"
           "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zo\303\253 \346\227\245\r\n"
           "NOTE:" +
               QByteArray(61, 'n') +
               "\r\nBDAY:1970-02-31\r\nEND:VCARD\r\n"
               "BEGIN:VCARD\r\nVERSION:3.0\r\nTEL:21 1\r\nEND:VCARD\r\n"
               "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Rui\r\nTEL:21 1\r\nTEL:21 2\r\nBDAY:--0315\r\n"
               "ADR:;;Rua 1\\nPiso 2;Lisboa;;;\r\nEND:VCARD\r\n"
               "BEGIN:VCARD\r\nFN:Eva\r\n");
  const ExchangeResult result = ImportBook(file, book.Dir(), DayFirst());
  EXPECT_EQ(result.status, ExchangeStatus::DoneWithNotes);
  EXPECT_EQ(result.written, 3);
  EXPECT_EQ(result.report.toStdString(),
            "Imported 3 of 5 contacts from " + file.toStdString() + " into " +
                book.Data().toStdString() +
                ".\n"
                "Contact 2 (line 5) \"Zo\303\253 \346\227\245\": name: 1 character Windows-1252 "
                "cannot hold became \"?\"; notes cut to 60 characters; birthday \"1970-02-31\" "
                "is not a date: left out.\n"
                "Contact 3 (line 11): rejected: it has no name.\n"
                "Contact 4 (line 15) \"Rui\": phone number \"21 2\" left out: the book keeps one; "
                "address: line breaks became blanks; birthday \"--0315\" has no year: left out.\n"
                "Contact 5 (line 23) \"Eva\": rejected: the file ends inside it.\n");
  const std::vector<TContactRecord> records = book.Records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[1].Name.value(), "Zo\xEB ?");
  EXPECT_EQ(records[2].Address.value(), "Rua 1 Piso 2");
}

TEST(ExchangeReport, AFileInWindows1252IsReadAsSuchAndSaidSo) {
  ProgramFolder book;
  book.WriteRecords({});
  const QString file = book.File(QStringLiteral("old.csv"));
  WriteAll(file, "Name;City\r\nJos\xE9;\x80vora\r\n");
  const ExchangeResult result = ImportBook(file, book.Dir(), DayFirst());
  EXPECT_EQ(result.status, ExchangeStatus::DoneWithNotes);
  EXPECT_TRUE(result.report.contains(QStringLiteral("is not UTF-8: read as Windows-1252")));
  ASSERT_EQ(book.Records().size(), 1u);
  EXPECT_EQ(book.Records()[0].Name.value(), "Jos\xE9");
  EXPECT_EQ(book.Records()[0].City.value(), "\x80vora");
}

TEST(ExchangeReport, AnExportSaysHowManyItWroteAndWhichBirthdaysItCouldNotRead) {
  ProgramFolder book;
  book.WriteRecords({Record({.name = "Ana", .birthday = "15/03/1970"}),
                     Record({.name = "Rui", .birthday = "31/02/1970"}), Record({.name = "Eva"})});
  const QString file = book.File(QStringLiteral("birthdays.ics"));
  const ExchangeResult result = ExportBook(ExportFormat::Birthdays, file, book.Dir(), DayFirst());
  EXPECT_EQ(result.status, ExchangeStatus::DoneWithNotes);
  EXPECT_EQ(result.report.toStdString(),
            "Exported the birthdays of 1 of 3 contacts from " + book.Data().toStdString() + " to " +
                file.toStdString() +
                ".\nContact 2 \"Rui\": birthday \"31/02/1970\" is not a date: no event.\n");
}

TEST(ExchangeFailures, NothingIsWrittenWhenTheInputCannotBeReadOrIsNoAddressBook) {
  ProgramFolder book;
  const std::vector<TContactRecord> records{Record({.name = "Ana"})};
  book.WriteRecords(records);
  struct Case {
    const char* what;
    QByteArray content;  // null: no file at all
    const char* reason;
  } const cases[] = {
      {"a missing file", QByteArray(), "No such file"},
      {"a file without a name column", "Phone,City\r\n21,Lisboa\r\n", "no column for the name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString file = book.File(QStringLiteral("input"));
    QFile::remove(file);
    if (!c.content.isNull()) WriteAll(file, c.content);
    const ExchangeResult result = ImportBook(file, book.Dir(), DayFirst());
    EXPECT_EQ(result.status, ExchangeStatus::Failed);
    EXPECT_EQ(result.written, 0);
    EXPECT_TRUE(result.report.contains(QLatin1String(c.reason))) << result.report.toStdString();
    EXPECT_TRUE(result.report.contains(file)) << result.report.toStdString();
    EXPECT_EQ(ReadAll(book.Data()), StoredBytes(records));
    EXPECT_FALSE(QFileInfo::exists(book.File(QStringLiteral("KADREL.BAK"))));
  }
}

TEST(ExchangeFailures, AnImportThatRejectsEveryContactLeavesTheBookUntouched) {
  ProgramFolder book;
  const QString file = book.File(QStringLiteral("in.csv"));
  WriteAll(file, "Name,Phone\r\n,21 1\r\n");
  const ExchangeResult result = ImportBook(file, book.Dir(), DayFirst());
  EXPECT_EQ(result.status, ExchangeStatus::DoneWithNotes);
  EXPECT_EQ(result.written, 0);
  EXPECT_FALSE(QFileInfo::exists(book.Data())) << "an empty book was started for nothing";
}

TEST(ExchangeFailures, AnImportIntoABookLeftAsItsBackupRestoresItFirst) {
  ProgramFolder book;
  const std::vector<TContactRecord> kept{Record({.name = "Kept"})};
  WriteAll(book.File(QStringLiteral("KADREL.BAK")), StoredBytes(kept));
  const QString file = book.File(QStringLiteral("in.csv"));
  WriteAll(file, "Name\r\nNew\r\n");
  ASSERT_EQ(ImportBook(file, book.Dir(), DayFirst()).status, ExchangeStatus::Done);
  EXPECT_EQ(ReadAll(book.Data()), StoredBytes({Record({.name = "Kept"}), Record({.name = "New"})}));
}

TEST(ExchangeFailures, AnExportThatCannotWriteLeavesAnEarlierFileAndSaysWhy) {
  ProgramFolder book;
  book.WriteRecords({Record({.name = "Ana"})});
  const ExchangeResult nowhere = ExportBook(
      ExportFormat::Csv, book.File(QStringLiteral("no/such/folder.csv")), book.Dir(), DayFirst());
  EXPECT_EQ(nowhere.status, ExchangeStatus::Failed);
  EXPECT_TRUE(nowhere.report.startsWith(QStringLiteral("Cannot write ")))
      << nowhere.report.toStdString();

  ProgramFolder empty;
  const QString earlier = book.File(QStringLiteral("earlier.vcf"));
  WriteAll(earlier, "earlier");
  const ExchangeResult noBook = ExportBook(ExportFormat::VCard, earlier, empty.Dir(), DayFirst());
  EXPECT_EQ(noBook.status, ExchangeStatus::Failed);
  EXPECT_TRUE(noBook.report.contains(empty.Data())) << noBook.report.toStdString();
  EXPECT_EQ(ReadAll(earlier), QByteArray("earlier"));
}

TEST(ExchangeBook, AWindowsOpenFileIsReadAndLeftForItToReopen) {
  ProgramFolder book;
  book.WriteRecords({Record({.name = "Ana"})});
  TContactFile file(book.Dir());
  file.Rewind();
  const QString out = book.File(QStringLiteral("out.csv"));
  EXPECT_EQ(ExportBook(ExportFormat::Csv, out, file, DayFirst()).written, 1);
  WriteAll(book.File(QStringLiteral("in.csv")), "Name\r\nRui\r\n");
  EXPECT_EQ(ImportBook(book.File(QStringLiteral("in.csv")), file, DayFirst()).written, 1);
  file.Rewind();
  EXPECT_EQ(file.RecordCount(), 2);
  file.WriteAt(2, Record({.name = "Eva"}));
  EXPECT_EQ(book.Records().size(), 3u);
}

// The command line names a book by its folder: the book's own files are
// reached through the same file calls as the file exported or imported.
TEST(ExchangeBook, ABookNamedByItsFolderIsReachedThroughTheFileCallsGiven) {
  ProgramFolder book;
  book.WriteRecords({Record({.name = "Ana"})});
  const QByteArray before = ReadAll(book.Data());
  const QString out = book.File(QStringLiteral("out.csv"));
  FailingFileOps unreadable;
  unreadable.FailOpening(QFile::encodeName(book.Data()).toStdString(), 1, EACCES);
  const ExchangeResult exported =
      ExportBook(ExportFormat::Csv, out, book.Dir(), DayFirst(), unreadable);
  EXPECT_EQ(exported.status, ExchangeStatus::Failed);
  EXPECT_TRUE(exported.report.contains(QString::fromLocal8Bit(std::strerror(EACCES))))
      << exported.report.toStdString();

  const QString in = book.File(QStringLiteral("in.csv"));
  WriteAll(in, "Name\r\nRui\r\n");
  FailingFileOps noRename;
  noRename.FailNth(FailingFileOps::Rename, 1, EXDEV);
  const ExchangeResult imported = ImportBook(in, book.Dir(), DayFirst(), noRename);
  EXPECT_TRUE(noRename.Fired());
  EXPECT_EQ(imported.status, ExchangeStatus::Failed);
  EXPECT_EQ(ReadAll(book.Data()), before);
}

TEST(ExchangeBook, WhereTheStandardOutputGoesIsLookedUpThroughTheFileCallsGiven) {
  const FilePath standardOutput(QByteArray("/proc/self/fd/1"));
  ASSERT_TRUE(IsStandardOutput(standardOutput));
  FailingFileOps ops;
  ops.FailNth(FailingFileOps::Fstat, 1, EBADF);
  EXPECT_FALSE(IsStandardOutput(standardOutput, ops));
  EXPECT_TRUE(ops.Fired());
}

}  // namespace
