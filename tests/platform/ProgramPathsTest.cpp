#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cerrno>
#include <string>

#include "platform/core/ProgramPaths.h"
#include "support/QtPrinters.h"

namespace {

struct PathCase {
  const char* executable;
  const char* directory;
  const char* title;
};

// The contacts and settings are found by joining a file name to the
// directory, so the trailing '/' is part of the answer.
const PathCase kPathCases[] = {
    {"/home/ann/Programs/KADREL.EXE", "/home/ann/Programs/", "Kadrel"},
    {"/usr/local/bin/Kadrel", "/usr/local/bin/", "Kadrel"},
    {"/Kadrel", "/", "Kadrel"},
    {"/usr/bin/My.Prog.v2", "/usr/bin/", "My"},
    // A dot in a folder name is not the dot that ends the title.
    {"/opt/kadrel.d/app.v1/KADREL.bin", "/opt/kadrel.d/app.v1/", "Kadrel"},
    {"/opt/x/KADREL-Beta", "/opt/x/", "Kadrel-beta"},
    // The first character stays as it is, even when it is small.
    {"/opt/x/kadrel", "/opt/x/", "kadrel"},
    {"/usr/bin/my.prog.v2", "/usr/bin/", "my"},
    {"/opt/x/kADREL", "/opt/x/", "kadrel"},
};

TEST(ProgramPaths, DirectoryKeepsTheTrailingSlashAndTitleIsTheNameBeforeTheFirstDot) {
  for (const PathCase& c : kPathCases) {
    SCOPED_TRACE(c.executable);
    const QString executable = QString::fromUtf8(c.executable);
    EXPECT_EQ(ProgramDirectory(executable), QString::fromUtf8(c.directory));
    EXPECT_EQ(ProgramTitle(executable), QString::fromUtf8(c.title));
  }
}

TEST(ProgramPaths, BareFileNameLivesInTheCurrentFolder) {
  EXPECT_EQ(ProgramDirectory(QStringLiteral("kadrel")), QStringLiteral("./"));
  EXPECT_EQ(ProgramTitle(QStringLiteral("KADREL.EXE")), QStringLiteral("Kadrel"));
  EXPECT_EQ(ProgramTitle(QStringLiteral("Kadrel")), QStringLiteral("Kadrel"));
}

TEST(ProgramPaths, TitleLowersLettersBeyondAscii) {
  EXPECT_EQ(ProgramTitle(QString::fromUtf8("/opt/x/ÉCOLE.ÀB")), QString::fromUtf8("École"));
  EXPECT_EQ(ProgramDirectory(QString::fromUtf8("/opt/répertoire/ÉCOLE")),
            QString::fromUtf8("/opt/répertoire/"));
}

struct DataCase {
  const char* xdgDataHome;
  const char* home;
  const char* directory;
};

// A relative XDG_DATA_HOME is invalid, and ignored like an empty one.
const DataCase kDataCases[] = {
    {"/home/ann/.data", "/home/ann", "/home/ann/.data/kadrel/"},
    {"/home/ann/.data/", "/home/ann", "/home/ann/.data/kadrel/"},
    {"", "/home/ann", "/home/ann/.local/share/kadrel/"},
    {"data", "/home/ann", "/home/ann/.local/share/kadrel/"},
    {"~/data", "/home/ann", "/home/ann/.local/share/kadrel/"},
    {"", "/", "/.local/share/kadrel/"},
};

TEST(ProgramPaths, ThePackagedFolderIsKadrelInTheUsersDataFolder) {
  for (const DataCase& c : kDataCases) {
    SCOPED_TRACE(std::string(c.xdgDataHome) + " | " + c.home);
    EXPECT_EQ(UserDataDirectory(QString::fromUtf8(c.xdgDataHome), QString::fromUtf8(c.home)),
              QString::fromUtf8(c.directory));
  }
}

mode_t ModeOf(const QString& path) {
  struct stat status {};
  if (::stat(QFile::encodeName(path).constData(), &status) != 0) return 0;
  return status.st_mode & 07777;
}

TEST(ProgramPaths, AMissingProgramFolderIsMadeForItsUserAlone) {
  QTemporaryDir root;
  const QString folder = root.path() + QStringLiteral("/a/b/kadrel/");
  EXPECT_EQ(MakeProgramDirectory(folder), 0);
  EXPECT_EQ(ModeOf(folder), 0700u);
  // Made again: nothing to do, and the mode its user gave it stays.
  ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ExeGroup));
  EXPECT_EQ(MakeProgramDirectory(folder), 0);
  EXPECT_EQ(ModeOf(folder), 0750u);
}

TEST(ProgramPaths, AFileWhereTheProgramFolderGoesIsAnError) {
  QTemporaryDir root;
  QFile file(root.path() + QStringLiteral("/kadrel"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_EQ(MakeProgramDirectory(file.fileName() + QLatin1Char('/')), ENOTDIR);
  EXPECT_NE(MakeProgramDirectory(file.fileName() + QStringLiteral("/below/kadrel/")), 0);
}

}  // namespace
