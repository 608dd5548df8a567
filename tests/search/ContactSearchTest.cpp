#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/core/AppError.h"
#include "search/ContactSearch.h"
#include "store/TContactFile.h"
#include "support/ContactFiles.h"
#include "support/FailingFileOps.h"

namespace {

TEST(ContactSearch, TheRecordTextIsTheNineFieldsJoinedAsStored) {
  TContactRecord r;
  r.Name.assign("Ann ");
  r.Address.assign("Rua 1");
  r.City.assign("Porto");
  r.Phone.assign("22");
  r.Fax.assign("33");
  r.Mobile.assign("91");
  r.Birthday.assign("          ");
  r.Email.assign("a@b");
  r.Notes.assign("hi\r\nthere");
  EXPECT_EQ(RecordText(r), "Ann Rua 1Porto223391          a@bhi\r\nthere");
}

TEST(ContactSearch, AResultLineIsTheTrimmedNameAndThePhone) {
  TContactRecord r;
  r.Name.assign("  Ann Lee\t ");
  r.Phone.assign(" 555 1");
  r.Fax.assign("999");
  const ListLine line = SearchLine(r, 7);
  EXPECT_EQ(line.text, QStringLiteral("Ann Lee\t 555 1"));
  EXPECT_EQ(line.record, 7);
}

TEST(ContactSearch, TextWindows1252CannotHoldFindsNothing) {
  EXPECT_EQ(SearchBytes(QStringLiteral("Ann")), std::optional<std::string>("Ann"));
  EXPECT_EQ(SearchBytes(QString::fromUtf8("Jos\u00e9")), std::optional<std::string>("Jos\xe9"));
  EXPECT_EQ(SearchBytes(QString::fromUtf8("\u20ac")), std::optional<std::string>("\x80"));
  EXPECT_FALSE(SearchBytes(QString::fromUtf8("\u0141\u00f3d\u017a")));  // Łódź
  EXPECT_FALSE(SearchBytes(QString::fromUtf8("\U0001F600")));
}

class SearchFileTest : public ::testing::Test {
 protected:
  QString Dir() const { return QDir(temp.path()).absolutePath() + QLatin1Char('/'); }
  std::vector<int> Find(const std::vector<RawContact>& book, const std::string& text) {
    WriteRawFile(Dir() + QStringLiteral("Kadrel.dat"), book);
    TContactFile file(Dir());
    TContactRecord current;
    std::vector<int> records;
    for (const ListLine& line : FindContacts(file, current, text)) records.push_back(line.record);
    return records;
  }
  QTemporaryDir temp;
};

// A value that fills its field's capacity and ends in `tail`, with nothing
// before it that a search could find.
std::string EndingIn(const std::string& tail, std::size_t capacity) {
  return std::string(capacity - tail.size(), '-') + tail;
}

struct FindCase {
  const char* name;
  std::string text;
  std::vector<int> found;
};

TEST_F(SearchFileTest, FindsTheTextInAnyFieldWithTheLettersCaseIgnored) {
  const std::vector<RawContact> book{
      {"MARIA Silva", "21 555", "          ", "Rua Nova"},    // 0
      {"maria silva", "22 666", "15/03/1970", "Av. Brasil"},  // 1
      {"\xC9mile", "33", "01/01/1990", "Paris"},              // 2: accented capital
      {"Jo", "44", "02/02/1980", "ana street"},               // 3: "joana" across two fields
      {"Zed", "55", "03/03/1970", "x"},                       // 4
      {.name = EndingIn("~NAME", 50),                         // 5: every field full
       .phone = EndingIn("~PHONE", 15),
       .birthday = EndingIn("~BDAY", 10),
       .address = EndingIn("~ADDRESS", 50),
       .city = EndingIn("~CITY", 25),
       .fax = EndingIn("~FAX", 15),
       .mobile = EndingIn("~MOBILE", 15),
       .email = EndingIn("~EMAIL", 35),
       .notes = EndingIn("~NOTES", 60)},
  };
  const FindCase cases[] = {
      {"lower case finds capitals", "maria", {0, 1}},
      {"capitals find small letters", "SILVA", {0, 1}},
      {"the accented capital by itself", "\xC9mile", {2}},
      {"not by its small letter", "\xE9mile", {}},
      {"one blank finds every contact with a blank", " ", {0, 1, 3}},
      {"across the end of one field into the next", "joana", {3}},
      {"a stored date", "15/03", {1}},
      {"the text untrimmed", "Zed ", {}},
      {"nowhere", "qqq", {}},
      {"the end of a full name", "~name", {5}},
      {"the end of a full address", "~address", {5}},
      {"the end of a full city", "~city", {5}},
      {"the end of a full phone", "~phone", {5}},
      {"the end of a full fax", "~fax", {5}},
      {"the end of a full mobile", "~mobile", {5}},
      {"the end of a full birthday", "~bday", {5}},
      {"the end of a full e-mail", "~email", {5}},
      {"the end of full notes", "~notes", {5}},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Find(book, c.text), c.found);
  }
}

// Every other field empty, so that only the name can hold the text.
TEST_F(SearchFileTest, OnlyTheLettersAToZHaveACase) {
  const struct {
    const char* name;
    std::string text;
    bool found;
  } cases[] = {
      {"Maria SILVA", "silva", true},
      {"maria silva", "SILVA", true},
      {"Ana", "", true},
      {"", "", true},
      {"", "a", false},
      {"An", "Ana", false},
      {"\xC9mile", "\xE9mile", false},
      {"\xC9mile", "\xC9MILE", true},
      {"r. das flores 12", "S 1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.text);
    EXPECT_EQ(Find({{c.name, "", ""}}, c.text), c.found ? std::vector<int>{0} : std::vector<int>{});
  }
}

// A book large enough to be searched in several parts: a match is found
// wherever it lies, the first and last records of a part included, and a
// text that runs from one record into the next is no match, even when the
// next record holds it further on.
TEST_F(SearchFileTest, EveryMatchIsFoundAndNoneRunsAcrossTwoRecords) {
  std::vector<RawContact> book(70000, RawContact{"x"});
  for (const int i : {0, 2047, 2048, 4095, 32767, 32768, 65535, 65536, 69999})
    book[static_cast<std::size_t>(i)].notes = "the QUINTA";
  book[100].notes = "qu";
  book[101] = {.name = "INTA"};
  book[200] = {.name = "Qu", .notes = "QUI"};
  book[201] = {.name = "nta", .email = "quinta@example.org"};
  EXPECT_EQ(Find(book, "quinta"),
            (std::vector<int>{0, 201, 2047, 2048, 4095, 32767, 32768, 65535, 65536, 69999}));
  EXPECT_EQ(Find(book, "").size(), book.size());
}

// Each byte finds the one-byte names it folds alike with, and no other.
TEST_F(SearchFileTest, EveryByteFoldsOnlyAsTheLettersAToZDo) {
  std::vector<RawContact> book;
  for (int c = 0; c < 256; ++c)
    book.push_back({.name = std::string(1, static_cast<char>(c)), .birthday = ""});
  for (int c = 0; c < 256; ++c) {
    SCOPED_TRACE(c);
    std::vector<int> expected{c};
    if (c >= 'a' && c <= 'z') expected = {c - 32, c};
    if (c >= 'A' && c <= 'Z') expected = {c, c + 32};
    EXPECT_EQ(Find(book, std::string(1, static_cast<char>(c))), expected);
  }
}

TEST_F(SearchFileTest, TwoContactsWithTheSameNameAndPhoneAreBothFound) {
  EXPECT_EQ(Find({{"Ann", "1", "          "}, {"Ann", "1", "          "}}, "ann"),
            (std::vector<int>{0, 1}));
}

// A length byte past its field's room (a file another program damaged)
// gives the field's whole room, and the search sees what the record shows.
TEST_F(SearchFileTest, ALengthPastItsFieldMeansTheFieldsWholeRoom) {
  const RawContact full{.name = std::string(50, 'n'),
                        .phone = std::string(15, 'p'),
                        .birthday = std::string(10, 'b'),
                        .address = std::string(50, 'a'),
                        .city = std::string(25, 'c'),
                        .fax = std::string(15, 'f'),
                        .mobile = std::string(15, 'm'),
                        .email = std::string(35, 'e'),
                        .notes = std::string(60, 'o')};
  QByteArray record = RawRecord(full);
  for (const int length : {0, 51, 102, 128, 144, 160, 176, 187, 223}) record[length] = '\xFF';
  WriteRawFile(Dir() + QStringLiteral("Kadrel.dat"), {{"x"}}, record);
  TContactFile file(Dir());
  TContactRecord current;
  const std::string text =
      RecordText(DecodeRecord(reinterpret_cast<const std::uint8_t*>(record.constData())));
  ASSERT_EQ(text.size(), 275u);
  for (const std::string& needle : {text, text.substr(48, 4), text.substr(271)}) {
    const std::vector<ListLine> found = FindContacts(file, current, needle);
    ASSERT_EQ(found.size(), 1u) << needle;
    EXPECT_EQ(found[0].record, 1);
  }
  EXPECT_TRUE(FindContacts(file, current,
                           "n\xFF"
                           "a")
                  .empty());
}

// The blocks are read one after another while the ones before are searched:
// a read that fails ends the search with the failure, and the current
// record is the last of those read before it.
TEST_F(SearchFileTest, AFailedReadOfALaterBlockEndsTheSearch) {
  std::vector<RawContact> book;
  for (int i = 0; i < 70000; ++i) book.push_back({"Contact " + std::to_string(i)});
  WriteRawFile(Dir() + QStringLiteral("Kadrel.dat"), book);
  for (const int failing : {1, 2, 3}) {
    SCOPED_TRACE(testing::Message() << "read " << failing << " fails");
    FailingFileOps ops;
    TContactFile file(Dir(), ops);
    TContactRecord current;
    ops.FailNth(FailingFileOps::Pread, failing, EIO);
    EXPECT_THROW(FindContacts(file, current, "contact"), AppError);
    EXPECT_TRUE(ops.Fired());
    const std::string last =
        failing == 1 ? "" : "Contact " + std::to_string(32768 * (failing - 1) - 1);
    EXPECT_EQ(current.Name.value(), last);
  }
}

}  // namespace
