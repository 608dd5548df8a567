#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <random>
#include <set>

#include "StoreFiles.h"
#include "platform/core/AppError.h"
#include "store/LetterCase.h"
#include "store/TContactFile.h"
#include "support/FailingFileOps.h"

namespace {

using namespace storetest;
using Names = std::vector<std::string>;

// More records than one read-ahead chunk holds, so passes, deletes and sorts
// cross chunk boundaries.
Names ManyNames(std::size_t count) {
  std::mt19937 random(7);
  Names names;
  for (std::size_t i = 0; i < count; ++i) {
    std::string name = "n" + std::to_string(i);
    const int letters = static_cast<int>(random() % 6);
    for (int k = 0; k < letters; ++k)
      name.insert(name.begin(), static_cast<char>('a' + random() % 26));
    names.push_back(name);
  }
  return names;
}

std::string NameOf(const TContactRecord& record) { return std::string(record.Name.value()); }

// The description the user reads names the failure and the file.
void ExpectFailure(const std::function<void()>& step, const QString& reason, const QString& file) {
  try {
    step();
    ADD_FAILURE() << "no error for " << file.toStdString();
  } catch (const AppError& error) {
    EXPECT_TRUE(error.Description().contains(reason)) << error.Description().toStdString();
    EXPECT_TRUE(error.Description().contains(file)) << error.Description().toStdString();
  }
}

class StoreContactFile : public ::testing::Test {
 protected:
  ProgramFolder folder;
  TContactFile file{folder.Dir()};
  TContactRecord current;
};

TEST_F(StoreContactFile, AMissingDataFileIsCreatedEmptyOnceAndAnExistingOneIsLeftAlone) {
  EXPECT_TRUE(file.CreateIfMissing());
  EXPECT_EQ(ReadBytes(folder.Data()), QByteArray());
  EXPECT_FALSE(file.CreateIfMissing());

  folder.WriteBook({"Ana", "Rui"});
  const QByteArray before = *ReadBytes(folder.Data());
  EXPECT_FALSE(TContactFile(folder.Dir()).CreateIfMissing());
  EXPECT_EQ(ReadBytes(folder.Data()), before);
}

TEST_F(StoreContactFile, ALeftoverBackupWithoutADataFileBecomesTheDataFileAgain) {
  WriteWholeFile(folder.Backup(), BookBytes({"Ana", "Rui"}));
  EXPECT_FALSE(file.CreateIfMissing());
  EXPECT_EQ(NamesIn(folder.Data()), (Names{"Ana", "Rui"}));
  EXPECT_FALSE(EntryExists(folder.Backup()));
}

TEST_F(StoreContactFile, ABackupBesideAWholeDataFileIsNotRestored) {
  folder.WriteBook({"Ana"});
  WriteWholeFile(folder.Backup(), BookBytes({"Old"}));
  EXPECT_FALSE(file.CreateIfMissing());
  EXPECT_EQ(PassNames(file), Names{"Ana"});
}

TEST_F(StoreContactFile, AFolderNamedLikeTheBackupIsNotTakenForOne) {
  ASSERT_TRUE(QDir().mkdir(folder.Backup()));
  EXPECT_TRUE(file.CreateIfMissing());
  EXPECT_TRUE(QFileInfo(folder.Data()).isFile());
  EXPECT_TRUE(QFileInfo(folder.Backup()).isDir());
}

TEST_F(StoreContactFile, OnlyWholeRecordsCount) {
  struct Case {
    qsizetype bytes;
    int records;
  } const cases[] = {{0, 0}, {283, 0}, {284, 1}, {570, 2}, {851, 2}, {852, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    QByteArray bytes = BookBytes({"A", "B", "C"}).left(c.bytes);
    bytes.resize(c.bytes, '\x7F');
    WriteWholeFile(folder.Data(), bytes);
    const Names all{"A", "B", "C"};
    EXPECT_EQ(PassNames(file), Names(all.begin(), all.begin() + c.records));
    EXPECT_EQ(file.RecordCount(), c.records);
  }
}

TEST_F(StoreContactFile, ATrailingFragmentIsNeverReadAndAnAppendOverwritesIt) {
  QByteArray bytes = BookBytes({"A", "B"});
  bytes.append("\x05ZZZZZ", 2);
  WriteWholeFile(folder.Data(), bytes);
  EXPECT_EQ(PassNames(file), (Names{"A", "B"}));
  EXPECT_EQ(file.RecordCount(), 2);
  file.WriteAt(2, RecordNamed("C"));
  EXPECT_EQ(ReadBytes(folder.Data()), BookBytes({"A", "B", "C"}));
}

TEST_F(StoreContactFile, AppendingToAnEmptyFileWritesOneRecord) {
  ASSERT_TRUE(file.CreateIfMissing());
  file.Rewind();
  file.WriteAt(file.RecordCount(), RecordNamed("Ana"));
  EXPECT_EQ(ReadBytes(folder.Data()), BookBytes({"Ana"}));
  EXPECT_EQ(file.RecordCount(), 1);
}

TEST_F(StoreContactFile, OverwritingARecordChangesOnlyItsBytes) {
  folder.WriteBook({"A", "B", "C", "D", "E"});
  const QByteArray before = *ReadBytes(folder.Data());
  file.Rewind();
  file.WriteAt(2, RecordNamed("Changed"));
  const QByteArray after = *ReadBytes(folder.Data());
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.left(568), before.left(568));
  EXPECT_EQ(after.mid(568, 284), BookBytes({"Changed"}));
  EXPECT_EQ(after.mid(852), before.mid(852));
}

TEST_F(StoreContactFile, WritingOutsideTheRecordsFails) {
  folder.WriteBook({"A", "B"});
  file.Rewind();
  for (int n : {-1, 3, 1000}) {
    SCOPED_TRACE(n);
    ExpectFailure([&] { file.WriteAt(n, RecordNamed("X")); }, "Invalid argument", folder.Data());
  }
  EXPECT_EQ(ReadBytes(folder.Data()), BookBytes({"A", "B"}));
}

TEST_F(StoreContactFile, APassSeesEveryEarlierWrite) {
  const Names names = ManyNames(3000);
  folder.WriteBook(names);
  file.Rewind();
  file.ReadNext(current);
  // Records already read ahead, and one beyond the first chunk.
  file.WriteAt(2500, RecordNamed("Far"));
  file.WriteAt(3, RecordNamed("Three"));
  file.WriteAt(1, RecordNamed("One"));
  file.ReadNext(current);
  EXPECT_EQ(NameOf(current), names[2]);
  file.ReadNext(current);
  EXPECT_EQ(NameOf(current), "Three");
  for (int i = 4; i < 2500; ++i) file.ReadNext(current);
  file.ReadNext(current);
  EXPECT_EQ(NameOf(current), "Far");

  // An append after the whole file was read is read too.
  while (!file.AtEnd()) file.ReadNext(current);
  file.WriteAt(3000, RecordNamed("Appended"));
  file.WriteAt(2999, RecordNamed("Last"));
  ASSERT_FALSE(file.AtEnd());
  file.ReadNext(current);
  EXPECT_EQ(NameOf(current), "Appended");
  EXPECT_TRUE(file.AtEnd());
}

TEST_F(StoreContactFile, APassReadsEveryRecordInFileOrder) {
  const Names names = ManyNames(5000);
  folder.WriteBook(names);
  EXPECT_EQ(PassNames(file), names);
  EXPECT_EQ(file.RecordCount(), 5000);
  // The record left current is the last one read, whole.
  file.Rewind();
  while (!file.AtEnd()) file.ReadNext(current);
  EXPECT_EQ(current, RecordNamed(names.back()));
}

TEST_F(StoreContactFile, ReadingByNumberFindsThatRecordAndGoesOnFromThere) {
  folder.WriteBook({"A", "B", "C"});
  file.ReadAt(1, current);
  EXPECT_EQ(current, RecordNamed("B"));
  file.ReadNext(current);
  EXPECT_EQ(current, RecordNamed("C"));
  EXPECT_TRUE(file.AtEnd());
  ExpectFailure([&] { file.ReadAt(3, current); }, "end of file", folder.Data());
  ExpectFailure([&] { file.ReadAt(-1, current); }, "Invalid argument", folder.Data());
}

TEST_F(StoreContactFile, ReadingPastTheEndFails) {
  folder.WriteBook({"A"});
  file.Rewind();
  file.ReadNext(current);
  ExpectFailure([&] { file.ReadNext(current); }, "end of file", folder.Data());
  EXPECT_EQ(current, RecordNamed("A"));
}

TEST_F(StoreContactFile, AMissingDataFileCannotBeOpened) {
  ExpectFailure([&] { file.Rewind(); }, "No such file or directory", folder.Data());
  ExpectFailure([&] { file.ReadAt(0, current); }, "No such file or directory", folder.Data());
  ExpectFailure([&] { file.WriteAt(0, RecordNamed("A")); }, "No such file or directory",
                folder.Data());
  EXPECT_FALSE(file.IsOpen());
}

TEST_F(StoreContactFile, AClosedFileCannotBeReadOrClosed) {
  folder.WriteBook({"A"});
  ExpectFailure([&] { file.AtEnd(); }, "Bad file descriptor", folder.Data());
  ExpectFailure([&] { file.ReadNext(current); }, "Bad file descriptor", folder.Data());
  ExpectFailure([&] { file.CloseFile(); }, "Bad file descriptor", folder.Data());
  file.Rewind();
  EXPECT_TRUE(file.IsOpen());
  file.CloseFile();
  EXPECT_FALSE(file.IsOpen());
  ExpectFailure([&] { file.CloseFile(); }, "Bad file descriptor", folder.Data());
}

TEST_F(StoreContactFile, RewindingAgainStartsOver) {
  folder.WriteBook({"A", "B"});
  file.Rewind();
  file.ReadNext(current);
  file.Rewind();
  file.ReadNext(current);
  EXPECT_EQ(current, RecordNamed("A"));
}

TEST_F(StoreContactFile, DeletingRemovesOneRecordAndKeepsTheOthersInOrder) {
  struct Case {
    Names before;
    int n;
    Names after;
  } const cases[] = {
      {{"A", "B", "C"}, 1, {"A", "C"}},
      {{"A", "B", "C"}, 0, {"B", "C"}},
      {{"A", "B", "C"}, 2, {"A", "B"}},
      {{"A"}, 0, {}},
      // Not a record: the file is rewritten as it was.
      {{"A", "B", "C"}, 3, {"A", "B", "C"}},
      {{"A", "B", "C"}, -1, {"A", "B", "C"}},
      {{}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before.size() << " records, delete " << c.n);
    folder.WriteBook(c.before);
    TContactRecord last = RecordNamed("untouched");
    TContactFile book(folder.Dir());
    book.DeleteAt(c.n, last);
    EXPECT_EQ(ReadBytes(folder.Data()), BookBytes(c.after));
    EXPECT_FALSE(EntryExists(folder.Backup()));
    EXPECT_FALSE(book.IsOpen());
    EXPECT_EQ(last, RecordNamed(c.before.empty() ? "untouched" : c.before.back()));
  }
}

TEST_F(StoreContactFile, DeletingCopiesTheOtherRecordsByteForByte) {
  // Bytes after the values are not significant, but they are the user's.
  QByteArray bytes = BookBytes({"A", "B", "C"});
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\0') bytes[i] = static_cast<char>(i % 251);
  }
  WriteWholeFile(folder.Data(), bytes);
  file.DeleteAt(1, current);
  EXPECT_EQ(ReadBytes(folder.Data()), bytes.left(284) + bytes.mid(568));
}

TEST_F(StoreContactFile, DeletingInALargeFileKeepsEveryOtherRecord) {
  const Names names = ManyNames(5000);
  for (int n : {0, 2047, 2048, 4999}) {
    SCOPED_TRACE(n);
    folder.WriteBook(names);
    file.DeleteAt(n, current);
    EXPECT_EQ(PassNames(file), Without(names, static_cast<std::size_t>(n)));
  }
}

TEST_F(StoreContactFile, AWriteAfterADeleteReachesTheNewDataFile) {
  folder.WriteBook({"A", "B", "C"});
  file.Rewind();
  file.DeleteAt(1, current);
  file.WriteAt(2, RecordNamed("D"));
  file.WriteAt(0, RecordNamed("A2"));
  EXPECT_EQ(NamesIn(folder.Data()), (Names{"A2", "C", "D"}));
}

std::vector<TContactRecord> Contacts(const Names& names) {
  std::vector<TContactRecord> records;
  for (const std::string& name : names) records.push_back(RecordNamed(name));
  return records;
}

Names Joined(Names first, const Names& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

TEST_F(StoreContactFile, AppendingManyPutsThemAfterTheOthersInOneReplacement) {
  struct Case {
    const char* what;
    Names before;
    Names added;
  } const cases[] = {
      {"to an empty book", {}, {"Ana"}},
      {"to a small book", {"Rui", "Ana"}, {"Zoe", "Eva", "Bia"}},
      // Both the copy and the new records cross read-ahead chunks.
      {"to a large book", ManyNames(4100), ManyNames(2500)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder.WriteBook(c.before);
    TContactFile book(folder.Dir());
    book.Rewind();
    book.AppendAll(Contacts(c.added));
    EXPECT_EQ(ReadBytes(folder.Data()), BookBytes(Joined(c.before, c.added)));
    EXPECT_FALSE(EntryExists(folder.Backup()));
    EXPECT_FALSE(book.IsOpen());
    EXPECT_EQ(book.RecordCount(), static_cast<int>(c.before.size() + c.added.size()));
  }
}

TEST_F(StoreContactFile, ALargeAppendKeepsEveryRecordInItsPlace) {
  // The old book is copied in more than one block, and the new records are
  // encoded in more than one piece, each in parts side by side.
  const Names before = ManyNames(5000);
  Names added;
  for (int i = 0; i < 40000; ++i) added.push_back("added " + std::to_string(i));
  folder.WriteBook(before);
  file.Rewind();
  file.AppendAll(Contacts(added));
  EXPECT_EQ(ReadBytes(folder.Data()), BookBytes(Joined(before, added)));
  EXPECT_FALSE(EntryExists(folder.Backup()));
}

TEST_F(StoreContactFile, RecordsInPartsAreAppendedAsIfJoined) {
  // Empty parts among them, and pieces of encoding that begin in one part and
  // end in another.
  const Names many = ManyNames(20000);
  const std::vector<std::vector<TContactRecord>> parts{
      {}, Contacts({"B", "C"}), {}, Contacts(many), Contacts({"D"}), {}};
  folder.WriteBook({"A"});
  file.AppendAll(AppendedRecords(parts));
  EXPECT_EQ(ReadBytes(folder.Data()), BookBytes(Joined(Joined({"A", "B", "C"}, many), {"D"})));
}

TEST_F(StoreContactFile, AppendingKeepsTheOldRecordsByteForByteAndDropsATrailingFragment) {
  QByteArray bytes = BookBytes({"A", "B"});
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\0') bytes[i] = static_cast<char>(i % 251);
  }
  WriteWholeFile(folder.Data(), bytes + QByteArray("\x05ZZ"));
  file.AppendAll(Contacts({"C"}));
  EXPECT_EQ(ReadBytes(folder.Data()), bytes + BookBytes({"C"}));
  // The file was replaced: the next write reaches the new one.
  file.WriteAt(3, RecordNamed("D"));
  EXPECT_EQ(ReadBytes(folder.Data()), bytes + BookBytes({"C", "D"}));
}

TEST_F(StoreContactFile, AppendingNothingLeavesTheDataFileAsItWas) {
  folder.WriteBook({"A"});
  struct stat before {};
  ASSERT_EQ(stat(folder.DataPath().c_str(), &before), 0);
  file.AppendAll({});
  struct stat after {};
  ASSERT_EQ(stat(folder.DataPath().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the file was rewritten";
  EXPECT_EQ(NamesIn(folder.Data()), Names{"A"});
}

TEST_F(StoreContactFile, ARewriteKeepsTheDataFilesPermissionsWhateverTheUmask) {
  folder.WriteBook({"B", "A"});
  ASSERT_EQ(chmod(folder.DataPath().c_str(), 0640), 0);
  const mode_t saved = umask(0077);
  file.SortByName(current);
  file.DeleteAt(0, current);
  file.AppendAll(Contacts({"C"}));
  umask(saved);
  struct stat status {};
  ASSERT_EQ(stat(folder.DataPath().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(StoreContactFile, ANewBookAndItsRewritesAreReadableByItsUserAloneWhateverTheUmask) {
  const mode_t saved = umask(0);
  ASSERT_TRUE(file.CreateIfMissing());
  file.AppendAll(Contacts({"B", "A"}));
  file.SortByName(current);
  umask(saved);
  struct stat status {};
  ASSERT_EQ(stat(folder.DataPath().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
}

TEST_F(StoreContactFile, SortingFoldsOnlyAToZAndPutsHighBytesLast) {
  folder.WriteBook({"bob", "Alice", "Zed", "alice", "\xE9mile", "ZORRO", "\xC9mile"});
  file.SortByName(current);
  EXPECT_FALSE(EntryExists(folder.Backup()));
  EXPECT_FALSE(file.IsOpen());
  const Names sorted = PassNames(file);
  ASSERT_EQ(sorted.size(), 7u);
  EXPECT_EQ((std::set<std::string>{sorted[0], sorted[1]}),
            (std::set<std::string>{"Alice", "alice"}));
  EXPECT_EQ(Names(sorted.begin() + 2, sorted.end()),
            (Names{"bob", "Zed", "ZORRO", "\xC9mile", "\xE9mile"}));
}

TEST_F(StoreContactFile, AfterSortingTheRecordNumbersAreTheSortedPositions) {
  folder.WriteBook({"c", "a", "b"});
  file.SortByName(current);
  // The sorted records went out through the current record.
  EXPECT_EQ(current, RecordNamed("c"));
  for (int i = 0; i < 3; ++i) {
    file.ReadAt(i, current);
    EXPECT_EQ(NameOf(current), std::string(1, static_cast<char>('a' + i)));
  }
}

TEST_F(StoreContactFile, SortingALargeFileGivesNameOrder) {
  const Names names = ManyNames(5000);
  folder.WriteBook(names);
  file.SortByName(current);
  EXPECT_EQ(PassNames(file), SortedByName(names));
}

TEST_F(StoreContactFile, SortingNamesThatShareLongStartsTellsWhereEachRecordCameFrom) {
  // Names alike in their first eight bytes and beyond, and short names that
  // differ only in zero bytes after them: each pair is told apart past the
  // part that most comparisons look at.
  const Names names{"MARIA FERNANDA SOUZA",
                    std::string("AB\0", 3),
                    "maria fernanda souza lima",
                    "MARIA FERNANDA",
                    "MARIA FERNANDA SOUZ",
                    std::string("AB\0\0", 4),
                    "AB",
                    "maria fernanda souza",
                    "MARIA FERNANDA SOUZA",
                    "MARIA FERNANDA SOUZA\xC9",
                    "MARIA FERNANDa"};
  folder.WriteBook(names);
  const std::vector<std::uint32_t> order = file.SortByName(current);
  Names expected(names.size());
  std::vector<std::uint32_t> reference(names.size());
  for (std::uint32_t i = 0; i < names.size(); ++i) reference[i] = i;
  std::stable_sort(reference.begin(), reference.end(), [&](std::uint32_t a, std::uint32_t b) {
    return CompareNames(names[a], names[b]) < 0;
  });
  EXPECT_EQ(order, reference) << "equal names keep their file order";
  for (std::size_t i = 0; i < names.size(); ++i) expected[i] = names[reference[i]];
  EXPECT_EQ(PassNames(file), expected);
}

TEST_F(StoreContactFile, ALookAtOneRecordLeavesThePassWhereItWas) {
  folder.WriteBook({"a", "b", "c"});
  file.Rewind();
  file.ReadNext(current);
  RecordBytes looked{};
  file.PeekStored(2, looked.data());
  EXPECT_EQ(NameOf(DecodeRecord(looked.data())), "c");
  file.ReadNext(current);
  EXPECT_EQ(NameOf(current), "b");
  EXPECT_THROW(file.PeekStored(3, looked.data()), AppError);
  // After a rewrite the file is closed; a look opens it again.
  file.SortByName(current);
  file.PeekStored(0, looked.data());
  EXPECT_EQ(NameOf(DecodeRecord(looked.data())), "a");
}

TEST(StoreReadBlock, ABlockIsReadWholeOrUpToTheReadThatFailedWithItsFailureKept) {
  ProgramFolder folder;
  Names names;
  for (int i = 0; i < 5000; ++i) names.push_back("n" + std::to_string(i));
  folder.WriteBook(names);
  // Whole: every record, no failure; then the second of the file's reads
  // fails: the records of the first are there, and the failure to throw.
  for (const int failing : {0, 2}) {
    SCOPED_TRACE(failing ? "a read fails" : "all read");
    FailingFileOps ops;
    TContactFile file(folder.Dir(), ops);
    file.Rewind();
    if (failing) ops.FailNth(FailingFileOps::Pread, failing, EIO);
    std::vector<std::uint8_t> block(5000 * kRecordSize);
    std::exception_ptr failure;
    const int got = file.ReadStoredBlock(0, 5000, block.data(), failure);
    EXPECT_EQ(got, failing ? 2048 : 5000);
    EXPECT_EQ(failure != nullptr, failing != 0);
    for (int i = 0; i < got; ++i)
      ASSERT_EQ(NameOf(DecodeRecord(block.data() + static_cast<std::size_t>(i) * kRecordSize)),
                names[static_cast<std::size_t>(i)]);
    if (failure) EXPECT_THROW(std::rethrow_exception(failure), AppError);
  }
}

TEST_F(StoreContactFile, SortingAnEmptyFileLeavesItEmpty) {
  ASSERT_TRUE(file.CreateIfMissing());
  current = RecordNamed("kept");
  file.SortByName(current);
  EXPECT_EQ(ReadBytes(folder.Data()), QByteArray());
  EXPECT_EQ(current, RecordNamed("kept"));
}

TEST(StoreNameOrder, ComparesFoldedUnsignedBytesWithAPrefixFirst) {
  struct Case {
    std::string a;
    std::string b;
    bool less;
  } const cases[] = {
      {"Alice", "bob", true},
      {"bob", "Alice", false},
      {"Alice", "alice", false},
      {"alice", "Alice", false},
      {"Al", "Alice", true},
      {"Alice", "Al", false},
      {"", "A", true},
      {"Zed", "\xE9mile", true},
      {"\xC9mile", "\xE9mile", true},  // accented capitals are not folded
      {"a", "_", true},                // folded up, not down: 'A' is below '_'
      {"[", "a", false},
      {"ALEXANDER JONES", "alexander smith", true},  // decided after the eighth byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " < " + c.b);
    EXPECT_EQ(NameLess(RecordNamed(c.a), RecordNamed(c.b)), c.less);
  }
}

TEST_F(StoreContactFile, ARewriteNeverStartsWithoutTheDataFile) {
  // The backup is then the only copy, and rewriting it would lose it.
  const QByteArray only = BookBytes({"Ana", "Rui"});
  WriteWholeFile(folder.Backup(), only);
  ExpectFailure([&] { file.DeleteAt(0, current); }, "No such file or directory", folder.Data());
  ExpectFailure([&] { file.SortByName(current); }, "No such file or directory", folder.Data());
  ExpectFailure([&] { file.AppendAll(Contacts({"Eva"})); }, "No such file or directory",
                folder.Data());
  EXPECT_EQ(ReadBytes(folder.Backup()), only);
  EXPECT_EQ(NamesAtNextStart(folder.Dir()), (Names{"Ana", "Rui"}));
}

TEST_F(StoreContactFile, ASymlinkLeftAsTheBackupIsReplacedNotFollowed) {
  folder.WriteBook({"B", "A"});
  const QString victim = folder.Dir() + "victim.txt";
  WriteWholeFile(victim, "precious");
  ASSERT_EQ(symlink(victim.toStdString().c_str(), folder.BackupPath().c_str()), 0);
  file.SortByName(current);
  EXPECT_EQ(ReadBytes(victim), QByteArray("precious"));
  EXPECT_EQ(NamesIn(folder.Data()), (Names{"A", "B"}));
  EXPECT_FALSE(QFileInfo(folder.Data()).isSymLink());
  EXPECT_FALSE(EntryExists(folder.Backup()));
}

TEST_F(StoreContactFile, ErasingRemovesTheDataFileAndAnyLeftoverBackup) {
  folder.WriteBook({"A"});
  WriteWholeFile(folder.Backup(), BookBytes({"Old"}));
  file.Rewind();
  file.EraseFile();
  EXPECT_FALSE(file.IsOpen());
  EXPECT_FALSE(EntryExists(folder.Data()));
  EXPECT_FALSE(EntryExists(folder.Backup()));
  // The next start begins an empty book, not the old one.
  TContactFile next(folder.Dir());
  EXPECT_TRUE(next.CreateIfMissing());
  EXPECT_EQ(PassNames(next), Names{});
}

TEST_F(StoreContactFile, ErasingAMissingDataFileFails) {
  ExpectFailure([&] { file.EraseFile(); }, "No such file or directory", folder.Data());
}

TEST_F(StoreContactFile, TheCountOfAClosedFileIsItsSizeNow) {
  folder.WriteBook({"A", "B"});
  EXPECT_EQ(file.RecordCount(), 2);
  file.DeleteAt(0, current);
  EXPECT_EQ(file.RecordCount(), 1);
}

TEST_F(StoreContactFile, TheNamesAreTheProgramFolderFollowedByTheFileNames) {
  EXPECT_EQ(file.FileName(), folder.Dir() + "Kadrel.dat");
  EXPECT_EQ(file.BackupName(), folder.Dir() + "KADREL.BAK");
}

}  // namespace
