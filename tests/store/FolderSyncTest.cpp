// Every change to the data file ends with a sync of its folder, so that the
// rename or removal itself is on disk. Some file systems cannot sync folders
// at all and say EINVAL every time: the change is then as done as it can be.
// Any other failure there is reported, but the change has been made, and the
// caller must be able to tell.
#include <gtest/gtest.h>
#include <QFile>
#include <cerrno>
#include <functional>

#include "StoreFiles.h"
#include "platform/core/AppError.h"
#include "store/TContactFile.h"
#include "support/FailingFileOps.h"
#include "support/FileSizeLimit.h"

namespace {

using namespace storetest;
using Names = std::vector<std::string>;

const Names kBook{"Rui", "Ana", "Zoe"};

struct Change {
  const char* name;
  // Sets the folder up before the change.
  std::function<void(ProgramFolder&)> prepare;
  std::function<void(TContactFile&)> run;
  // What the folder holds once the change is made.
  std::function<void(const ProgramFolder&)> check;
};

const Change kChanges[] = {
    {"delete", [](ProgramFolder& f) { f.WriteBook(kBook); },
     [](TContactFile& file) {
       TContactRecord current;
       file.DeleteAt(1, current);
     },
     [](const ProgramFolder& f) {
       EXPECT_EQ(NamesIn(f.Data()), Without(kBook, 1));
       EXPECT_FALSE(EntryExists(f.Backup()));
     }},
    {"sort", [](ProgramFolder& f) { f.WriteBook(kBook); },
     [](TContactFile& file) {
       TContactRecord current;
       file.SortByName(current);
     },
     [](const ProgramFolder& f) { EXPECT_EQ(NamesIn(f.Data()), SortedByName(kBook)); }},
    {"create", [](ProgramFolder&) {}, [](TContactFile& file) { file.CreateIfMissing(); },
     [](const ProgramFolder& f) { EXPECT_EQ(NamesIn(f.Data()), Names{}); }},
    {"restore", [](ProgramFolder& f) { WriteWholeFile(f.Backup(), BookBytes(kBook)); },
     [](TContactFile& file) { file.CreateIfMissing(); },
     [](const ProgramFolder& f) {
       EXPECT_EQ(NamesIn(f.Data()), kBook);
       EXPECT_FALSE(EntryExists(f.Backup()));
     }},
    {"erase", [](ProgramFolder& f) { f.WriteBook(kBook); },
     [](TContactFile& file) { file.EraseFile(); },
     [](const ProgramFolder& f) { EXPECT_FALSE(EntryExists(f.Data())); }},
};

TEST(FolderSync, AFileSystemThatCannotSyncFoldersStillCompletesEveryChange) {
  for (const Change& c : kChanges) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder;
    c.prepare(folder);
    FailingFileOps ops;
    ops.FailFolderSyncs(EINVAL);
    TContactFile file(folder.Dir(), ops);
    EXPECT_NO_THROW(c.run(file));
    c.check(folder);
  }
}

TEST(FolderSync, AFailingFolderSyncIsReportedAsAChangeMadeButUnconfirmed) {
  for (const Change& c : kChanges) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder;
    c.prepare(folder);
    FailingFileOps ops;
    ops.FailFolderSyncs(EIO);
    TContactFile file(folder.Dir(), ops);
    try {
      c.run(file);
      ADD_FAILURE() << "no error";
    } catch (const UnconfirmedError& error) {
      EXPECT_TRUE(error.Description().contains(QString::fromLocal8Bit(std::strerror(EIO))))
          << error.Description().toStdString();
    } catch (const AppError& error) {
      ADD_FAILURE() << "reported as a change not made: " << error.Description().toStdString();
    }
    c.check(folder);
  }
}

TEST(FolderSync, AFailedStepBeforeTheRenameIsNoUnconfirmedChange) {
  ProgramFolder folder;
  folder.WriteBook(kBook);
  FailingFileOps ops;
  ops.FailNth(FailingFileOps::Fsync, 1, EIO);  // the backup's own
  TContactFile file(folder.Dir(), ops);
  TContactRecord current;
  try {
    file.DeleteAt(1, current);
    ADD_FAILURE() << "no error";
  } catch (const UnconfirmedError&) {
    ADD_FAILURE() << "the delete did not happen";
  } catch (const AppError&) {
  }
  EXPECT_EQ(NamesIn(folder.Data()), kBook);
}

// A failed save must leave the count of records what the file holds, or the
// next save of a new contact would be refused or land in the wrong place.
TEST(FailedWrite, TheRecordCountFollowsWhatReachedTheFile) {
  struct Case {
    const char* name;
    // Arms the fault and tries to append "New".
    std::function<void(FailingFileOps&, TContactFile&)> fail;
    Names onDisk;
  };
  const auto append = [](TContactFile& file) {
    EXPECT_THROW(file.WriteAt(file.RecordCount(), RecordNamed("New")), AppError);
  };
  const Case cases[] = {
      {"the record was written, its sync failed",
       [&](FailingFileOps& ops, TContactFile& file) {
         ops.FailNth(FailingFileOps::Fsync, 1, EIO);
         append(file);
       },
       {"Rui", "Ana", "Zoe", "New"}},
      {"part of the record was written, then the disk was full",
       [&](FailingFileOps&, TContactFile& file) {
         const FileSizeLimit full(3 * 284 + 100);
         append(file);
       },
       kBook},
      {"nothing was written",
       [&](FailingFileOps& ops, TContactFile& file) {
         ops.FailNth(FailingFileOps::Pwrite, 1, EIO);
         append(file);
       },
       kBook},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder;
    folder.WriteBook(kBook);
    FailingFileOps ops;
    TContactFile file(folder.Dir(), ops);
    file.Rewind();
    c.fail(ops, file);
    EXPECT_EQ(file.RecordCount(), static_cast<int>(c.onDisk.size()));
    // The next new contact goes right after the last whole record.
    file.WriteAt(file.RecordCount(), RecordNamed("Eva"));
    Names expected = c.onDisk;
    expected.push_back("Eva");
    EXPECT_EQ(NamesIn(folder.Data()), expected);
  }
}

}  // namespace

namespace {

// A changed contact is written over its old bytes. When that write is not
// known to have reached the disk, the old bytes go back: the save failed,
// and the file says so.
TEST(FailedWrite, AChangedContactWhoseWriteFailedIsTheOldOneAgain) {
  const Names book{"Rui", "Ana", "Zoe"};
  ProgramFolder folder;
  folder.WriteBook(book);
  FailingFileOps ops;
  TContactFile file(folder.Dir(), ops);
  file.Rewind();
  ops.FailNth(FailingFileOps::Fsync, 1, EIO);
  EXPECT_THROW(file.WriteAt(1, RecordNamed("New")), AppError);
  EXPECT_EQ(NamesIn(folder.Data()), book);
  EXPECT_EQ(file.RecordCount(), 3);
  file.WriteAt(1, RecordNamed("New"));
  EXPECT_EQ(NamesIn(folder.Data()), (Names{"Rui", "New", "Zoe"}));
}

TEST(FailedWrite, AChangeIsRefusedBeforeWritingWhenTheOldBytesCannotBeRead) {
  const Names book{"Rui", "Ana"};
  ProgramFolder folder;
  folder.WriteBook(book);
  FailingFileOps ops;
  TContactFile file(folder.Dir(), ops);
  file.Rewind();
  ops.FailNth(FailingFileOps::Pread, 1, EIO);
  EXPECT_THROW(file.WriteAt(0, RecordNamed("New")), AppError);
  EXPECT_EQ(NamesIn(folder.Data()), book);
}

}  // namespace
