#include <gtest/gtest.h>

#include <cerrno>

#include "OutputFixtures.h"
#include "output/Listing.h"
#include "platform/core/AppError.h"
#include "store/ContactLine.h"
#include "support/FailingFileOps.h"
#include "support/QtPrinters.h"
#include "support/RecordingPrinter.h"

namespace {

const QString kRule(65, QLatin1Char('-'));

QStringList Block(const RawContact& fields) {
  TextLines lines(ListChars());
  AppendListingBlock(lines, Record(fields));
  return lines;
}

TEST(Listing, AContactIsElevenLinesWithEnglishLabelsAndNoFax) {
  EXPECT_EQ(
      Block(Ann()),
      QStringList({kRule, "", "Name:     Ann Lee", "Address:  Rua Nova 1", "City:     Lisboa",
                   "Phone:    21 555 0101", "Mobil:    91 555 0101", "Email:    ann@example.org",
                   "Birth date: 15/03/1970", "Observ.:  met at the conference", ""}));
}

struct FieldCase {
  const char* name;
  RawContact fields;
  int line;  // of the block
  QString printed;
};

void PrintTo(const FieldCase& c, std::ostream* out) { *out << c.name; }

class ListingField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(ListingField, PrintsAsStored) {
  const QStringList lines = Block(GetParam().fields);
  ASSERT_EQ(lines.size(), 11);
  EXPECT_EQ(lines[GetParam().line], GetParam().printed);
}

RawContact With(std::string RawContact::*field, std::string value) {
  RawContact f = Ann();
  f.*field = std::move(value);
  return f;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListingField,
    ::testing::Values(
        FieldCase{"no_birth_date_is_ten_blanks", With(&RawContact::birthday, std::string(10, ' ')),
                  8, "Birth date:           "},
        FieldCase{"untrimmed", With(&RawContact::name, "  Ann  "), 2, "Name:       Ann  "},
        FieldCase{"empty_field_is_the_label", With(&RawContact::city, ""), 4, "City:     "},
        FieldCase{"windows_1252", With(&RawContact::name, "\xC9mile \x80 \x93x\x94"), 2,
                  QString::fromUtf8("Name:     Émile € “x”")},
        FieldCase{"full_capacity", With(&RawContact::notes, std::string(60, 'n')), 9,
                  "Observ.:  " + QString(60, QLatin1Char('n'))},
        FieldCase{"tab_is_a_blank", With(&RawContact::address, "Rua\tNova"), 3,
                  "Address:  Rua Nova"},
        FieldCase{"other_controls_are_blanks",
                  With(&RawContact::email,
                       "a\x01\x1F\x7F"
                       "b"),
                  7, "Email:    a   b"},
        // The code page leaves these undefined; they come through as C1
        // controls, which would move the pen as much as any other.
        FieldCase{"undefined_bytes_are_blanks",
                  With(&RawContact::phone,
                       "1\x81\x8D\x9D"
                       "2"),
                  5, "Phone:    1   2"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BreakCase {
  const char* name;
  std::string notes;
  QStringList printed;  // from the notes' line to the block's end
};

void PrintTo(const BreakCase& c, std::ostream* out) { *out << c.name; }

class ListingLineBreak : public ::testing::TestWithParam<BreakCase> {};

TEST_P(ListingLineBreak, GoesOnAtTheLeftEdge) {
  const QStringList lines = Block(With(&RawContact::notes, GetParam().notes));
  ASSERT_GE(lines.size(), 11);
  EXPECT_EQ(lines.mid(9), GetParam().printed + QStringList{""});
  EXPECT_EQ(lines.mid(0, 9), Block(Ann()).mid(0, 9)) << "the lines above stay as they were";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListingLineBreak,
    ::testing::Values(
        BreakCase{"cr_lf", "first\r\nsecond", {"Observ.:  first", "second"}},
        BreakCase{"lone_cr", "first\rsecond", {"Observ.:  first", "second"}},
        BreakCase{"lone_lf", "first\nsecond", {"Observ.:  first", "second"}},
        BreakCase{"empty_line_between", "first\r\n\r\nthird", {"Observ.:  first", "", "third"}},
        BreakCase{"lf_then_cr_is_two_breaks", "first\n\rthird", {"Observ.:  first", "", "third"}},
        BreakCase{"break_at_the_end", "first\r\n", {"Observ.:  first", ""}},
        BreakCase{"three_lines", "one\r\ntwo\r\nthree", {"Observ.:  one", "two", "three"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Listing, ABreakInAnUpperFieldPushesTheLaterLinesDown) {
  const QStringList lines = Block(With(&RawContact::name, "Ann\r\nLee"));
  ASSERT_EQ(lines.size(), 12);
  EXPECT_EQ(lines[2], "Name:     Ann");
  EXPECT_EQ(lines[3], "Lee");
  EXPECT_EQ(lines[4], "Address:  Rua Nova 1");
}

using ListingFile = BookPassTest;

TEST_F(ListingFile, TwoContactsGiveTwentyThreeLinesInFileOrder) {
  folder_.WriteRecords({Record(Bob()), Record(Ann())});
  TContactFile file(folder_.Dir());
  const QStringList lines = ReadListingLines(file, current_);
  ASSERT_EQ(lines.size(), 23);
  EXPECT_EQ(lines.mid(0, 11), Block(Bob()));
  EXPECT_EQ(lines.mid(11, 11), Block(Ann()));
  EXPECT_EQ(lines[22], kRule);
  EXPECT_EQ(current_, Record(Ann())) << "the pass leaves the last record read";
}

TEST_F(ListingFile, ABookOfFullFieldsAcrossSeveralReadsGivesEveryBlockInFileOrder) {
  // Every field at its capacity and notes broken into lines: more than the
  // room the listing sets aside at first, so that it grows while the later
  // reads are laid out. Each contact differs, so that a block out of place
  // or laid over another shows.
  std::vector<TContactRecord> book;
  TextLines expected(ListChars());
  for (int i = 0; i < 9000; ++i) {
    const std::string n = std::to_string(i);
    const RawContact contact{.name = n + std::string(50, 'N'),
                             .phone = n + std::string(15, '1'),
                             .birthday = "01/02/1990",
                             .address = n + std::string(50, 'A'),
                             .city = n + std::string(25, 'C'),
                             .fax = n + std::string(15, '2'),
                             .mobile = n + std::string(15, '3'),
                             .email = n + std::string(35, 'E'),
                             .notes = n + "\r\n" + std::string(i % 3 == 0 ? 60 : 5, 'x') + "\nend"};
    book.push_back(Record(contact));
    AppendListingBlock(expected, book.back());
  }
  expected.AppendLine(kRule.toStdString());
  folder_.WriteRecords(book);
  TContactFile file(folder_.Dir());
  EXPECT_EQ(ReadListingLines(file, current_), expected);
  EXPECT_EQ(current_, book.back());
}

TEST_F(ListingFile, TheWholeListingGoesOutAsOneJobInCourierNew) {
  folder_.WriteRecords({Record(Ann()), Record(Bob())});
  TContactFile file(folder_.Dir());
  RecordingPrinter printer;
  PrintListing(file, current_, printer, QStringLiteral("Kadrel"));
  ASSERT_EQ(printer.jobs.size(), 1u);
  EXPECT_EQ(printer.jobs[0].lines, ReadListingLines(file, current_));
  EXPECT_EQ(printer.jobs[0].fontFace, QStringLiteral("Courier New"));
  EXPECT_EQ(printer.jobs[0].jobName, QStringLiteral("Kadrel"));
}

TEST_F(ListingFile, AFailedPrintEndsTheCommandWithThePrintersWords) {
  folder_.WriteRecords({Record(Ann())});
  TContactFile file(folder_.Dir());
  RecordingPrinter printer;
  printer.answer = {false, QString::fromLatin1(kNoDefaultPrinter)};
  try {
    PrintListing(file, current_, printer, QStringLiteral("Kadrel"));
    FAIL() << "a failed print was taken for success";
  } catch (const AppError& error) {
    EXPECT_EQ(error.Description(),
              QStringLiteral("There is no default printer currently selected"));
  }
}

TEST_F(ListingFile, AReadErrorMidFileSendsNothing) {
  // More records than one read-ahead brings in, so that the second read fails
  // with the first part of the listing already built.
  std::vector<TContactRecord> book(3000, Record(Ann()));
  folder_.WriteRecords(book);
  FailingFileOps failing;
  TContactFile file(folder_.Dir(), failing);
  failing.FailNth(FailingFileOps::Pread, 2, EIO);
  RecordingPrinter printer;
  EXPECT_THROW(PrintListing(file, current_, printer, QStringLiteral("Kadrel")), AppError);
  EXPECT_TRUE(failing.Fired());
  EXPECT_TRUE(printer.jobs.empty()) << "a partial listing would look complete";
}

}  // namespace
