// The book behind the contact list, without a window: what a save, a delete,
// a sort and an erase leave in the data file and in the list's lines, and
// that after every failure the lines are the file's.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <QAbstractItemModelTester>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "mainwindow/ContactBook.h"
#include "mainwindow/ContactListLoader.h"
#include "platform/core/LocaleInfo.h"
#include "store/ContactLine.h"
#include "store/TContactFile.h"
#include "support/ContactFiles.h"
#include "support/FailingFileOps.h"
#include "support/ProgramFolder.h"
#include "widgets/TTabListBox.h"

namespace {

using Names = std::vector<std::string>;
// A list line as its name and the record number it carries.
using Line = std::pair<std::string, int>;
using Lines = std::vector<Line>;

class ContactBookTest : public ::testing::Test {
 protected:
  void OpenBook(const Names& names) {
    folder.WriteBook(names);
    book.Open(folder.Dir(), files);
    book.Load(current, nullptr);
  }

  Lines ListLines() const {
    Lines out;
    for (int row = 0; row < lines.Count(); ++row)
      out.emplace_back(lines.Line(row).text.section(QLatin1Char('\t'), 0, 0).toStdString(),
                       lines.Line(row).record);
    return out;
  }

  // The names of the data file's records, in file order.
  Names NamesOnDisk() const {
    const QByteArray bytes = ReadWholeFile(folder.Data());
    Names names;
    for (qsizetype at = 0; at + 284 <= bytes.size(); at += 284)
      names.push_back(bytes.mid(at + 1, static_cast<uchar>(bytes[at])).toStdString());
    return names;
  }

  // Every record has one line, carrying its number.
  void ExpectLinesMatchTheFile() const {
    const Names onDisk = NamesOnDisk();
    ASSERT_EQ(lines.Count(), static_cast<int>(onDisk.size()));
    for (const auto& [name, record] : ListLines()) {
      ASSERT_GE(record, 0);
      ASSERT_LT(record, static_cast<int>(onDisk.size()));
      EXPECT_EQ(name, onDisk[static_cast<std::size_t>(record)]);
    }
  }

  ProgramFolder folder;
  FailingFileOps files;  // the system's own calls until a fault is armed
  TabListModel lines;
  QAbstractItemModelTester tester{&lines, QAbstractItemModelTester::FailureReportingMode::Fatal};
  TContactRecord current;

  // What the owner's start-over was given each time, and whether it fails.
  struct StartOverCall {
    bool hadLinesBefore = false;
    int removed = -1;
    int linesLeft = -1;  // what the list held while it ran
    bool renumbered = false;
  };
  std::vector<StartOverCall> startOvers;
  bool startOverFails = false;
  ContactBook book{lines, [this](std::optional<ListBeforeDelete> before) {
                     startOvers.push_back({before.has_value(), before ? before->removed : -1,
                                           lines.Count(), before && before->renumbered});
                     if (startOverFails) throw AppError(QStringLiteral("The list was not read"));
                     book.Load(current, nullptr, std::move(before));
                   }};
};

TEST_F(ContactBookTest, ABookOpenedAgainInItsOwnFolderKeepsItsFile) {
  OpenBook({"Ann"});
  TContactFile* const first = &book.File();
  book.Open(folder.Dir(), files);
  EXPECT_EQ(&book.File(), first);
  EXPECT_TRUE(book.File().IsOpen());

  ProgramFolder other;
  book.Open(other.Dir(), files);
  EXPECT_EQ(book.File().FileName(), other.Data());
}

struct SaveCase {
  const char* name;
  Names book;
  int position;
  std::string saved;
  Lines lines;  // afterwards, in row order
  int row;      // the saved line's
  Names onDisk;
  friend void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }
};

class BookSaveTest : public ContactBookTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(BookSaveTest, TheContactIsWrittenAtItsPositionAndItsLineShown) {
  const SaveCase& c = GetParam();
  OpenBook(c.book);
  current = RecordNamed(c.saved);
  EXPECT_EQ(book.SaveAt(c.position, current), c.row);
  EXPECT_EQ(ListLines(), c.lines);
  EXPECT_EQ(NamesOnDisk(), c.onDisk);
  EXPECT_EQ(book.NewContactPosition(), static_cast<int>(c.onDisk.size()));
  EXPECT_TRUE(startOvers.empty()) << "a save is no rewrite";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BookSaveTest,
    ::testing::Values(
        SaveCase{"FirstContact", {}, 0, "Ann", {{"Ann", 0}}, 0, {"Ann"}},
        SaveCase{"NewContactTakesItsSortedPlace",
                 {"Cid", "Ann"},
                 2,
                 "Bea",
                 {{"Ann", 1}, {"Bea", 2}, {"Cid", 0}},
                 1,
                 {"Cid", "Ann", "Bea"}},
        SaveCase{"NewContactLast", {"Ann"}, 1, "Zed", {{"Ann", 0}, {"Zed", 1}}, 1, {"Ann", "Zed"}},
        // Re-sorting would move the line under the user's eyes.
        SaveCase{"ChangedContactKeepsItsRowUntilTheNextReload",
                 {"Cid", "Ann", "Bea"},
                 1,
                 "Zed",
                 {{"Zed", 1}, {"Bea", 2}, {"Cid", 0}},
                 0,
                 {"Cid", "Zed", "Bea"}},
        SaveCase{"LastRecordChanged",
                 {"Ann", "Bea"},
                 1,
                 "Abe",
                 {{"Ann", 0}, {"Abe", 1}},
                 1,
                 {"Ann", "Abe"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedSaveCase {
  const char* name;
  int position;
  bool fileGrew;  // a third contact reached the file behind the list's back
  Names onDisk;
  friend void PrintTo(const RefusedSaveCase& c, std::ostream* os) { *os << c.name; }
};

class BookRefusedSaveTest : public ContactBookTest,
                            public ::testing::WithParamInterface<RefusedSaveCase> {};

TEST_P(BookRefusedSaveTest, ASaveTheListCannotPlaceWritesNothing) {
  const RefusedSaveCase& c = GetParam();
  OpenBook({"Ann", "Bea"});
  if (c.fileGrew) {
    book.File().CloseFile();
    folder.WriteBook({"Ann", "Bea", "Cid"});
  }
  current = RecordNamed("Eva");
  try {
    book.SaveAt(c.position, current);
    ADD_FAILURE() << "the save went through";
  } catch (const FailedSave&) {
    ADD_FAILURE() << "refused as a failed write";
  } catch (const AppError&) {
  }
  EXPECT_EQ(NamesOnDisk(), c.onDisk);
  EXPECT_EQ(ListLines(), (Lines{{"Ann", 0}, {"Bea", 1}}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BookRefusedSaveTest,
    ::testing::Values(RefusedSaveCase{"ContactNoLongerListed", 5, false, {"Ann", "Bea"}},
                      // Appending at the number of lines would write over the third contact.
                      RefusedSaveCase{"FileHoldsMoreThanTheList", 2, true, {"Ann", "Bea", "Cid"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailedSaveCase {
  const char* name;
  int position;
  std::function<void(FailingFileOps&, const ProgramFolder&)> fault;
  Names onDisk;
  bool bothFailed;  // the lines could not be read back either
  friend void PrintTo(const FailedSaveCase& c, std::ostream* os) { *os << c.name; }
};

class BookFailedSaveTest : public ContactBookTest,
                           public ::testing::WithParamInterface<FailedSaveCase> {};

TEST_P(BookFailedSaveTest, TheLinesAreReadBackFromWhatTheFileThenHolds) {
  const FailedSaveCase& c = GetParam();
  OpenBook({"Cid", "Ann", "Bea"});
  current = RecordNamed("Eva");
  c.fault(files, folder);
  try {
    book.SaveAt(c.position, current);
    ADD_FAILURE() << "the save went through";
  } catch (const FailedSave& failure) {
    EXPECT_EQ(failure.Description().contains(QStringLiteral(".\n")), c.bothFailed)
        << failure.Description().toStdString();
  }
  EXPECT_EQ(NamesOnDisk(), c.onDisk);
  if (c.bothFailed) {
    EXPECT_EQ(lines.Count(), 0) << "no line stands for a record it could not read";
  } else {
    ExpectLinesMatchTheFile();
  }
  EXPECT_TRUE(startOvers.empty()) << "only the lines are read back";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BookFailedSaveTest,
    ::testing::Values(FailedSaveCase{"NewContactNotWritten",
                                     3,
                                     [](FailingFileOps& f, const ProgramFolder&) {
                                       f.FailNth(FailingFileOps::Pwrite, 1, EIO);
                                     },
                                     {"Cid", "Ann", "Bea"},
                                     false},
                      FailedSaveCase{"NewContactWrittenButNotSynced",
                                     3,
                                     [](FailingFileOps& f, const ProgramFolder&) {
                                       f.FailNth(FailingFileOps::Fsync, 1, EIO);
                                     },
                                     {"Cid", "Ann", "Bea", "Eva"},
                                     false},
                      // The old bytes go back: a contact is never half one and half the other.
                      FailedSaveCase{"ChangedContactNotSynced",
                                     1,
                                     [](FailingFileOps& f, const ProgramFolder&) {
                                       f.FailNth(FailingFileOps::Fsync, 1, EIO);
                                     },
                                     {"Cid", "Ann", "Bea"},
                                     false},
                      FailedSaveCase{"FileUnreadableAfterwards",
                                     3,
                                     [](FailingFileOps& f, const ProgramFolder& folder) {
                                       f.FailNth(FailingFileOps::Pwrite, 1, EIO);
                                       f.FailOpening(folder.DataPath(), 1, EACCES);
                                     },
                                     {"Cid", "Ann", "Bea"},
                                     true}),
    [](const auto& info) { return std::string(info.param.name); });

struct PlaceCase {
  const char* name;
  Names book;  // as the lines were read back
  ContactBook::EditorPlace before;
  ContactBook::PlaceAfterFailure after;
  friend void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }
};

class PlaceAfterFailedSaveTest : public ContactBookTest,
                                 public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(PlaceAfterFailedSaveTest, TheEditorKeepsItsContactAndTheListASelection) {
  const PlaceCase& c = GetParam();
  OpenBook(c.book);
  const ContactBook::PlaceAfterFailure after = book.PlaceAfterFailedSave(c.before);
  EXPECT_EQ(after.position, c.after.position);
  EXPECT_EQ(after.editorRecord, c.after.editorRecord);
  EXPECT_EQ(after.selectRow, c.after.selectRow);
}

// Sorted, {"Cid", "Ann", "Bea"} lists Ann (record 1), Bea (2), Cid (0).
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceAfterFailedSaveTest,
    ::testing::Values(
        PlaceCase{"NewContactStaysNew", {"Cid", "Ann", "Bea"}, {3, true, -1, 2}, {3, -1, 1}},
        // The record landed but was not confirmed: the next save appends after it.
        PlaceCase{"NewContactWhoseRecordLandedIsNewAgain",
                  {"Cid", "Ann", "Bea", "Eva"},
                  {3, true, -1, 2},
                  {4, -1, 1}},
        PlaceCase{"ChangedContactKeepsItsLineSelected",
                  {"Cid", "Ann", "Bea"},
                  {0, false, 0, 1},
                  {0, 0, 2}},
        PlaceCase{
            "ChangedContactTheFileNoLongerHolds", {"Cid", "Ann"}, {2, false, 2, 2}, {2, -1, 0}},
        PlaceCase{"EditorKeepsAContactTheFileStillHolds",
                  {"Cid", "Ann", "Bea"},
                  {5, false, 1, 1},
                  {3, 1, 0}},
        PlaceCase{"NothingSelectedSelectsTheFirstLine",
                  {"Cid", "Ann", "Bea"},
                  {3, true, -1, -1},
                  {3, -1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

struct DeleteCase {
  const char* name;
  Names book;
  int record;
  Lines lines;
  friend void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }
};

class BookDeleteTest : public ContactBookTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(BookDeleteTest, TheRestStartOverRenumberedAndInOrder) {
  const DeleteCase& c = GetParam();
  OpenBook(c.book);
  book.Delete(c.record, current);
  ASSERT_EQ(startOvers.size(), 1u);
  EXPECT_TRUE(startOvers[0].hadLinesBefore) << "the earlier lines are handed on";
  EXPECT_EQ(startOvers[0].removed, c.record);
  EXPECT_EQ(startOvers[0].linesLeft, 0);
  EXPECT_EQ(ListLines(), c.lines);
  ExpectLinesMatchTheFile();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BookDeleteTest,
    ::testing::Values(DeleteCase{"First", {"Cid", "Ann", "Bea"}, 0, {{"Ann", 0}, {"Bea", 1}}},
                      DeleteCase{"Middle", {"Cid", "Ann", "Bea"}, 1, {{"Bea", 1}, {"Cid", 0}}},
                      DeleteCase{"Last", {"Cid", "Ann", "Bea"}, 2, {{"Ann", 1}, {"Cid", 0}}},
                      DeleteCase{"OnlyContact", {"Ann"}, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

enum class Rewrite { Delete, Sort, Erase };
enum class Thrown { Nothing, Error, Unconfirmed };

struct RewriteCase {
  const char* name;
  Rewrite rewrite;
  std::function<void(FailingFileOps&)> fault;
  Thrown thrown;
  std::size_t startOvers;
  std::optional<Names> onDisk;  // none: no data file
  friend void PrintTo(const RewriteCase& c, std::ostream* os) { *os << c.name; }
};

class BookRewriteTest : public ContactBookTest, public ::testing::WithParamInterface<RewriteCase> {
 protected:
  Thrown Run(Rewrite rewrite) {
    try {
      if (rewrite == Rewrite::Delete) book.Delete(1, current);
      if (rewrite == Rewrite::Sort) book.SortByName(current);
      if (rewrite == Rewrite::Erase) book.Erase();
    } catch (const UnconfirmedError&) {
      return Thrown::Unconfirmed;
    } catch (const AppError&) {
      return Thrown::Error;
    }
    return Thrown::Nothing;
  }
};

TEST_P(BookRewriteTest, TheListFollowsWhateverTheFileHoldsBeforeTheErrorGoesOn) {
  const RewriteCase& c = GetParam();
  OpenBook({"Cid", "Ann", "Bea"});
  if (c.fault) c.fault(files);
  EXPECT_EQ(Run(c.rewrite), c.thrown);
  EXPECT_EQ(startOvers.size(), c.startOvers);
  if (!c.onDisk) {
    EXPECT_FALSE(EntryExists(folder.Data()));
    return;
  }
  EXPECT_EQ(NamesOnDisk(), *c.onDisk);
  ExpectLinesMatchTheFile();
  EXPECT_TRUE(book.File().IsOpen()) << "open again for the next command";
}

const auto kBackupSync = [](FailingFileOps& f) { f.FailNth(FailingFileOps::Fsync, 1, EIO); };
const auto kFolderSyncs = [](FailingFileOps& f) { f.FailFolderSyncs(EIO); };

INSTANTIATE_TEST_SUITE_P(
    Cases, BookRewriteTest,
    ::testing::Values(
        RewriteCase{"Delete", Rewrite::Delete, nullptr, Thrown::Nothing, 1, Names{"Cid", "Bea"}},
        RewriteCase{"DeleteFailedBeforeTheRename", Rewrite::Delete, kBackupSync, Thrown::Error, 1,
                    Names{"Cid", "Ann", "Bea"}},
        RewriteCase{"DeleteMadeButUnconfirmed", Rewrite::Delete, kFolderSyncs, Thrown::Unconfirmed,
                    1, Names{"Cid", "Bea"}},
        RewriteCase{"Sort", Rewrite::Sort, nullptr, Thrown::Nothing, 1, Names{"Ann", "Bea", "Cid"}},
        RewriteCase{"SortFailedBeforeTheRename", Rewrite::Sort, kBackupSync, Thrown::Error, 1,
                    Names{"Cid", "Ann", "Bea"}},
        RewriteCase{"SortMadeButUnconfirmed", Rewrite::Sort, kFolderSyncs, Thrown::Unconfirmed, 1,
                    Names{"Ann", "Bea", "Cid"}},
        // The owner ends the program after an erase: there is nothing to list.
        RewriteCase{"Erase", Rewrite::Erase, nullptr, Thrown::Nothing, 0, std::nullopt},
        RewriteCase{"EraseFailed", Rewrite::Erase,
                    [](FailingFileOps& f) { f.FailNth(FailingFileOps::Unlink, 2, EACCES); },
                    Thrown::Error, 1, Names{"Cid", "Ann", "Bea"}},
        RewriteCase{"EraseMadeButUnconfirmed", Rewrite::Erase, kFolderSyncs, Thrown::Unconfirmed, 0,
                    std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactBookTest, AStartOverThatFailsAfterAFailedRewriteIsToldWithIt) {
  OpenBook({"Cid", "Ann", "Bea"});
  files.FailNth(FailingFileOps::Fsync, 1, EIO);
  startOverFails = true;
  try {
    book.Delete(1, current);
    ADD_FAILURE() << "the delete went through";
  } catch (const UnconfirmedError&) {
    ADD_FAILURE() << "the delete failed before anything changed";
  } catch (const AppError& error) {
    const QStringList parts = error.Description().split(QStringLiteral(".\n"));
    ASSERT_EQ(parts.size(), 2) << error.Description().toStdString();
    EXPECT_FALSE(parts[0].isEmpty());
    EXPECT_EQ(parts[1], QStringLiteral("The list was not read"));
  }
  EXPECT_EQ(startOvers.size(), 1u);
}

// A contact as a name and a phone, the two its line shows.
using Shown = std::pair<std::string, std::string>;

std::vector<TContactRecord> RecordsShowing(const std::vector<Shown>& contacts) {
  std::vector<TContactRecord> records;
  for (const auto& [name, phone] : contacts) {
    TContactRecord record = RecordNamed(name);
    record.Phone.assign(phone);
    records.push_back(record);
  }
  return records;
}

// The program's own order, where letter case alone makes lines equal.
QCollator ListCollator() {
  return LocaleInfo::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates)).MakeCollator();
}

// The rows a fresh start over the folder's file shows: texts and records.
std::vector<std::pair<QString, int>> FreshRows(const ProgramFolder& folder) {
  TabListModel fresh;
  fresh.SetCollator(ListCollator());
  FailingFileOps files;
  ContactBook book(fresh, [](std::optional<ListBeforeDelete>) {});
  book.Open(folder.Dir(), files);
  TContactRecord current;
  book.Load(current, nullptr);
  std::vector<std::pair<QString, int>> rows;
  for (int row = 0; row < fresh.Count(); ++row)
    rows.emplace_back(fresh.Line(row).text, fresh.Line(row).record);
  return rows;
}

// Contacts of a few families whose names share long beginnings, in capitals
// or not, with accents and without, many of them equal, some with the same
// phone too.
std::vector<TContactRecord> FamilyRecords(int count) {
  const char* const families[] = {
      "Albuquerque Gon\xE7"
      "alves",
      "Albuquerque Gomes",
      "ALBUQUERQUE G\xD3IS",
      "Concei\xE7\xE3o Esteves",
      "Conceicao Esteves",
      "MARIA F\xC9LIX",
      "Maria Felix"};
  const char* const given[] = {", Ana",    ", Ana Lu\xEDsa", ", Jos\xE9", ", JOSE",
                               ", Zo\xEB", " l\xB7l",        ""};
  std::vector<TContactRecord> records;
  std::uint32_t state = 20261226;
  const auto next = [&state] { return state = state * 1664525u + 1013904223u; };
  for (int i = 0; i < count; ++i) {
    TContactRecord record;
    record.Name.assign(std::string(families[next() % 7]) + given[next() % 7]);
    record.Phone.assign(next() % 5 == 0 ? std::string("21 555 0000")
                                        : "21 " + std::to_string(next() % 100000));
    records.push_back(record);
  }
  return records;
}

// A book read in many blocks across many threads, keyed by the table of the
// collator's weights, lists its contacts in the collator's own order.
TEST(LargeBookTest, ItsListIsInTheCollatorsOrderWhateverBlockOrThreadKeyedEachLine) {
  const std::vector<TContactRecord> records = FamilyRecords(30000);
  ProgramFolder folder;
  folder.WriteRecords(records);
  const std::vector<std::pair<QString, int>> rows = FreshRows(folder);
  ASSERT_EQ(rows.size(), records.size());

  const QCollator collator = ListCollator();
  std::vector<int> expected(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) expected[i] = static_cast<int>(i);
  std::vector<std::pair<QString, QString>> texts;
  for (const TContactRecord& record : records)
    texts.emplace_back(ListText(record.Name.value()), ListText(record.Phone.value()));
  std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
    if (const int c = collator.compare(texts[a].first, texts[b].first)) return c < 0;
    if (const int c = collator.compare(texts[a].second, texts[b].second)) return c < 0;
    return a < b;
  });
  for (std::size_t row = 0; row < rows.size(); ++row)
    ASSERT_EQ(rows[row].second, expected[row])
        << "row " << row << " holds " << rows[row].first.toStdString() << " instead of "
        << texts[expected[row]].first.toStdString();
}

// A load over a list that may have been read ahead: the rows it shows, the
// record it leaves current, and whether it read the records itself (with
// `readsFail`, its first read of a record fails, and a load that reads them
// says so).
struct LoadedList {
  std::vector<std::pair<QString, int>> rows;
  TContactRecord current;
  bool read = false;
  int hookCalls = 0;
};

LoadedList LoadOver(const ProgramFolder& folder, const QCollator& order, bool readsFail,
                    bool withHook = false) {
  TabListModel list;
  list.SetCollator(order);
  FailingFileOps files;
  ContactBook book(list, [](std::optional<ListBeforeDelete>) {});
  book.Open(folder.Dir(), files);
  if (readsFail) files.FailNth(FailingFileOps::Pread, 1, EIO);
  LoadedList loaded;
  const RecordHook hook = [&loaded](const TContactRecord&, int) { ++loaded.hookCalls; };
  try {
    book.Load(loaded.current, withHook ? hook : nullptr);
  } catch (const AppError&) {
    loaded.read = true;
  }
  loaded.read = loaded.read || files.Fired();
  // The lines' texts are read as they are shown, by then as the system reads.
  if (readsFail) files.FailNth(FailingFileOps::Pread, 1 << 30, EIO);
  for (int row = 0; row < list.Count(); ++row)
    loaded.rows.emplace_back(list.Line(row).text, list.Line(row).record);
  return loaded;
}

// Swedish puts "\xC4" after "Z", the list's own order beside "A".
QCollator SwedishCollator() {
  return LocaleInfo::FromLocale(QLocale(QLocale::Swedish, QLocale::Sweden)).MakeCollator();
}

class ReadAheadTest : public ::testing::TestWithParam<int> {};

// The list read ahead is the one the load would read, to the record left
// current, and the load reads no record: its reads would fail.
TEST_P(ReadAheadTest, TheLoadTakesTheListReadAheadWhichIsTheOneItWouldRead) {
  const std::vector<TContactRecord> records = FamilyRecords(GetParam());
  ProgramFolder folder;
  folder.WriteRecords(records);
  PrepareContactList(ListCollator(), folder.Dir());
  const LoadedList loaded = LoadOver(folder, ListCollator(), /*readsFail=*/true);
  EXPECT_FALSE(loaded.read);
  EXPECT_EQ(loaded.rows, FreshRows(folder));
  EXPECT_EQ(loaded.current.Name.value(), records.back().Name.value());
  EXPECT_EQ(loaded.current.Phone.value(), records.back().Phone.value());
  // Taken once: the next load reads the file.
  EXPECT_TRUE(LoadOver(folder, ListCollator(), true).read);
}

// Past the length at which the list is keyed by the collator's table, and
// on more threads than there are slices' worth of records.
INSTANTIATE_TEST_SUITE_P(Sizes, ReadAheadTest, ::testing::Values(1, 5, 4099, 20000));

struct ChangeCase {
  const char* name;
  std::function<void(const ProgramFolder&, std::vector<TContactRecord>&)> change;
  friend void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }
};

class ReadAheadChangeTest : public ::testing::TestWithParam<ChangeCase> {};

// A file changed between the read ahead and the load, even by a rewrite of
// the same length, is read again: the list shows what it holds now.
TEST_P(ReadAheadChangeTest, AFileChangedSinceItWasReadAheadIsReadAgain) {
  std::vector<TContactRecord> records = FamilyRecords(3000);
  ProgramFolder folder;
  folder.WriteRecords(records);
  const std::vector<std::pair<QString, int>> old = FreshRows(folder);
  PrepareContactList(ListCollator(), folder.Dir());
  AwaitContactList();  // read ahead before the file changes
  GetParam().change(folder, records);
  const LoadedList loaded = LoadOver(folder, ListCollator(), false);
  EXPECT_EQ(loaded.rows, FreshRows(folder));
  EXPECT_NE(loaded.rows, old);
  EXPECT_EQ(loaded.current.Name.value(), records.back().Name.value());
}

// Sets the file's last-written time `seconds` from what it was.
void MoveWrittenTime(const ProgramFolder& folder, int seconds) {
  struct stat status {};
  ASSERT_EQ(::stat(folder.DataPath().c_str(), &status), 0);
  timespec times[2] = {{0, UTIME_OMIT}, status.st_mtim};
  times[1].tv_sec += seconds;
  ASSERT_EQ(::utimensat(AT_FDCWD, folder.DataPath().c_str(), times, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadAheadChangeTest,
    ::testing::Values(
        ChangeCase{"OneMoreContact",
                   [](const ProgramFolder& folder, std::vector<TContactRecord>& records) {
                     records.push_back(RecordNamed("Aaron"));
                     folder.WriteRecords(records);
                   }},
        ChangeCase{"AContactChangedInPlace",
                   [](const ProgramFolder& folder, std::vector<TContactRecord>& records) {
                     records.back() = RecordNamed("Aaron");
                     folder.WriteRecords(records);
                     MoveWrittenTime(folder, 7);
                   }},
        ChangeCase{"AnotherFileInItsPlace",
                   [](const ProgramFolder& folder, std::vector<TContactRecord>& records) {
                     records.front() = RecordNamed("Aaron");
                     ProgramFolder other;
                     other.WriteRecords(records);
                     ASSERT_EQ(std::rename(other.DataPath().c_str(), folder.DataPath().c_str()), 0);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// A list read ahead in another order than the list's, or for a load that
// hands each record to a hook, is not taken: the load reads the file, and
// the list read ahead is dropped.
TEST(ReadAheadOtherLoadTest, ALoadInAnotherOrderOrWithAHookReadsTheFile) {
  const std::vector<TContactRecord> records = FamilyRecords(500);
  ProgramFolder folder;
  folder.WriteRecords(records);

  PrepareContactList(SwedishCollator(), folder.Dir());
  EXPECT_TRUE(LoadOver(folder, ListCollator(), true).read);
  EXPECT_EQ(LoadOver(folder, ListCollator(), false).rows, FreshRows(folder));

  PrepareContactList(ListCollator(), folder.Dir());
  const LoadedList hooked = LoadOver(folder, ListCollator(), false, /*withHook=*/true);
  EXPECT_EQ(hooked.hookCalls, static_cast<int>(records.size()));
  EXPECT_EQ(hooked.rows, FreshRows(folder));
  EXPECT_TRUE(LoadOver(folder, ListCollator(), true).read);

  // Read ahead for another folder's book.
  ProgramFolder other;
  other.WriteRecords(records);
  PrepareContactList(ListCollator(), other.Dir());
  EXPECT_TRUE(LoadOver(folder, ListCollator(), true).read);
}

// A book that is not there yet, or empty, when it is read ahead is read by
// the load.
TEST(ReadAheadOtherLoadTest, ABookMadeAfterItsReadAheadIsReadByTheLoad) {
  ProgramFolder folder;
  PrepareContactList(ListCollator(), folder.Dir());
  AwaitContactList();
  const std::vector<TContactRecord> records = FamilyRecords(40);
  folder.WriteRecords(records);
  EXPECT_EQ(LoadOver(folder, ListCollator(), false).rows, FreshRows(folder));

  folder.WriteRecords({});
  PrepareContactList(ListCollator(), folder.Dir());
  AwaitContactList();
  folder.WriteRecords(records);
  MoveWrittenTime(folder, 7);
  EXPECT_EQ(LoadOver(folder, ListCollator(), false).rows, FreshRows(folder));
}

struct SortCase {
  const char* name;
  std::vector<Shown> book;
  friend void PrintTo(const SortCase& c, std::ostream* os) { *os << c.name; }
};

class BookSortTest : public ContactBookTest, public ::testing::WithParamInterface<SortCase> {
 protected:
  std::vector<std::pair<QString, int>> Rows() const {
    std::vector<std::pair<QString, int>> rows;
    for (int row = 0; row < lines.Count(); ++row)
      rows.emplace_back(lines.Line(row).text, lines.Line(row).record);
    return rows;
  }

  void OpenShowing(const std::vector<Shown>& contacts) {
    folder.WriteRecords(RecordsShowing(contacts));
    lines.SetCollator(ListCollator());
    book.Open(folder.Dir(), files);
    book.Load(current, nullptr);
  }
};

// Equal lines stand in the order of their records, which the sort changes:
// the list must come out as a fresh start over the sorted file shows it.
TEST_P(BookSortTest, AfterASortTheListIsTheOneAFreshStartShows) {
  OpenShowing(GetParam().book);
  book.SortByName(current);
  ASSERT_EQ(startOvers.size(), 1u);
  EXPECT_TRUE(startOvers[0].renumbered) << "the list is renumbered, not built again";
  EXPECT_EQ(startOvers[0].linesLeft, static_cast<int>(GetParam().book.size()));
  EXPECT_EQ(Rows(), FreshRows(folder));
}

TEST_P(BookSortTest, AChangedContactsLineTakesItsSortedPlaceInTheSort) {
  OpenShowing(GetParam().book);
  TContactRecord changed = RecordNamed("MARIA FERNANDA SOUZA");
  changed.Phone.assign("0");
  current = changed;
  book.SaveAt(0, current);
  book.SortByName(current);
  EXPECT_EQ(Rows(), FreshRows(folder));
}

TEST_P(BookSortTest, AFileChangedBehindTheBooksBackIsListedAsItIsAfterTheSort) {
  OpenShowing(GetParam().book);
  book.File().CloseFile();
  std::vector<Shown> changed = GetParam().book;
  changed.back() = {"Aaron", "1"};
  folder.WriteRecords(RecordsShowing(changed));
  book.SortByName(current);
  EXPECT_EQ(Rows(), FreshRows(folder));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BookSortTest,
    ::testing::Values(
        SortCase{"EqualNamesAndPhones",
                 {{"Bea", "1"}, {"Ann", "2"}, {"Bea", "1"}, {"Ann", "2"}, {"Bea", "1"}}},
        // Equal in the list's order, told apart by the file's sort.
        SortCase{"NamesDifferingInCaseAlone",
                 {{"maria", "5"}, {"MARIA", "5"}, {"Maria", "5"}, {"mARIA", "5"}, {"Zoe", ""}}},
        SortCase{"LongSharedStarts",
                 {{"MARIA FERNANDA SOUZA LIMA", "21 555"},
                  {"MARIA FERNANDA SOUZA", "21 555"},
                  {"MARIA FERNANDA SOUZA", "21 554"},
                  {"maria fernanda souza", "21 555"},
                  {"MARIA FERNANDA SOUZ", "21 555"},
                  {"MARIA FERNANDA SOUZA LIMA", "21 555"},
                  {"MARIA FERNANDA", ""}}},
        // The list's order takes accented capitals and small letters as
        // equal, the file's sort puts capitals first: equal lines change
        // places.
        SortCase{"AccentedLettersDifferingInCaseAlone",
                 {{"\xE9mile", "3"},
                  {"Emile", "3"},
                  {"\xC9mile", "3"},
                  {"", ""},
                  {"\xE7a va", ""},
                  {" ", ""},
                  {"", ""},
                  {"\xC7a va", ""},
                  {"emile", "3"}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
