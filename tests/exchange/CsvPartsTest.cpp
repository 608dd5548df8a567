// A large CSV file is read in parts side by side. With any line end, and
// with columns that go nowhere counted in every part, the parts together
// give what one reading from start to end gives.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "ExchangeFixtures.h"
#include "exchange/CsvReader.h"
#include "exchange/Exchange.h"

namespace {

using namespace exchangetest;

constexpr int kRows = 3000;

// Rows under Google's columns, some that go nowhere, with quoted line
// breaks, doubled quotes, blank rows, joined values and a quote inside an
// unquoted field (which throws every guess after it off), each line ended
// by `eol`.
std::string Rows(const std::string& eol) {
  std::mt19937 random(5);
  std::string text =
      "Name,Company,Phone 1 - Type,Phone 1 - Value,E-mail 1 - Value,Notes,Web Page" + eol;
  for (int i = 0; i < kRows; ++i) {
    const std::string n = std::to_string(i);
    switch (random() % 6) {
      case 0:
        text += "Ana " + n + ",Acme,Mobile,91 " + n + " ::: 92 " + n + ",a@x,\"one" + eol + "two" +
                eol + "three\"," + eol;
        break;
      case 1:
        text +=
            "Rui " + n + ",,Work Fax,21 " + n + ",,\"say \"\"hi\"\"\",https://example.org" + eol;
        break;
      case 2:
        text += eol + eol;
        break;
      case 3:
        text += "Eva 5\" disk " + n + ",,Home,22 " + n + ",e@x ::: f@x,," + eol;
        break;
      case 4:
        text += ",Nobody,,,,,," + eol;
        break;
      default:
        text += "\"Bia\"" + n + ",Bia & Co,,," + std::string(40, 'm') + "@example.org,,," +
                "past the header" + eol;
        break;
    }
  }
  return text;
}

TEST(CsvParts, EachLineEndAndTheCountsOfUnreadColumnsComeOutAsFromOneReading) {
  for (const char* eol : {"\r\n", "\r", "\r\r\n"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(eol)));
    const std::string text = Rows(eol);
    std::string error;
    ASSERT_GT(ReadCsvParts(text, error, 64).size(), 32u) << "the parts were never split";
    const ImportedContacts whole = ReadImport(text, DayFirst(), 1);
    ASSERT_EQ(whole.error, "");
    ASSERT_GT(whole.total, kRows / 2);
    ASSERT_EQ(whole.fileNotes.size(), 3u);  // Company, Web Page and the nameless columns
    for (const std::size_t parts : {2u, 7u, 64u, 500u}) {
      SCOPED_TRACE(testing::Message() << parts << " parts");
      const ImportedContacts split = ReadImport(text, DayFirst(), parts);
      EXPECT_EQ(split.total, whole.total);
      EXPECT_TRUE(Joined(split.records) == Joined(whole.records));
      EXPECT_EQ(ReportOf(split), ReportOf(whole));
    }
  }
  // Each line end reads the same, lines and all.
  EXPECT_EQ(ReportOf(ReadImport(Rows("\r"), DayFirst(), 1)),
            ReportOf(ReadImport(Rows("\r\n"), DayFirst(), 1)));
  EXPECT_EQ(ReportOf(ReadImport(Rows("\r\r\n"), DayFirst(), 1)),
            ReportOf(ReadImport(Rows("\n"), DayFirst(), 1)));
}

TEST(CsvParts, ARowPastTheLimitFarIntoTheFileIsFoundInAnyNumberOfParts) {
  std::string text = Rows("\r\n");
  // Before a row of one line, not inside a quoted value.
  const std::size_t middle = text.find("\r\nRui ", text.size() / 2) + 2;
  text.insert(middle, "Long," + std::string((1 << 20) + 1, 'z') + "\r\n");
  std::string error;
  ReadCsvParts(text, error, 1);
  ASSERT_NE(error.find("is longer than 1 MiB"), std::string::npos) << error;
  for (const std::size_t parts : {3u, 16u, 200u}) {
    SCOPED_TRACE(testing::Message() << parts << " parts");
    std::string split;
    EXPECT_TRUE(ReadCsvParts(text, split, parts).empty());
    EXPECT_EQ(split, error);
  }
}

}  // namespace
