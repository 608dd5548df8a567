// A large import is read a window at a time, and each window read and checked
// in parts side by side, each starting where a record is guessed to start.
// Whatever the window's size, the number of parts, and whether the guesses
// hold or not, the records, the order, the report and a refusal must be those
// of reading the file from start to end in one go.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>

#include "ExchangeFixtures.h"
#include "exchange/CsvReader.h"
#include "exchange/Exchange.h"
#include "exchange/Utf8Text.h"
#include "exchange/VCardReader.h"
#include "platform/core/FileOps.h"
#include "store/TContactFile.h"

namespace {

using namespace exchangetest;

constexpr int kRecords = 3000;
// One window for the whole text: the reading every other is held against.
constexpr std::size_t kWhole = std::numeric_limits<std::size_t>::max();

std::string Pick(std::mt19937& random, std::initializer_list<const char*> choices) {
  return *(choices.begin() + random() % choices.size());
}

// Cards of every kind a reader must get right, with every line end, and the
// places a part may wrongly be guessed to start: a vCard nested in an AGENT;
// and those where a part must stop inside a card: one that never ends, and a
// quoted-printable value whose soft line break meets a BEGIN:VCARD line.
std::string TrickyVCards(const std::vector<std::string>& eols = {"\r\n", "\r\n", "\n", "\r",
                                                                 "\r\r\n"}) {
  std::mt19937 random(7);
  std::string text;
  for (int i = 0; i < kRecords; ++i) {
    const std::string& eol = eols[random() % eols.size()];
    const std::string n = std::to_string(i);
    std::string card = "BEGIN:VCARD" + eol;
    switch (random() % 11) {
      case 9:
        // No END:VCARD: the next card ends it.
        text += card + "VERSION:3.0" + eol + "FN:Never ended " + n + eol;
        continue;
      case 10:
        card += "VERSION:3.0" + eol + "FN:Far " + n + eol +
                "ADR:;;Rua 1;Porto;Norte;4000-123;Portugal" + eol +
                "BDAY;X-APPLE-OMIT-YEAR=1604:1604-04-12" + eol;
        break;
      case 0:
        card += "VERSION:2.1" + eol + "FN:Agent keeper " + n + eol + "AGENT:" + eol +
                "BEGIN:VCARD" + eol + "VERSION:2.1" + eol + "FN:The agent" + eol + "END:VCARD" +
                eol;
        break;
      case 1:
        card += "VERSION:2.1" + eol + "N:Silva;Ana " + n + eol +
                "NOTE;ENCODING=QUOTED-PRINTABLE:first=0D=0Asecond=" + eol + "BEGIN:VCARD" + eol;
        break;
      case 2:
        card += "VERSION:4.0" + eol + "TEL:21 " + n + eol;  // no name
        break;
      case 3:
        card += "VERSION:4.0" + eol + "FN:" + std::string(70, 'x') + " \u03A9 " + n + eol +
                "NOTE:line\\nbreaks\\, escaped\\; and\\\\ a long one that is cut at sixty "
                "characters" +
                eol;
        break;
      case 4:
        card += "VERSION:3.0" + eol + "FN:Rui " + n + eol + "TEL;TYPE=cell:91 1" + eol +
                "TEL;TYPE=cell,pref:91 2" + eol + "EMAIL:a@x" + eol + "EMAIL:b@x" + eol +
                "ADR:;;Rua 1;Lisboa;;;" + eol + "ADR;TYPE=work:;;Rua 2;Porto;;;" + eol;
        break;
      case 5:
        card += "VERSION:4.0" + eol + "FN:Folded " + n + " and" + eol + "  on the next line" + eol +
                "BDAY:" + Pick(random, {"--0229", "19990231", "1970-05-06", "soon"}) + eol;
        break;
      case 6:
        card += "VERSION:4.0" + eol + "item1.FN:Eva " + n + eol + "FN:Second name" + eol;
        break;
      default:
        card += "VERSION:4.0" + eol + "FN:Jos\u00E9 " + n + eol + "TEL;TYPE=fax:21 9" + eol +
                "BDAY:1980" + Pick(random, {"0101", "-12-31"}) + eol;
        break;
    }
    card += "END:VCARD" + eol;
    // Lower case, blank lines and stray lines between cards.
    if (random() % 7 == 0) {
      for (char& c : card) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (random() % 5 == 0) card += eol + eol;
    if (random() % 11 == 0) card += "X-STRAY:between cards" + eol;
    text += card;
  }
  // The file breaks off inside the last card.
  return text + "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Cut short\r\n";
}

// Rows with quoted line breaks of every kind, doubled quotes, a quote inside
// an unquoted field (which throws the count of quotes off for every guess
// after it), blank rows, rows that end with CR alone, and a last field whose
// quote never closes.
std::string TrickyCsv() {
  std::mt19937 random(11);
  std::string text = "Name,Address,City,Phone,Mobile,Birthday,E-mail,Notes,Home Phone\r\n";
  for (int i = 0; i < kRecords; ++i) {
    const std::string n = std::to_string(i);
    switch (random() % 8) {
      case 0:
        text += "Ana " + n + ",\"Rua 1,\r\n2\xC2\xBA esq.\",Lisboa,21 1,,1980-01-01,a@x,\"" +
                Pick(random, {"one\r\ntwo", "one\ntwo", "one\rtwo", "say \"\"hi\"\"\r\n"}) +
                "\",21 2\r\n";
        break;
      case 1:
        text += "Rui " + n + ",Rua 5\" disk,Porto,,,,,plain,\n";
        break;
      case 2:
        text += "\r\n\r\n";
        break;
      case 3:
        text += ",no name,,,,,,,\r\n";
        break;
      case 4:
        text += "\"Eva\"" + n + " after,Rua,\xC3\x89vora,21 3,91 3,29/02/2001,e@x,notes,21 3\r";
        break;
      case 5:
        text += std::string(60, 'y') + " \xE2\x84\xA6 " + n +
                ",,,,,--12-25,,\"a note that is longer than the sixty characters the book "
                "holds\",\n";
        break;
      default:
        text += "Bia " + n + ",,,21 4,91 4," + Pick(random, {"1/2/1990", "0/0/00", "31/4/2000"}) +
                ",b@x,\"x\"\"y\",\r\n";
        break;
    }
  }
  return text + "Last,,,,,,,\"never closed\r\n";
}

void ExpectSameInAnyNumberOfParts(const std::string& text) {
  const ImportedContacts whole = ReadImport(text, DayFirst(), 1, kWhole);
  ASSERT_TRUE(whole.error.empty()) << whole.error;
  ASSERT_GT(whole.total, kRecords / 2);
  ASSERT_FALSE(whole.notes.empty());
  for (const std::size_t parts : {2u, 3u, 7u, 16u, 64u, 500u}) {
    SCOPED_TRACE(testing::Message() << parts << " parts");
    const ImportedContacts split = ReadImport(text, DayFirst(), parts);
    EXPECT_EQ(split.total, whole.total);
    EXPECT_TRUE(Joined(split.records) == Joined(whole.records));
    EXPECT_EQ(ReportOf(split), ReportOf(whole));
  }
}

TEST(ImportParts, VCardsReadInPartsGiveWhatOneReadingGives) {
  const std::string text = TrickyVCards();
  std::string error;
  ASSERT_GT(ReadVCardParts(text, error, 64).size(), 32u) << "the parts were never split";
  ExpectSameInAnyNumberOfParts(text);
}

TEST(ImportParts, VCardsWithLinesEndedByCrAloneAreReadInPartsToo) {
  for (const std::string eol : {"\r", "\r\r\n"}) {
    SCOPED_TRACE(testing::PrintToString(eol));
    const std::string text = TrickyVCards({eol});
    std::string error;
    ASSERT_GT(ReadVCardParts(text, error, 64).size(), 32u) << "the parts were never split";
    ExpectSameInAnyNumberOfParts(text);
  }
}

TEST(ImportParts, CsvReadInPartsGivesWhatOneReadingGives) {
  const std::string text = TrickyCsv();
  std::string error;
  ASSERT_GT(ReadCsvParts(text, error, 64).size(), 32u) << "the parts were never split";
  ExpectSameInAnyNumberOfParts(text);
}

TEST(ImportParts, Utf8IsToldInPartsAsInOnePass) {
  std::mt19937 random(3);
  const std::string characters[] = {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
  // Cut short, a continuation alone, overlong, a surrogate, past Unicode, and
  // more continuations than any character has.
  const std::string broken[] = {"\xC3",
                                "\x80",
                                "\xE2\x82",
                                "\xC0\xAF",
                                "\xED\xA0\x80",
                                "\xF4\x90\x80\x80",
                                "\x80\x80\x80\x80\x80"};
  int valid = 0;
  for (int round = 0; round < 120; ++round) {
    std::string text;
    for (int i = 0; i < 60; ++i) text += characters[random() % std::size(characters)];
    if (round % 2 == 1) text.insert(random() % text.size(), broken[random() % std::size(broken)]);
    const bool whole = IsValidUtf8(text);
    valid += whole;
    for (const std::size_t parts : {2u, 3u, 7u, 19u})
      ASSERT_EQ(IsValidUtf8(text, parts), whole)
          << parts << " parts of " << testing::PrintToString(text);
  }
  // Every text without a broken piece, and few with one.
  EXPECT_GE(valid, 60);
  EXPECT_LT(valid, 80);
}

// Some megabytes of cards whose lines are long and full of characters of
// more than one byte, so that the file is read, and its text checked, in
// parts whose borders fall inside characters.
std::string LargeVCards() {
  std::string pad = "X-PAD:";
  for (int i = 0; i < 400; ++i) pad += "\xC3\xA9\xE2\x82\xAC";
  pad += "\r\n";
  std::string text;
  for (int i = 0; i < 1700; ++i) {
    const std::string n = std::to_string(i);
    text += "BEGIN:VCARD\r\nVERSION:4.0\r\n";
    if (i % 11 != 0) text += "FN:Zo\xC3\xAB " + n + (i % 7 == 0 ? " \xCE\xA9" : "") + "\r\n";
    text += pad + "NOTE:\xE2\x82\xAC " + n + "\r\nEND:VCARD\r\n";
  }
  return text;
}

TEST(ImportParts, ALargeFileIsReadAndCheckedInPartsAsAWhole) {
  const std::string text = LargeVCards();
  // One byte that is no UTF-8 near the end makes the whole file Windows-1252.
  const std::string old =
      text.substr(0, text.size() - 100) + "\xE9" + text.substr(text.size() - 100);
  struct Case {
    const char* what;
    std::string file;
    std::string utf8;  // what it is read as
    bool windows1252;
  } const cases[] = {
      {"UTF-8 with a byte order mark", "\xEF\xBB\xBF" + text, text, false},
      {"Windows-1252", old, Windows1252ToUtf8(old), true},
  };
  for (const Case& c : cases) {
    const ImportedContacts expected = ReadImport(c.utf8, DayFirst(), 1, kWhole);
    // One window for the whole file, and windows whose edges fall inside
    // cards and inside characters.
    for (const std::size_t window : {kImportWindowBytes, std::size_t{4093}}) {
      SCOPED_TRACE(testing::Message() << c.what << ", " << window << "-byte windows");
      ProgramFolder book;
      book.WriteRecords({});
      const QString file = book.File(QStringLiteral("large.vcf"));
      WriteAll(file, QByteArray::fromStdString(c.file));
      TContactFile data(book.Dir());
      const ExchangeResult result =
          ImportBook(file, data, DayFirst(), SystemFileOps(), ImportStep::Write, window);
      ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
      EXPECT_EQ(result.readAsWindows1252, c.windows1252);
      EXPECT_EQ(result.total, expected.total);
      EXPECT_TRUE(book.Records() == Joined(expected.records));
      ImportedContacts imported;
      imported.total = result.total;
      imported.records = {book.Records()};
      imported.notes = result.contacts;
      EXPECT_EQ(ReportOf(imported), ReportOf(expected));
    }
  }
}

// Plain records ahead of the tricky ones, more than the first window holds,
// so that the tricky ones are read in windows of their own, of any size.
std::string AfterFirstWindow(const std::string& tricky, bool vCard) {
  std::string filler;
  for (int i = 0; filler.size() < (std::size_t{5} << 19); ++i) {
    const std::string n = std::to_string(i);
    const std::string notes(1000 + i % 900, 'n');
    filler += vCard ? "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Filler " + n + "\r\nNOTE:" + notes +
                          "\r\nEND:VCARD\r\n"
                    : "Filler " + n + ",,,,,,,\"" + notes + "\"\r\n";
  }
  if (vCard) return filler + tricky;
  const std::size_t header = tricky.find("\r\n") + 2;
  return tricky.substr(0, header) + filler + tricky.substr(header);
}

TEST(ImportWindows, AnyWindowGivesWhatOneReadingOfTheWholeTextGives) {
  struct Case {
    const char* what;
    std::string text;
  } const cases[] = {
      {"vCard", AfterFirstWindow(TrickyVCards(), true)},
      {"vCard, CR alone", AfterFirstWindow(TrickyVCards({"\r"}), true)},
      {"vCard, CR CR LF", AfterFirstWindow(TrickyVCards({"\r\r\n"}), true)},
      {"CSV", AfterFirstWindow(TrickyCsv(), false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ImportedContacts whole = ReadImport(c.text, DayFirst(), 1, kWhole);
    ASSERT_TRUE(whole.error.empty()) << whole.error;
    // Windows smaller than a record, about one, and of many records, with
    // records cut at every window's edge.
    for (const std::size_t window : {1u, 150u, 1000u, 4099u, 65536u}) {
      SCOPED_TRACE(testing::Message() << window << "-byte windows");
      const ImportedContacts windowed = ReadImport(c.text, DayFirst(), 0, window);
      ASSERT_TRUE(windowed.error.empty()) << windowed.error;
      EXPECT_EQ(windowed.total, whole.total);
      EXPECT_TRUE(Joined(windowed.records) == Joined(whole.records));
      EXPECT_EQ(ReportOf(windowed), ReportOf(whole));
    }
  }
}

// What no import takes, at the very end of a text that is otherwise fine:
// the windows before read well, and the refusal is the one reading the whole
// text gives, on the same line.
TEST(ImportWindows, ARefusalInTheLastWindowIsTheWholeTextsAndWritesNothing) {
  const std::string longLine = std::string(std::size_t{1} << 20, 'x') + "y";
  struct Case {
    const char* what;
    std::string text;
  } const cases[] = {
      {"a vCard line of more than 1 MiB",
       AfterFirstWindow(TrickyVCards(), true) + "BEGIN:VCARD\r\nNOTE:" + longLine + "\r\n"},
      {"a CSV row of more than 1 MiB",
       AfterFirstWindow(TrickyCsv(), false) + "\"\r\nLast," + longLine + "\r\n"},
      {"a CSV quote that never closes within 1 MiB",
       AfterFirstWindow(TrickyCsv(), false) + "\"\r\nLast,\"" + longLine + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ImportedContacts whole = ReadImport(c.text, DayFirst(), 1, kWhole);
    ASSERT_FALSE(whole.error.empty());
    ProgramFolder folder;
    const std::vector<TContactRecord> before = {RecordNamed("Ana"), RecordNamed("Rui")};
    folder.WriteRecords(before);
    const QString file = folder.File(QStringLiteral("refused.txt"));
    WriteAll(file, QByteArray::fromStdString(c.text));
    for (const std::size_t window : {4096u, 1u << 20}) {
      SCOPED_TRACE(testing::Message() << window << "-byte windows");
      EXPECT_EQ(ReadImport(c.text, DayFirst(), 0, window).error, whole.error);
      TContactFile book(folder.Dir());
      const ExchangeResult result =
          ImportBook(file, book, DayFirst(), SystemFileOps(), ImportStep::Write, window);
      EXPECT_EQ(result.status, ExchangeStatus::Failed);
      EXPECT_TRUE(result.error.contains(QString::fromStdString(whole.error)))
          << result.error.toStdString();
      EXPECT_EQ(result.written, 0);
      EXPECT_TRUE(folder.Records() == before);
      EXPECT_FALSE(QFile::exists(book.BackupName()));
    }
  }
}

// The system's calls, with the most bytes one read asked for.
class MeasuredReads final : public FileOps {
 public:
  std::size_t Largest() const { return largest_; }

  int open(const char* path, int flags, mode_t mode) override {
    return system_.open(path, flags, mode);
  }
  ssize_t pread(int fd, void* buffer, size_t count, off_t offset) override {
    largest_ = std::max(largest_, count);
    return system_.pread(fd, buffer, count, offset);
  }
  ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) override {
    return system_.pwrite(fd, buffer, count, offset);
  }
  ssize_t read(int fd, void* buffer, size_t count) override {
    largest_ = std::max(largest_, count);
    return system_.read(fd, buffer, count);
  }
  ssize_t write(int fd, const void* buffer, size_t count) override {
    return system_.write(fd, buffer, count);
  }
  int fsync(int fd) override { return system_.fsync(fd); }
  int fstat(int fd, struct stat* status) override { return system_.fstat(fd, status); }
  int stat(const char* path, struct stat* status) override { return system_.stat(path, status); }
  int lstat(const char* path, struct stat* status) override { return system_.lstat(path, status); }
  int fchmod(int fd, mode_t mode) override { return system_.fchmod(fd, mode); }
  int fchown(int fd, uid_t owner, gid_t group) override { return system_.fchown(fd, owner, group); }
  int close(int fd) override { return system_.close(fd); }
  int rename(const char* from, const char* to) override { return system_.rename(from, to); }
  int unlink(const char* path) override { return system_.unlink(path); }
  ssize_t readlink(const char* path, char* buffer, size_t size) override {
    return system_.readlink(path, buffer, size);
  }

 private:
  FileOps& system_ = SystemFileOps();
  std::size_t largest_ = 0;
};

// Memory that follows the file's size would follow the largest read: the
// whole file is never asked for at once, only a window of it (the first one
// large enough for any header row).
TEST(ImportWindows, AFileIsReadAWindowAtATime) {
  for (const bool vCard : {true, false}) {
    SCOPED_TRACE(vCard ? "vCard" : "CSV");
    std::string text = AfterFirstWindow(vCard ? TrickyVCards() : TrickyCsv(), vCard);
    while (text.size() < (std::size_t{6} << 20)) text = AfterFirstWindow(text, vCard);
    ProgramFolder folder;
    folder.WriteRecords({});
    const QString file = folder.File(QStringLiteral("large.txt"));
    WriteAll(file, QByteArray::fromStdString(text));
    MeasuredReads ops;
    TContactFile book(folder.Dir(), ops);
    const ExchangeResult result =
        ImportBook(file, book, DayFirst(), ops, ImportStep::Write, 1 << 16);
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    EXPECT_EQ(result.total, ReadImport(text, DayFirst(), 0, kWhole).total);
    EXPECT_LT(ops.Largest(), std::size_t{3} << 20);
  }
}

// The cards are counted before any is read, a part of the text at a time,
// each "VCARD" value however it is folded: one whose folds run on past the
// part it starts in counts as any other.
TEST(ImportWindows, TheCardsAreCountedAcrossThePartsOfTheCount) {
  const std::string mark = "A:VCARD\n";
  std::string folded = "B:";
  for (int i = 0; i < 2000; ++i) folded += "\r\n ";
  folded += "VCARD\n";
  for (const std::size_t marks : {2 * kMaxImportContacts, 2 * kMaxImportContacts + 1}) {
    // Past the count, the reading stops at once, at a line too long.
    std::string text = "BEGIN:VCARD\nNOTE:" + std::string(std::size_t{1} << 20, 'x') + "\n";
    std::size_t counted = 1;
    // The folded one starts just before a part of the count ends, at 8 MiB.
    while (text.size() + mark.size() < (std::size_t{8} << 20) - 16) {
      text += mark;
      ++counted;
    }
    text += folded;
    ++counted;
    text.reserve(text.size() + (marks - counted) * mark.size());
    for (; counted < marks; ++counted) text += mark;
    for (const std::size_t window : {kImportWindowBytes, std::size_t{1} << 20}) {
      SCOPED_TRACE(testing::Message() << marks << " marks, " << window << "-byte windows");
      const std::string error = ReadImport(text, DayFirst(), 0, window).error;
      const bool refused =
          error == "it holds more than 1000000 cards, far more than any address book";
      EXPECT_EQ(refused, marks > 2 * kMaxImportContacts) << error;
    }
  }
}

}  // namespace
