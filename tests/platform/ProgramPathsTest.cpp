#include <gtest/gtest.h>

#include <QString>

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

}  // namespace
