// Where an export's bytes go: a regular file is replaced whole or not at all,
// anything else is written to as it stands, and every failure says why.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>

#include "ExchangeFixtures.h"
#include "exchange/Exchange.h"
#include "store/TContactFile.h"
#include "support/FailingFileOps.h"
#include "support/FileSizeLimit.h"
#include "support/Unprivileged.h"

namespace {

using namespace exchangetest;

const QByteArray kEarlier = "the earlier export\n";

std::string SystemText(int error) { return std::strerror(error); }

struct stat StatusOf(const QString& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
  return status;
}

// Everything in the folder but the book: an export leaves nothing behind.
QStringList Leftovers(const ProgramFolder& folder) {
  QStringList entries =
      QDir(folder.Dir())
          .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  entries.removeAll(QStringLiteral("Kadrel.dat"));
  return entries;
}

class ExportTarget : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<TContactRecord> records;
    for (int i = 0; i < 200; ++i)
      records.push_back(Record({.name = "Contact " + std::to_string(i), .phone = "21 123 4567"}));
    folder.WriteRecords(records);
  }

  ExchangeResult Export(const QString& path, FileOps& ops = SystemFileOps()) {
    TContactFile book(folder.Dir());
    return ExportBook(ExportFormat::Csv, path, book, DayFirst(), ops);
  }

  // Fails the test unless the export failed for `error`, naming the file.
  void ExpectRefused(const ExchangeResult& result, const QString& path, int error) {
    EXPECT_EQ(result.status, ExchangeStatus::Failed);
    EXPECT_TRUE(result.report.startsWith(QStringLiteral("Cannot write ") + path))
        << result.report.toStdString();
    EXPECT_TRUE(result.report.contains(QString::fromStdString(SystemText(error))))
        << result.report.toStdString();
  }

  ProgramFolder folder;
};

TEST_F(ExportTarget, ANewExportIsItsUsersAloneAndAReplacedOneKeepsItsMode) {
  const QString fresh = folder.File(QStringLiteral("fresh.csv"));
  const QString earlier = folder.File(QStringLiteral("earlier.csv"));
  WriteAll(earlier, kEarlier);
  ASSERT_EQ(::chmod(QFile::encodeName(earlier).constData(), 0644), 0);
  const mode_t saved = ::umask(0);
  const ExchangeResult first = Export(fresh);
  const ExchangeResult second = Export(earlier);
  ::umask(saved);
  ASSERT_EQ(first.status, ExchangeStatus::Done) << first.report.toStdString();
  ASSERT_EQ(second.status, ExchangeStatus::Done) << second.report.toStdString();
  EXPECT_EQ(StatusOf(fresh).st_mode & 07777, 0600u);
  EXPECT_EQ(StatusOf(earlier).st_mode & 07777, 0644u);
  EXPECT_TRUE(ReadAll(earlier).startsWith("Name,Address,"));
}

TEST_F(ExportTarget, ALinkIsFollowedAndTheFileItLeadsToReplaced) {
  ASSERT_TRUE(QDir(folder.Dir()).mkdir(QStringLiteral("kept")));
  const QString target = folder.File(QStringLiteral("kept/book.csv"));
  WriteAll(target, kEarlier);
  const QString link = folder.File(QStringLiteral("link.csv"));
  const QString dangling = folder.File(QStringLiteral("dangling.csv"));
  ASSERT_EQ(::symlink("kept/book.csv", QFile::encodeName(link).constData()), 0);
  ASSERT_EQ(::symlink("kept/new.csv", QFile::encodeName(dangling).constData()), 0);
  for (const QString& path : {link, dangling}) {
    SCOPED_TRACE(path.toStdString());
    const ExchangeResult result = Export(path);
    EXPECT_EQ(result.status, ExchangeStatus::Done) << result.report.toStdString();
    EXPECT_TRUE(S_ISLNK(StatusOf(path).st_mode));
    EXPECT_TRUE(ReadAll(path).startsWith("Name,Address,"));
  }
  EXPECT_EQ(QDir(folder.Dir() + QStringLiteral("kept")).entryList(QDir::Files),
            (QStringList{QStringLiteral("book.csv"), QStringLiteral("new.csv")}));
}

TEST_F(ExportTarget, WithoutRoomForATemporaryFileBesideItAFileIsNeverWrittenInPlace) {
  if (RunUnprivilegedIfRoot()) return;
  ASSERT_TRUE(QDir(folder.Dir()).mkdir(QStringLiteral("shut")));
  const QString shut = folder.File(QStringLiteral("shut"));
  const QString earlier = shut + QStringLiteral("/earlier.csv");
  const QString missing = shut + QStringLiteral("/missing.csv");
  WriteAll(earlier, kEarlier);
  ASSERT_EQ(::chmod(QFile::encodeName(shut).constData(), 0500), 0);

  const ExchangeResult refused = Export(earlier);
  ExpectRefused(refused, earlier, EACCES);
  EXPECT_TRUE(refused.report.contains(QStringLiteral("no temporary file can be made beside it")))
      << refused.report.toStdString();
  EXPECT_EQ(ReadAll(earlier), kEarlier);
  ExpectRefused(Export(missing), missing, EACCES);
  ::chmod(QFile::encodeName(shut).constData(), 0700);
  EXPECT_EQ(QDir(shut).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("earlier.csv")});
}

TEST_F(ExportTarget, AFileItsUserMadeReadOnlyIsLeftAsItIs) {
  if (RunUnprivilegedIfRoot()) return;
  const QString earlier = folder.File(QStringLiteral("earlier.csv"));
  WriteAll(earlier, kEarlier);
  ASSERT_EQ(::chmod(QFile::encodeName(earlier).constData(), 0400), 0);
  ExpectRefused(Export(earlier), earlier, EACCES);
  EXPECT_EQ(ReadAll(earlier), kEarlier);
  EXPECT_EQ(Leftovers(folder), QStringList{QStringLiteral("earlier.csv")});
}

TEST_F(ExportTarget, AFileThatOutgrowsTheLimitFailsWithTheSystemsReasonAndTheOldOneStays) {
  const QString earlier = folder.File(QStringLiteral("earlier.csv"));
  WriteAll(earlier, kEarlier);
  ExchangeResult result;
  {
    const FileSizeLimit limit(1000);
    result = Export(earlier);
  }
  ExpectRefused(result, earlier, EFBIG);
  EXPECT_EQ(ReadAll(earlier), kEarlier);
  EXPECT_EQ(Leftovers(folder), QStringList{QStringLiteral("earlier.csv")});
}

// Each step of a replacement failing in turn: the old file stays whole, no
// temporary file is left, and the report gives the system's own words.
TEST_F(ExportTarget, EveryFailedStepOfAReplacementSaysWhyAndLeavesTheOldFileWhole) {
  struct Case {
    const char* step;
    FailingFileOps::Op op;
    int nth;
    int error;
    bool shortWrite = false;
  } const cases[] = {
      {"the temporary file", FailingFileOps::Open, 2, EMFILE},
      // After the two looks at where the standard output goes.
      {"its owner", FailingFileOps::Fstat, 3, EIO},
      {"its mode", FailingFileOps::Fchmod, 1, EPERM},
      {"a write", FailingFileOps::Pwrite, 1, ENOSPC},
      {"a write that stops halfway", FailingFileOps::Pwrite, 1, ENOSPC, true},
      {"the sync", FailingFileOps::Fsync, 1, EIO},
      {"the close", FailingFileOps::Close, 2, EDQUOT},
      {"the rename", FailingFileOps::Rename, 1, EXDEV},
  };
  const QString earlier = folder.File(QStringLiteral("earlier.csv"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    WriteAll(earlier, kEarlier);
    FailingFileOps ops;
    if (c.shortWrite) {
      ops.ShortWriteNth(c.nth, c.error);
    } else {
      ops.FailNth(c.op, c.nth, c.error);
    }
    ExpectRefused(Export(earlier, ops), earlier, c.error);
    EXPECT_TRUE(ops.Fired());
    EXPECT_EQ(ReadAll(earlier), kEarlier);
    EXPECT_EQ(Leftovers(folder), QStringList{QStringLiteral("earlier.csv")});
  }
}

TEST_F(ExportTarget, AFolderWhoseSyncFailsKeepsTheNewFileAndSaysItIsUnconfirmed) {
  const QString earlier = folder.File(QStringLiteral("earlier.csv"));
  WriteAll(earlier, kEarlier);
  FailingFileOps ops;
  ops.FailFolderSyncs(EIO);
  const ExchangeResult result = Export(earlier, ops);
  EXPECT_EQ(result.status, ExchangeStatus::DoneWithNotes) << result.report.toStdString();
  EXPECT_EQ(result.written, 200);
  EXPECT_TRUE(result.unconfirmed.contains(QString::fromStdString(SystemText(EIO))));
  EXPECT_TRUE(ReadAll(earlier).startsWith("Name,Address,"));
}

TEST_F(ExportTarget, APipeIsWrittenToAsItIsAndStaysAPipe) {
  const QString fifo = folder.File(QStringLiteral("pipe.csv"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // Open for reading first, so that the export's open does not wait; the
  // export is small enough for the pipe to hold it all.
  const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const ExchangeResult result = Export(fifo);
  QByteArray received;
  char buffer[4096];
  for (ssize_t got; (got = ::read(reader, buffer, sizeof buffer)) > 0;)
    received.append(buffer, got);
  ::close(reader);
  EXPECT_EQ(result.status, ExchangeStatus::Done) << result.report.toStdString();
  EXPECT_TRUE(S_ISFIFO(StatusOf(fifo).st_mode));
  EXPECT_TRUE(received.startsWith("Name,Address,")) << received.left(40).toStdString();
  EXPECT_TRUE(received.endsWith("Contact 199,,,21 123 4567,,,,,\r\n"));
}

TEST_F(ExportTarget, WhatCannotBeWrittenAsAStreamIsRefusedAndLeftWhereItIs) {
  const QString socketPath = folder.File(QStringLiteral("socket.csv"));
  const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listening, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray socketBytes = QFile::encodeName(socketPath);
  ASSERT_LT(static_cast<std::size_t>(socketBytes.size()), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketBytes.constData(), socketBytes.size());
  ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const QString folderPath = folder.File(QStringLiteral("folder.csv"));
  ASSERT_TRUE(QDir(folder.Dir()).mkdir(QStringLiteral("folder.csv")));

  ExpectRefused(Export(socketPath), socketPath, ENXIO);
  ExpectRefused(Export(folderPath), folderPath, EISDIR);
  ::close(listening);
  EXPECT_TRUE(S_ISSOCK(StatusOf(socketPath).st_mode));
  EXPECT_TRUE(S_ISDIR(StatusOf(folderPath).st_mode));
}

// Unprivileged, so that even an export gone wrong could not replace the
// device node.
TEST_F(ExportTarget, AFullDeviceFailsWithNoSpaceLeftAndStaysTheDevice) {
  if (RunUnprivilegedIfRoot()) return;
  const QString full = QStringLiteral("/dev/full");
  ASSERT_TRUE(S_ISCHR(StatusOf(full).st_mode));
  ExpectRefused(Export(full), full, ENOSPC);
  EXPECT_TRUE(S_ISCHR(StatusOf(full).st_mode));
}

TEST_F(ExportTarget, ACalendarWithoutABirthdayIsRefusedAndTheEarlierOneStays) {
  folder.WriteRecords({Record({.name = "Ana"}), Record({.name = "Rui", .birthday = "31/02/1970"})});
  const QString earlier = folder.File(QStringLiteral("birthdays.ics"));
  WriteAll(earlier, kEarlier);
  const ExchangeResult result =
      ExportBook(ExportFormat::Birthdays, earlier, folder.Dir(), DayFirst());
  EXPECT_EQ(result.status, ExchangeStatus::Failed);
  EXPECT_TRUE(result.report.contains(QStringLiteral("no contact has a birthday")))
      << result.report.toStdString();
  EXPECT_EQ(ReadAll(earlier), kEarlier);
  EXPECT_EQ(Leftovers(folder), QStringList{QStringLiteral("birthdays.ics")});
}

}  // namespace

// However the user reaches them, the book's own files are never an export's
// target: the book would be replaced by text it cannot read.
TEST_F(ExportTarget, AnExportOntoTheBooksOwnFilesIsRefusedAndTheBookKept) {
  const QByteArray book = ReadAll(folder.Data());
  const QString link = folder.File(QStringLiteral("contacts.csv"));
  ASSERT_EQ(::symlink("Kadrel.dat", QFile::encodeName(link).constData()), 0);
  const QString roundabout = folder.Dir() + QStringLiteral("./sub/../Kadrel.dat");
  ASSERT_TRUE(QDir(folder.Dir()).mkdir(QStringLiteral("sub")));
  const struct {
    const char* what;
    QString path;
  } cases[] = {
      {"the data file", folder.Data()},
      {"a link to it", link},
      {"another way to it", roundabout},
      {"its backup, not there", folder.File(QStringLiteral("KADREL.BAK"))},
      {"its lock", folder.File(QStringLiteral("Kadrel.dat.lock"))},
  };
  WriteAll(folder.File(QStringLiteral("Kadrel.dat.lock")), {});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ExchangeResult result = Export(c.path);
    EXPECT_EQ(result.status, ExchangeStatus::Failed);
    EXPECT_TRUE(result.report.contains(QStringLiteral("address book's own file")))
        << result.report.toStdString();
    EXPECT_EQ(ReadAll(folder.Data()), book);
    EXPECT_FALSE(QFileInfo::exists(folder.File(QStringLiteral("KADREL.BAK"))));
  }
  EXPECT_EQ(Export(folder.File(QStringLiteral("Kadrel.dat.csv"))).status, ExchangeStatus::Done);
}
