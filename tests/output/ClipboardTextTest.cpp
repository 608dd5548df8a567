#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <cerrno>

#include "OutputFixtures.h"
#include "output/ClipboardText.h"
#include "platform/core/AppError.h"
#include "support/FailingFileOps.h"
#include "support/QtPrinters.h"
#include "support/RecordingClipboard.h"

namespace {

std::string Row(const RawContact& fields) {
  std::string row;
  AppendClipboardRow(row, Record(fields));
  return row;
}

TEST(ClipboardRow, IsTheEightFieldsAsStoredBetweenTabsWithoutTheFax) {
  EXPECT_EQ(Row(Ann()),
            "Ann Lee\tRua Nova 1\tLisboa\t21 555 0101\t91 555 0101\tann@example.org\t15/03/1970\t"
            "met at the conference\r\n");
}

TEST(ClipboardRow, KeepsBlanksAndEmptyFieldsInTheirColumns) {
  RawContact f = Bob();
  f.name = "  Bob  ";
  f.city = "";
  // No birth date: ten blanks in the seventh column; no notes: the row ends
  // in a TAB and CR LF.
  EXPECT_EQ(Row(f), "  Bob  \t12 High Street\t\t0113 496 0000\t07700 900123\tbob@example.org\t" +
                        std::string(10, ' ') + "\t\r\n");
}

struct QuoteCase {
  const char* name;
  std::string stored;
  std::string copied;
};

void PrintTo(const QuoteCase& c, std::ostream* out) { *out << c.name; }

class ClipboardField : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(ClipboardField, IsQuotedOnlyWhenItWouldBreakTheRow) {
  RawContact f = Ann();
  f.notes = GetParam().stored;
  f.address = GetParam().stored;
  const std::string cell = GetParam().copied;
  EXPECT_EQ(Row(f), "Ann Lee\t" + cell +
                        "\tLisboa\t21 555 0101\t91 555 0101\tann@example.org\t15/03/1970\t" + cell +
                        "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClipboardField,
    ::testing::Values(QuoteCase{"plain", "O'Neil & Sons", "O'Neil & Sons"},
                      QuoteCase{"tab", "a\tb", "\"a\tb\""},
                      QuoteCase{"cr_lf", "line 1\r\nline 2", "\"line 1\r\nline 2\""},
                      QuoteCase{"lone_cr", "line 1\rline 2", "\"line 1\rline 2\""},
                      QuoteCase{"lone_lf", "line 1\nline 2", "\"line 1\nline 2\""},
                      QuoteCase{"quotes_doubled", "say \"hi\"", "\"say \"\"hi\"\"\""},
                      QuoteCase{"only_a_quote", "\"", "\"\"\"\""},
                      QuoteCase{"other_controls_as_stored",
                                "a\x01"
                                "b\x7F",
                                "a\x01"
                                "b\x7F"},
                      QuoteCase{"high_bytes_as_stored", "\xC9mile", "\xC9mile"}),
    [](const auto& info) { return std::string(info.param.name); });

using ClipboardFile = BookPassTest;

TEST_F(ClipboardFile, TwoContactsGiveFourRowsEachEndingInCrLf) {
  folder_.WriteRecords({Record(Bob()), Record(Ann())});
  TContactFile file(folder_.Dir());
  const QString text = ReadClipboardText(file, current_);
  EXPECT_EQ(text, QString::fromLatin1("Name\tAddress\tCity\tPhone\tMobil\tEmail\tBirth date\t"
                                      "Observ.\r\n\r\n") +
                      QString::fromStdString(Row(Bob()) + Row(Ann())));
  EXPECT_EQ(text.count(QStringLiteral("\r\n")), 4);
  EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
}

TEST_F(ClipboardFile, StoredCharactersComeThroughAsTheyShow) {
  RawContact f = Ann();
  f.name = "\xC9mile \x80";
  f.notes = "\x93quoted\x94";
  folder_.WriteRecords({Record(f)});
  TContactFile file(folder_.Dir());
  const QString text = ReadClipboardText(file, current_);
  EXPECT_TRUE(text.contains(QString::fromUtf8("\r\nÉmile €\t"))) << text.toStdString();
  EXPECT_TRUE(text.endsWith(QString::fromUtf8("\t“quoted”\r\n"))) << text.toStdString();
}

TEST_F(ClipboardFile, TheWholeTextGoesOnTheClipboardInOneCall) {
  folder_.WriteRecords({Record(Ann()), Record(Bob())});
  TContactFile file(folder_.Dir());
  RecordingClipboard clipboard;
  CopyAllToClipboard(file, current_, clipboard);
  ASSERT_EQ(clipboard.texts.size(), 1u);
  EXPECT_EQ(clipboard.texts[0], ReadClipboardText(file, current_));
}

TEST_F(ClipboardFile, AReadErrorMidFileLeavesTheClipboardUntouched) {
  std::vector<TContactRecord> book(3000, Record(Ann()));
  folder_.WriteRecords(book);
  FailingFileOps failing;
  TContactFile file(folder_.Dir(), failing);
  failing.FailNth(FailingFileOps::Pread, 2, EIO);
  RecordingClipboard clipboard;
  EXPECT_THROW(CopyAllToClipboard(file, current_, clipboard), AppError);
  EXPECT_TRUE(failing.Fired());
  EXPECT_TRUE(clipboard.texts.empty());
}

// What a spreadsheet makes of a paste: Python's csv module with the tab
// dialect, which follows the convention spreadsheets use for quoted fields.
TEST_F(ClipboardFile, ASpreadsheetReadsEveryContactAsOneRowOfEightColumns) {
  const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
  if (python.isEmpty()) GTEST_SKIP() << "python3 is not installed";
  RawContact awkward = Ann();
  awkward.name = "Ann\tLee";
  awkward.address = "Rua \"Nova\" 1";
  awkward.notes = "first line\r\nsecond line\rthird\nfourth";
  folder_.WriteRecords({Record(awkward), Record(Bob())});
  TContactFile file(folder_.Dir());
  const QString pasted = folder_.Dir() + QStringLiteral("pasted.tsv");
  {
    QFile out(pasted);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(ReadClipboardText(file, current_).toUtf8());
  }
  QProcess reader;
  reader.start(python,
               {QStringLiteral("-c"),
                QStringLiteral("import csv, json, sys\n"
                               "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                               "    print(json.dumps(list(csv.reader(f, dialect='excel-tab'))))\n"),
                pasted});
  ASSERT_TRUE(reader.waitForFinished(30000));
  ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
  const QJsonArray rows = QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
  const auto cells = [](const RawContact& f) {
    QJsonArray row;
    for (const std::string* field :
         {&f.name, &f.address, &f.city, &f.phone, &f.mobile, &f.email, &f.birthday, &f.notes})
      row.append(QString::fromStdString(*field));
    return row;
  };
  ASSERT_EQ(rows.size(), 4) << QJsonDocument(rows).toJson().toStdString();
  EXPECT_EQ(rows[0].toArray(), QJsonArray({"Name", "Address", "City", "Phone", "Mobil", "Email",
                                           "Birth date", "Observ."}));
  EXPECT_EQ(rows[1].toArray(), QJsonArray());
  EXPECT_EQ(rows[2].toArray(), cells(awkward));
  EXPECT_EQ(rows[3].toArray(), cells(Bob()));
}

}  // namespace
