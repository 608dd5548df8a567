// Every step of a rewrite can fail: the disk fills, a folder is read-only,
// something sits where the backup goes, the kernel reports an I/O error. After
// each, every contact must still be found whole, and the next start must find
// the book as it was or as it was meant to become.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>

#include "StoreFiles.h"
#include "platform/core/AppError.h"
#include "store/TContactFile.h"
#include "support/FailingFileOps.h"
#include "support/FileSizeLimit.h"
#include "support/Unprivileged.h"

namespace {

using namespace storetest;
using Names = std::vector<std::string>;
using Op = FailingFileOps::Op;

const Names kBook{"Rui", "Ana", "Zoe", "Eva", "Bia"};
constexpr int kDeleted = 1;

const Names kAppended{"Kim", "Ivo"};

enum class Rewrite { Delete, Sort, Append };

Names Expected(Rewrite rewrite) {
  switch (rewrite) {
    case Rewrite::Delete:
      return Without(kBook, kDeleted);
    case Rewrite::Sort:
      return SortedByName(kBook);
    case Rewrite::Append:
      break;
  }
  Names names = kBook;
  names.insert(names.end(), kAppended.begin(), kAppended.end());
  return names;
}

void RunRewrite(Rewrite rewrite, TContactFile& file) {
  TContactRecord current;
  switch (rewrite) {
    case Rewrite::Delete:
      file.DeleteAt(kDeleted, current);
      break;
    case Rewrite::Sort:
      file.SortByName(current);
      break;
    case Rewrite::Append:
      file.AppendAll({RecordNamed(kAppended[0]), RecordNamed(kAppended[1])});
      break;
  }
}

// The error the step threw, or nothing.
std::optional<QString> Failure(const std::function<void()>& step) {
  try {
    step();
  } catch (const AppError& error) {
    return error.Description();
  }
  return std::nullopt;
}

QString SystemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

void ExpectNothingLost(const ProgramFolder& folder, const Names& before, const Names& after) {
  const auto whole = [&](const std::optional<Names>& names) {
    return names && (*names == before || *names == after);
  };
  EXPECT_TRUE(whole(NamesIn(folder.Data())) || whole(NamesIn(folder.Backup())))
      << "no whole copy in either file";
  const Names next = NamesAtNextStart(folder.Dir());
  EXPECT_TRUE(next == before || next == after)
      << "the next start finds " << next.size() << " contacts";
}

class RewriteFaults : public ::testing::TestWithParam<Rewrite> {
 protected:
  void SetUp() override { folder.WriteBook(kBook); }

  ProgramFolder folder;
};

TEST_P(RewriteFaults, AFullDiskStopsTheRewriteAndKeepsTheDataFile) {
  const QByteArray before = *ReadBytes(folder.Data());
  TContactFile file(folder.Dir());
  std::optional<QString> error;
  {
    FileSizeLimit limit(400);
    error = Failure([&] { RunRewrite(GetParam(), file); });
  }
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->contains(SystemText(EFBIG))) << error->toStdString();
  EXPECT_TRUE(error->contains(folder.Backup())) << error->toStdString();
  EXPECT_EQ(ReadBytes(folder.Data()), before);
  EXPECT_FALSE(EntryExists(folder.Backup())) << "the partial backup was left taking up space";
  ExpectNothingLost(folder, kBook, kBook);
}

TEST_P(RewriteFaults, AFolderWhereTheBackupGoesStopsTheRewrite) {
  ASSERT_TRUE(QDir().mkpath(folder.Backup() + "/inside"));
  TContactFile file(folder.Dir());
  const std::optional<QString> error = Failure([&] { RunRewrite(GetParam(), file); });
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->contains(SystemText(EISDIR))) << error->toStdString();
  EXPECT_TRUE(QFileInfo(folder.Backup() + "/inside").isDir());
  ExpectNothingLost(folder, kBook, kBook);
  EXPECT_EQ(NamesIn(folder.Data()), kBook);
}

TEST_P(RewriteFaults, AFolderInTheWayOfTheDataFileAtTheRenameLeavesTheWholeBackup) {
  FailingFileOps ops;
  const std::string moved = folder.DataPath() + ".moved";
  ops.BeforeNth(FailingFileOps::Rename, 1, [&] {
    ASSERT_EQ(::rename(folder.DataPath().c_str(), moved.c_str()), 0);
    ASSERT_EQ(::mkdir(folder.DataPath().c_str(), 0755), 0);
  });
  TContactFile file(folder.Dir(), ops);
  const std::optional<QString> error = Failure([&] { RunRewrite(GetParam(), file); });
  ASSERT_TRUE(ops.Fired());
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->contains(SystemText(EISDIR))) << error->toStdString();
  // The backup is complete and on disk: it is kept, since it may be the only
  // copy left.
  EXPECT_EQ(NamesIn(folder.Backup()), Expected(GetParam()));
  ASSERT_EQ(::rmdir(folder.DataPath().c_str()), 0);
  EXPECT_EQ(NamesAtNextStart(folder.Dir()), Expected(GetParam()));
}

TEST_P(RewriteFaults, ALinkPlantedBeforeTheBackupIsCreatedIsNeitherFollowedNorRemoved) {
  const QString victim = folder.Dir() + "victim.txt";
  WriteWholeFile(victim, "precious");
  FailingFileOps ops;
  // The second open is the backup's, right after the old one was removed.
  ops.BeforeNth(FailingFileOps::Open, 2, [&] {
    ASSERT_EQ(::symlink(victim.toStdString().c_str(), folder.BackupPath().c_str()), 0);
  });
  TContactFile file(folder.Dir(), ops);
  const std::optional<QString> error = Failure([&] { RunRewrite(GetParam(), file); });
  ASSERT_TRUE(ops.Fired());
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->contains(SystemText(EEXIST))) << error->toStdString();
  EXPECT_EQ(ReadBytes(victim), QByteArray("precious"));
  EXPECT_TRUE(QFileInfo(folder.Backup()).isSymLink());
  EXPECT_EQ(NamesIn(folder.Data()), kBook);
}

TEST_P(RewriteFaults, AReadOnlyFolderStopsTheRewrite) {
  if (RunUnprivilegedIfRoot()) return;
  ASSERT_EQ(::chmod(folder.Dir().toStdString().c_str(), 0555), 0);
  TContactFile file(folder.Dir());
  const std::optional<QString> error = Failure([&] { RunRewrite(GetParam(), file); });
  ::chmod(folder.Dir().toStdString().c_str(), 0755);
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->contains(SystemText(EACCES))) << error->toStdString();
  ExpectNothingLost(folder, kBook, kBook);
}

// Every call of every kind fails once in turn, until the rewrite runs past the
// last one. Each failure must be reported, and nothing may be lost.
TEST_P(RewriteFaults, EveryFailingCallIsReportedAndLosesNothing) {
  for (int op = 0; op < FailingFileOps::kOps; ++op) {
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE(testing::Message() << FailingFileOps::Name(Op(op)) << " #" << nth);
      ProgramFolder fresh;
      fresh.WriteBook(kBook);
      FailingFileOps ops;
      TContactFile file(fresh.Dir(), ops);
      file.Rewind();  // open, as the main window holds it
      ops.FailNth(Op(op), nth, EIO);
      const std::optional<QString> error = Failure([&] { RunRewrite(GetParam(), file); });
      if (!ops.Fired()) {
        EXPECT_FALSE(error);
        EXPECT_EQ(NamesIn(fresh.Data()), Expected(GetParam()));
        break;
      }
      ASSERT_TRUE(error);
      EXPECT_TRUE(error->contains(SystemText(EIO))) << error->toStdString();
      ExpectNothingLost(fresh, kBook, Expected(GetParam()));
    }
  }
}

std::string RewriteName(const ::testing::TestParamInfo<Rewrite>& info) {
  switch (info.param) {
    case Rewrite::Delete:
      return "Delete";
    case Rewrite::Sort:
      return "Sort";
    case Rewrite::Append:
      break;
  }
  return "Append";
}

INSTANTIATE_TEST_SUITE_P(Store, RewriteFaults,
                         ::testing::Values(Rewrite::Delete, Rewrite::Sort, Rewrite::Append),
                         RewriteName);

// One failing step of a delete on a closed file, and what it must leave.
struct StepCase {
  const char* step;
  Op op;
  int nth;
  int error;
  bool replaced;     // Kadrel.dat holds the new book
  bool backupKept;   // KADREL.BAK holds the new book
  const char* file;  // the file the error names
};

const StepCase kSteps[] = {
    {"opening the data file", FailingFileOps::Open, 1, EACCES, false, false, "Kadrel.dat"},
    {"reading its size", FailingFileOps::Fstat, 1, EIO, false, false, "Kadrel.dat"},
    {"removing an old backup", FailingFileOps::Unlink, 1, EACCES, false, false, "KADREL.BAK"},
    {"creating the backup", FailingFileOps::Open, 2, ENOSPC, false, false, "KADREL.BAK"},
    {"setting its permissions", FailingFileOps::Fchmod, 1, EPERM, false, false, "KADREL.BAK"},
    {"reading the records", FailingFileOps::Pread, 1, EIO, false, false, "Kadrel.dat"},
    {"writing the backup", FailingFileOps::Pwrite, 2, ENOSPC, false, false, "KADREL.BAK"},
    {"closing the data file", FailingFileOps::Close, 1, EIO, false, false, "Kadrel.dat"},
    {"putting the backup on disk", FailingFileOps::Fsync, 1, EIO, false, false, "KADREL.BAK"},
    {"closing the backup", FailingFileOps::Close, 2, EIO, false, false, "KADREL.BAK"},
    {"renaming the backup", FailingFileOps::Rename, 1, EIO, false, true, "KADREL.BAK"},
    {"opening the folder", FailingFileOps::Open, 3, EMFILE, true, false, ""},
    {"putting the folder on disk", FailingFileOps::Fsync, 2, EIO, true, false, ""},
    {"closing the folder", FailingFileOps::Close, 3, EIO, true, false, ""},
};

TEST(StoreRewriteSteps, EachStepThatFailsLeavesTheBookAsItWasOrAsItBecame) {
  const Names after = Without(kBook, kDeleted);
  for (const StepCase& c : kSteps) {
    SCOPED_TRACE(c.step);
    ProgramFolder folder;
    folder.WriteBook(kBook);
    FailingFileOps ops;
    ops.FailNth(c.op, c.nth, c.error);
    TContactFile file(folder.Dir(), ops);
    const std::optional<QString> error = Failure([&] { RunRewrite(Rewrite::Delete, file); });
    ASSERT_TRUE(ops.Fired());
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains(SystemText(c.error))) << error->toStdString();
    EXPECT_TRUE(error->contains(folder.Dir() + c.file)) << error->toStdString();
    EXPECT_EQ(NamesIn(folder.Data()), c.replaced ? after : kBook);
    if (c.backupKept) {
      EXPECT_EQ(NamesIn(folder.Backup()), after);
    } else {
      EXPECT_FALSE(EntryExists(folder.Backup()));
    }
  }
}

TEST(StoreRewriteSteps, AShortWriteIsCarriedOnAndAFullDiskAfterItIsReported) {
  const Names after = Without(kBook, kDeleted);
  {
    ProgramFolder folder;
    folder.WriteBook(kBook);
    FailingFileOps ops;
    ops.ShortWriteNth(1, 0);
    TContactFile file(folder.Dir(), ops);
    RunRewrite(Rewrite::Delete, file);
    EXPECT_TRUE(ops.Fired());
    EXPECT_EQ(NamesIn(folder.Data()), after);
  }
  {
    ProgramFolder folder;
    folder.WriteBook(kBook);
    FailingFileOps ops;
    ops.ShortWriteNth(2, ENOSPC);
    TContactFile file(folder.Dir(), ops);
    const std::optional<QString> error = Failure([&] { RunRewrite(Rewrite::Delete, file); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains(SystemText(ENOSPC))) << error->toStdString();
    EXPECT_EQ(NamesIn(folder.Data()), kBook);
    EXPECT_FALSE(EntryExists(folder.Backup()));
  }
}

TEST(StoreWriteFaults, AContactWrittenHalfByAFullDiskIsNotCounted) {
  ProgramFolder folder;
  folder.WriteBook({"Ana", "Rui"});
  TContactFile file(folder.Dir());
  file.Rewind();
  std::optional<QString> error;
  {
    FileSizeLimit limit(2 * kRecordSize + 100);
    error = Failure([&] { file.WriteAt(2, RecordNamed("Eva")); });
  }
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->contains(SystemText(EFBIG))) << error->toStdString();
  EXPECT_TRUE(error->contains(folder.Data())) << error->toStdString();
  EXPECT_EQ(file.RecordCount(), 2);
  EXPECT_EQ(PassNames(file), (Names{"Ana", "Rui"}));
  // With room again the same append fills the fragment.
  file.WriteAt(2, RecordNamed("Eva"));
  EXPECT_EQ(NamesIn(folder.Data()), (Names{"Ana", "Rui", "Eva"}));
}

TEST(StoreWriteFaults, AWriteThatDoesNotReachTheDiskIsReported) {
  for (Op op : {FailingFileOps::Pwrite, FailingFileOps::Fsync}) {
    SCOPED_TRACE(FailingFileOps::Name(op));
    ProgramFolder folder;
    folder.WriteBook({"Ana"});
    FailingFileOps ops;
    TContactFile file(folder.Dir(), ops);
    file.Rewind();
    ops.FailNth(op, 1, EIO);
    const std::optional<QString> error = Failure([&] { file.WriteAt(1, RecordNamed("Eva")); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains(SystemText(EIO))) << error->toStdString();
  }
}

TEST(StoreStartFaults, AFailedRestoreKeepsTheBackupForTheNextTry) {
  ProgramFolder folder;
  WriteWholeFile(folder.Backup(), BookBytes(kBook));
  FailingFileOps ops;
  ops.FailNth(FailingFileOps::Rename, 1, EIO);
  TContactFile file(folder.Dir(), ops);
  const std::optional<QString> error = Failure([&] { file.CreateIfMissing(); });
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->contains(SystemText(EIO))) << error->toStdString();
  EXPECT_FALSE(EntryExists(folder.Data()));
  EXPECT_EQ(NamesIn(folder.Backup()), kBook);
  EXPECT_EQ(NamesAtNextStart(folder.Dir()), kBook);
}

TEST(StoreStartFaults, ADataFileThatCannotBeLookedAtIsNotReplacedByAnEmptyOne) {
  for (Op op : {FailingFileOps::Stat, FailingFileOps::Lstat}) {
    SCOPED_TRACE(FailingFileOps::Name(op));
    ProgramFolder folder;
    WriteWholeFile(folder.Backup(), BookBytes(kBook));
    FailingFileOps ops;
    ops.FailNth(op, 1, EACCES);
    TContactFile file(folder.Dir(), ops);
    const std::optional<QString> error = Failure([&] { file.CreateIfMissing(); });
    ASSERT_TRUE(error);
    EXPECT_FALSE(EntryExists(folder.Data()));
    EXPECT_EQ(NamesAtNextStart(folder.Dir()), kBook);
  }
}

TEST(StoreStartFaults, ADataFileInAReadOnlyFolderCannotBeCreated) {
  if (RunUnprivilegedIfRoot()) return;
  ProgramFolder folder;
  ASSERT_EQ(::chmod(folder.Dir().toStdString().c_str(), 0555), 0);
  TContactFile file(folder.Dir());
  const std::optional<QString> error = Failure([&] { file.CreateIfMissing(); });
  ::chmod(folder.Dir().toStdString().c_str(), 0755);
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->contains(SystemText(EACCES))) << error->toStdString();
  EXPECT_TRUE(error->contains(folder.Data())) << error->toStdString();
}

TEST(StoreStartFaults, AFolderInPlaceOfTheDataFileCannotBeOpened) {
  ProgramFolder folder;
  ASSERT_TRUE(QDir().mkdir(folder.Data()));
  TContactFile file(folder.Dir());
  EXPECT_FALSE(file.CreateIfMissing());
  const std::optional<QString> error = Failure([&] { file.Rewind(); });
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->contains(SystemText(EISDIR))) << error->toStdString();
}

}  // namespace
