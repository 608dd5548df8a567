// How a write replaces the settings file on disk: folders that cannot be
// synced, files kept elsewhere through symbolic links, owners, and the
// temporary files of failed or killed writes.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/AppError.h"
#include "platform/core/FileOps.h"
#include "settings/TIniFile.h"
#include "support/FailingFileOps.h"
#include "support/ProgramFolder.h"

namespace {

using Op = FailingFileOps::Op;

const std::string kOld = "; mine\r\n[Preferences]\r\nComPort=2\r\nLanguage=English\r\n";
const std::string kNew = "; mine\r\n[Preferences]\r\nComPort=3\r\nLanguage=English\r\n";

QString SystemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString Unconfirmed(const QString& path, int error) {
  return "The settings were written to " + path +
         ", but the system could not confirm they are on disk: " + SystemText(error);
}

std::optional<std::string> BytesOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll().toStdString();
}

// A folder's entries, links and FIFOs included, sorted and on one line.
std::string Listing(const QString& folder) {
  QStringList names =
      QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  names.sort();
  return names.join(' ').toStdString();
}

void Touch(const QString& path, const std::string& bytes = "x") {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
            static_cast<qint64>(bytes.size()));
}

// The description of the AppError `write` throws, or nullopt when it succeeds.
template <typename Write>
std::optional<QString> Failure(Write write) {
  try {
    write();
  } catch (const AppError& error) {
    return error.Description();
  }
  return std::nullopt;
}

// A file system that cannot sync folders at all, as a virtual machine's
// shared folder: every fsync of a folder answers EINVAL.
class NoFolderSync final : public FileOps {
 public:
  int refused = 0;

  int open(const char* path, int flags, mode_t mode) override {
    return real_.open(path, flags, mode);
  }
  ssize_t pread(int fd, void* buffer, size_t count, off_t offset) override {
    return real_.pread(fd, buffer, count, offset);
  }
  ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) override {
    return real_.pwrite(fd, buffer, count, offset);
  }
  ssize_t read(int fd, void* buffer, size_t count) override {
    return real_.read(fd, buffer, count);
  }
  ssize_t write(int fd, const void* buffer, size_t count) override {
    return real_.write(fd, buffer, count);
  }
  int fsync(int fd) override {
    struct stat st {};
    if (real_.fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      ++refused;
      errno = EINVAL;
      return -1;
    }
    return real_.fsync(fd);
  }
  int fstat(int fd, struct stat* status) override { return real_.fstat(fd, status); }
  int stat(const char* path, struct stat* status) override { return real_.stat(path, status); }
  int lstat(const char* path, struct stat* status) override { return real_.lstat(path, status); }
  int fchmod(int fd, mode_t mode) override { return real_.fchmod(fd, mode); }
  int fchown(int fd, uid_t owner, gid_t group) override { return real_.fchown(fd, owner, group); }
  int close(int fd) override { return real_.close(fd); }
  int rename(const char* from, const char* to) override { return real_.rename(from, to); }
  int unlink(const char* path) override { return real_.unlink(path); }
  ssize_t readlink(const char* path, char* buffer, size_t size) override {
    return real_.readlink(path, buffer, size);
  }

 private:
  FileOps& real_ = SystemFileOps();
};

// The second fsync of a write is the folder's, after the rename.
struct FolderSyncCase {
  const char* name;
  int error;
  bool confirmed;
};

void PrintTo(const FolderSyncCase& c, std::ostream* os) { *os << c.name; }

class FolderSync : public ::testing::TestWithParam<FolderSyncCase> {};

TEST_P(FolderSync, AFailureAfterTheRenameNeverClaimsTheWriteFailed) {
  const FolderSyncCase& c = GetParam();
  ProgramFolder folder;
  folder.WriteSettings(kOld);
  FailingFileOps ops;
  TIniFile ini(folder.Settings(), ops);
  ops.FailNth(FailingFileOps::Fsync, 2, c.error);
  const std::optional<QString> error =
      Failure([&] { ini.WriteInteger("Preferences", "ComPort", 3); });
  EXPECT_TRUE(ops.Fired());
  if (c.confirmed) {
    EXPECT_EQ(error, std::nullopt);
  } else {
    EXPECT_EQ(error, Unconfirmed(folder.Settings(), c.error));
  }
  EXPECT_EQ(folder.ReadSettings(), kNew);
  EXPECT_EQ(TIniFile(folder.Settings()).ReadInteger("Preferences", "ComPort", 0), 3);
  EXPECT_EQ(Listing(folder.Dir()), "Kadrel.INI");
}

INSTANTIATE_TEST_SUITE_P(Errors, FolderSync,
                         ::testing::Values(FolderSyncCase{"CannotSyncFolders", EINVAL, true},
                                           FolderSyncCase{"DiskError", EIO, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IniFolderSync, EveryKeyOfTheDialogsOkLandsWhereFoldersCannotBeSynced) {
  ProgramFolder folder;
  NoFolderSync ops;
  TIniFile ini(folder.Settings(), ops);
  ini.WriteInteger("Preferences", "ComPort", 2);
  ini.WriteString("Preferences", "Language", "English");
  ini.WriteString("Preferences", "ConectMethod", "dmTone");
  ini.WriteString("Preferences", "FormStyle", "fsNormal");
  ini.WriteString("Preferences", "FormPosition", "");
  ini.WriteBool("Preferences", "AlertBirthday", false);
  EXPECT_EQ(ops.refused, 6);
  EXPECT_EQ(folder.ReadSettings(),
            "[Preferences]\r\nComPort=2\r\nLanguage=English\r\nConectMethod=dmTone\r\n"
            "FormStyle=fsNormal\r\nFormPosition=\r\nAlertBirthday=0\r\n");
}

// The settings file Kadrel.INI as a link to dotfiles/kadrel.ini beside it.
struct LinkCase {
  const char* name;
  // Made in this order: each is a link at `from` with text `to`, where
  // "<dir>/" stands for the test's folder.
  std::vector<std::pair<const char*, const char*>> links;
  bool targetExists;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class LinkedFolder {
 public:
  explicit LinkedFolder(const LinkCase& c) {
    EXPECT_TRUE(QDir().mkdir(ini.Dir() + "dotfiles"));
    EXPECT_TRUE(QDir().mkdir(ini.Dir() + "links"));
    for (const auto& [from, to] : c.links) {
      const QString text = QString::fromUtf8(to).replace("<dir>/", ini.Dir());
      EXPECT_EQ(::symlink(QFile::encodeName(text).constData(),
                          QFile::encodeName(ini.Dir() + from).constData()),
                0)
          << from;
    }
  }
  QString Target() const { return ini.Dir() + "dotfiles/kadrel.ini"; }

  ProgramFolder ini;
};

std::optional<QString> LinkText(const QString& path) {
  char buffer[4096];
  const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
  if (n < 0) return std::nullopt;
  return QString::fromLocal8Bit(buffer, n);
}

class LinkedSettings : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkedSettings, AWriteReplacesTheFileAtTheEndOfTheChainAndKeepsTheLinks) {
  const LinkCase& c = GetParam();
  LinkedFolder folder(c);
  if (c.targetExists) Touch(folder.Target(), kOld);
  std::vector<std::optional<QString>> linksBefore;
  for (const auto& link : c.links) linksBefore.push_back(LinkText(folder.ini.Dir() + link.first));

  TIniFile ini(folder.ini.Settings());
  ini.WriteInteger("Preferences", "ComPort", 3);

  for (std::size_t i = 0; i < c.links.size(); ++i) {
    EXPECT_EQ(LinkText(folder.ini.Dir() + c.links[i].first), linksBefore[i]) << c.links[i].first;
  }
  EXPECT_EQ(BytesOf(folder.Target()),
            c.targetExists ? kNew : std::string("[Preferences]\r\nComPort=3\r\n"));
  EXPECT_EQ(ini.ReadInteger("Preferences", "ComPort", 0), 3);
  EXPECT_EQ(Listing(folder.ini.Dir() + "dotfiles"), "kadrel.ini");
  EXPECT_EQ(Listing(folder.ini.Dir()), "Kadrel.INI dotfiles links");
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, LinkedSettings,
    ::testing::Values(
        LinkCase{"LinkIntoAnotherFolder", {{"Kadrel.INI", "<dir>/dotfiles/kadrel.ini"}}, true},
        LinkCase{"RelativeLink", {{"Kadrel.INI", "dotfiles/kadrel.ini"}}, true},
        // The second link's text counts from its own folder, not the first's.
        LinkCase{"ChainOfTwoLinks",
                 {{"links/kadrel", "../dotfiles/kadrel.ini"}, {"Kadrel.INI", "<dir>/links/kadrel"}},
                 true},
        LinkCase{"DanglingLinkCreatesItsTarget", {{"Kadrel.INI", "dotfiles/kadrel.ini"}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniOwner, ARewriteAsRootLeavesTheFileToItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give the file to another user";
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr) << "no user nobody on this system";
  ProgramFolder folder;
  folder.WriteSettings(kOld);
  const QByteArray path = QFile::encodeName(folder.Settings());
  ASSERT_EQ(::chown(path.constData(), nobody->pw_uid, nobody->pw_gid), 0);

  TIniFile(folder.Settings()).WriteInteger("Preferences", "ComPort", 3);

  struct stat st {};
  ASSERT_EQ(::stat(path.constData(), &st), 0);
  EXPECT_EQ(st.st_uid, nobody->pw_uid);
  EXPECT_EQ(st.st_gid, nobody->pw_gid);
  EXPECT_EQ(folder.ReadSettings(), kNew);
}

// Kadrel.INI holding kOld, either itself or as a relative link to
// dotfiles/kadrel.ini.
struct SettingsOnDisk {
  explicit SettingsOnDisk(bool linked)
      : target(linked ? folder.Dir() + "dotfiles/kadrel.ini" : folder.Settings()) {
    if (linked) {
      EXPECT_TRUE(QDir().mkdir(folder.Dir() + "dotfiles"));
      EXPECT_EQ(::symlink("dotfiles/kadrel.ini", QFile::encodeName(folder.Settings()).constData()),
                0);
    }
    Touch(target, kOld);
  }

  ProgramFolder folder;
  const QString target;
};

// Every call of every kind fails once in turn, until the write runs past the
// last one. The folders must then hold what they held, the settings file
// whole, old or new as the error says, and no temporary file.
class EveryFailingCall : public ::testing::TestWithParam<bool> {};

TEST_P(EveryFailingCall, LeavesNoTemporaryFileAndTellsWhetherTheWriteLanded) {
  const bool linked = GetParam();
  const passwd* nobody = ::getpwnam("nobody");
  // Only a file of someone else makes the rewrite give its replacement away.
  const bool givenAway = ::geteuid() == 0 && nobody != nullptr;
  std::set<Op> refusedBy;
  std::set<Op> unconfirmedBy;
  for (int op = 0; op < FailingFileOps::kOps; ++op) {
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE(testing::Message() << FailingFileOps::Name(Op(op)) << " #" << nth);
      const SettingsOnDisk settings(linked);
      const ProgramFolder& folder = settings.folder;
      const QString& target = settings.target;
      if (givenAway) {
        ASSERT_EQ(::chown(QFile::encodeName(target).constData(), nobody->pw_uid, nobody->pw_gid),
                  0);
      }
      const std::string entries = Listing(folder.Dir());

      FailingFileOps ops;
      TIniFile ini(folder.Settings(), ops);
      ops.FailNth(Op(op), nth, EIO);
      const std::optional<QString> error =
          Failure([&] { ini.WriteInteger("Preferences", "ComPort", 3); });

      EXPECT_EQ(Listing(folder.Dir()), entries);
      if (linked) {
        EXPECT_EQ(Listing(folder.Dir() + "dotfiles"), "kadrel.ini");
      }
      if (!error) {
        EXPECT_EQ(BytesOf(target), kNew);
      } else if (error == "Unable to write to " + folder.Settings()) {
        refusedBy.insert(Op(op));
        EXPECT_EQ(BytesOf(target), kOld);
      } else {
        unconfirmedBy.insert(Op(op));
        EXPECT_EQ(error, Unconfirmed(folder.Settings(), EIO));
        EXPECT_EQ(BytesOf(target), kNew);
      }
      if (!ops.Fired()) {
        EXPECT_EQ(error, std::nullopt);
        break;
      }
    }
  }
  std::set<Op> mustRefuse = {FailingFileOps::Lstat, FailingFileOps::Open,   FailingFileOps::Fstat,
                             FailingFileOps::Pread, FailingFileOps::Fchmod, FailingFileOps::Pwrite,
                             FailingFileOps::Fsync, FailingFileOps::Close,  FailingFileOps::Rename};
  if (givenAway) mustRefuse.insert(FailingFileOps::Fchown);
  if (linked) mustRefuse.insert(FailingFileOps::Readlink);
  for (const Op op : mustRefuse) {
    EXPECT_TRUE(refusedBy.count(op)) << "no failing " << FailingFileOps::Name(op) << " refused";
  }
  // Opening, syncing and closing the folder come after the rename.
  EXPECT_EQ(unconfirmedBy,
            (std::set<Op>{FailingFileOps::Open, FailingFileOps::Fsync, FailingFileOps::Close}));
}

INSTANTIATE_TEST_SUITE_P(Settings, EveryFailingCall, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Linked" : "Plain"; });

// Stands for the kill: leaves the write where it stood, as a dead process
// would.
struct Killed {};

class KilledWrite : public ::testing::TestWithParam<bool> {};

TEST_P(KilledWrite, ItsTemporaryFileIsGoneAtTheNextStart) {
  const SettingsOnDisk settings(GetParam());
  const ProgramFolder& folder = settings.folder;
  const QString& target = settings.target;
  const QString targetFolder = QFileInfo(target).path();
  const std::string entries = Listing(targetFolder);
  FailingFileOps ops;
  ops.BeforeNth(FailingFileOps::Rename, 1, [] { throw Killed{}; });
  EXPECT_THROW(TIniFile(folder.Settings(), ops).WriteInteger("Preferences", "ComPort", 3), Killed);
  ASSERT_NE(Listing(targetFolder), entries) << "the kill left nothing behind";

  TIniFile::RemoveLeftovers(folder.Settings());

  EXPECT_EQ(Listing(targetFolder), entries);
  EXPECT_EQ(BytesOf(target), kOld);
}

INSTANTIATE_TEST_SUITE_P(Settings, KilledWrite, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Linked" : "Plain"; });

TEST(IniLeftovers, OnlyTheWritersOwnTemporaryFilesAreRemoved) {
  ProgramFolder folder;
  folder.WriteSettings(kOld);
  const QString ownPid = QString::number(::getpid());
  const QStringList leftovers = {"Kadrel.INI.123-1.tmp", "Kadrel.INI.4194304-987.tmp",
                                 "Kadrel.INI." + ownPid + "-2.tmp"};
  for (const QString& name : leftovers) Touch(folder.Dir() + name);
  const QStringList others = {"Kadrel.INI.tmp",
                              "Kadrel.INI.123.tmp",
                              "Kadrel.INI.123-.tmp",
                              "Kadrel.INI.-1.tmp",
                              "Kadrel.INI.12a-1.tmp",
                              "Kadrel.INI.123-1.tmp.bak",
                              "Kadrel.INI.123-1.TMP",
                              "kadrel.ini.123-1.tmp",
                              "Other.INI.123-1.tmp",
                              "xKadrel.INI.123-1.tmp",
                              "Kadrel.INI.123-1-2.tmp",
                              "Kadrel.INIx123-1.tmp",
                              "KADREL.BAK",
                              "Kadrel.dat"};
  for (const QString& name : others) Touch(folder.Dir() + name);
  // The name alone does not make a leftover: a folder or a link by that name
  // is someone else's.
  ASSERT_TRUE(QDir().mkdir(folder.Dir() + "Kadrel.INI.5-1.tmp"));
  Touch(folder.Dir() + "precious");
  ASSERT_EQ(
      ::symlink("precious", QFile::encodeName(folder.Dir() + "Kadrel.INI.6-1.tmp").constData()), 0);

  TIniFile::RemoveLeftovers(folder.Settings());

  QStringList kept =
      others + QStringList{"Kadrel.INI", "Kadrel.INI.5-1.tmp", "Kadrel.INI.6-1.tmp", "precious"};
  kept.sort();
  EXPECT_EQ(Listing(folder.Dir()), kept.join(' ').toStdString());
  EXPECT_EQ(folder.ReadSettings(), kOld);
  EXPECT_EQ(BytesOf(folder.Dir() + "precious"), "x");
}

TEST(IniLeftovers, NothingToRemoveWithoutAFileOrAFolder) {
  ProgramFolder folder;
  TIniFile::RemoveLeftovers(folder.Settings());
  TIniFile::RemoveLeftovers(folder.Dir() + "missing/Kadrel.INI");
  EXPECT_EQ(Listing(folder.Dir()), "");
}

}  // namespace
