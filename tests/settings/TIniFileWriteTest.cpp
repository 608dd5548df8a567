#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <optional>
#include <ostream>
#include <string>

#include "platform/core/AppError.h"
#include "settings/TIniFile.h"
#include "support/FileSizeLimit.h"
#include "support/ProgramFolder.h"
#include "support/Unprivileged.h"

namespace {

struct LayoutCase {
  const char* name;
  std::optional<std::string> before;  // nullopt: no file yet
  const char* section;
  const char* key;
  const char* value;
  std::string after;
};

// Names the case rather than dumping its bytes into the test name.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class WriteLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(WriteLayout, ChangesOnlyTheLineItWrites) {
  const LayoutCase& c = GetParam();
  ProgramFolder folder;
  if (c.before) folder.WriteSettings(*c.before);
  TIniFile ini(folder.Settings());
  ini.WriteString(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                  QString::fromUtf8(c.value));
  EXPECT_EQ(folder.ReadSettings(), c.after);
}

// Lines before the first section, comments, blank lines, odd spacing, LF-only
// lines and other sections, none of which a write may touch.
const std::string kHandWritten =
    "; Kadrel settings\r\n"
    "Orphan=1\n"
    "\r\n"
    "[Other]\r\n"
    "ComPort=9\r\n"
    "[ preferences ]\r\n"
    "  comport =  5  \n"
    "Language=English\r\n"
    "\tjunk without equals\r\n"
    "\r\n"
    "; window\r\n"
    "[Window]\n"
    "FormLeft=10\n";

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  return text.replace(text.find(from), from.size(), to);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteLayout,
    ::testing::Values(
        LayoutCase{"NewFile", std::nullopt, "Preferences", "ComPort", "2",
                   "[Preferences]\r\nComPort=2\r\n"},
        LayoutCase{"EmptyFile", "", "Preferences", "ComPort", "2",
                   "[Preferences]\r\nComPort=2\r\n"},
        LayoutCase{"EmptyValueKeepsTheKey", "[Preferences]\r\nFormPosition=Save\r\n", "Preferences",
                   "FormPosition", "", "[Preferences]\r\nFormPosition=\r\n"},
        LayoutCase{"ReplacedInPlaceWithTheFilesSpelling", kHandWritten, "Preferences", "ComPort",
                   "3", Replace(kHandWritten, "  comport =  5  \n", "comport=3\r\n")},
        LayoutCase{"NewKeyAfterSectionsLastContentLine", kHandWritten, "Preferences",
                   "ConectMethod", "dmPulse",
                   Replace(kHandWritten, "junk without equals\r\n",
                           "junk without equals\r\nConectMethod=dmPulse\r\n")},
        LayoutCase{"NewKeyInLastSectionOfLfFile", kHandWritten, "Window", "FormTop", "20",
                   kHandWritten + "FormTop=20\r\n"},
        LayoutCase{"NewSectionAtEnd", kHandWritten, "Extra", "Key", "v",
                   kHandWritten + "[Extra]\r\nKey=v\r\n"},
        LayoutCase{"NewKeyAfterLastLineWithoutBreak", "[Preferences]\r\nComPort=2", "Preferences",
                   "Language", "English", "[Preferences]\r\nComPort=2\r\nLanguage=English\r\n"},
        LayoutCase{"NewKeyUnderBareHeaderWithoutBreak", "[Preferences]", "Preferences", "ComPort",
                   "2", "[Preferences]\r\nComPort=2\r\n"},
        LayoutCase{"NewSectionAfterLastLineWithoutBreak", "[Other]\r\nA=1", "Preferences",
                   "ComPort", "2", "[Other]\r\nA=1\r\n[Preferences]\r\nComPort=2\r\n"},
        LayoutCase{"ReplacedLastLineWithoutBreak", "[Preferences]\r\nComPort=2", "Preferences",
                   "ComPort", "4", "[Preferences]\r\nComPort=4\r\n"},
        LayoutCase{"KeyOfEmptySectionGoesAboveItsComments",
                   "[Preferences]\r\n; nothing yet\r\n\r\n[Other]\r\n", "Preferences", "ComPort",
                   "2", "[Preferences]\r\nComPort=2\r\n; nothing yet\r\n\r\n[Other]\r\n"},
        LayoutCase{"OnlyFirstOfDuplicateKeysReplaced",
                   "[Preferences]\r\nComPort=1\r\nCOMPORT=2\r\n", "Preferences", "ComPort", "3",
                   "[Preferences]\r\nComPort=3\r\nCOMPORT=2\r\n"},
        LayoutCase{"MissingKeyGoesToFirstOfDuplicateSections",
                   "[Preferences]\r\nA=1\r\n[Preferences]\r\nComPort=5\r\n", "Preferences",
                   "ComPort", "3",
                   "[Preferences]\r\nA=1\r\nComPort=3\r\n[Preferences]\r\nComPort=5\r\n"},
        LayoutCase{"WindowsLatinBytes", std::nullopt, "Preferences", "Language", "Português",
                   "[Preferences]\r\nLanguage=Portugu\xEAs\r\n"}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(IniWriting, AccentedValuesReadBackEqual) {
  for (const char* language : {"Português", "Español", "Français"}) {
    ProgramFolder folder;
    TIniFile ini(folder.Settings());
    ini.WriteString("Preferences", "Language", QString::fromUtf8(language));
    EXPECT_EQ(folder.ReadSettings()->size(), std::string("[Preferences]\r\nLanguage=\r\n").size() +
                                                 QString::fromUtf8(language).size());
    EXPECT_EQ(ini.ReadString("Preferences", "Language", ""), QString::fromUtf8(language));
  }
}

TEST(IniWriting, NumbersAndFlagsAsTheyAreWritten) {
  ProgramFolder folder;
  TIniFile ini(folder.Settings());
  ini.WriteInteger("Preferences", "FormLeft", -187);
  ini.WriteInteger("Preferences", "FormTop", 2147483647);
  ini.WriteBool("Preferences", "On", true);
  ini.WriteBool("Preferences", "Off", false);
  EXPECT_EQ(folder.ReadSettings(),
            "[Preferences]\r\nFormLeft=-187\r\nFormTop=2147483647\r\nOn=1\r\nOff=0\r\n");
  EXPECT_EQ(ini.ReadInteger("Preferences", "FormLeft", 0), -187);
  EXPECT_TRUE(ini.ReadBool("Preferences", "On", false));
  EXPECT_FALSE(ini.ReadBool("Preferences", "Off", true));
}

mode_t PermissionBits(const QString& path) {
  struct stat st {};
  EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  return st.st_mode & 07777;
}

TEST(IniWriting, ReplacedFileKeepsItsPermissionBits) {
  ProgramFolder folder;
  folder.WriteSettings("[Preferences]\r\nComPort=2\r\n");
  ASSERT_EQ(::chmod(QFile::encodeName(folder.Settings()).constData(), 0604), 0);
  TIniFile(folder.Settings()).WriteInteger("Preferences", "ComPort", 3);
  EXPECT_EQ(PermissionBits(folder.Settings()), 0604u);
}

TEST(IniWriting, ANewFileIsReadableByItsUserAloneWhateverTheUmask) {
  ProgramFolder folder;
  const mode_t oldMask = ::umask(0);
  TIniFile(folder.Settings()).WriteInteger("Preferences", "ComPort", 3);
  ::umask(oldMask);
  EXPECT_EQ(PermissionBits(folder.Settings()), 0600u);
}

int OpenDescriptors() { return QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot).size(); }

TEST(IniWriting, EveryCallReleasesTheFile) {
  ProgramFolder folder;
  const int before = OpenDescriptors();
  TIniFile ini(folder.Settings());
  ini.WriteString("Preferences", "Language", "English");
  ini.ReadString("Preferences", "Language", "");
  TIniFile(folder.Dir() + "missing/Kadrel.INI").ReadInteger("Preferences", "ComPort", 2);
  EXPECT_THROW(TIniFile(folder.Dir() + "missing/Kadrel.INI").WriteBool("P", "K", true), AppError);
  EXPECT_EQ(OpenDescriptors(), before);
  EXPECT_EQ(folder.Entries(), QStringList{"Kadrel.INI"});
}

// A refused write names the file and leaves the folder as it was.
struct RefusalCase {
  const char* name;
  void (*arrange)(const ProgramFolder& folder, QString& path);
  bool permissionBased;  // root writes whatever the permission bits say
};

// Names the case rather than dumping its bytes into the test name.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RefusedWrite : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedWrite, FailsWithTheFilesFullPath) {
  const RefusalCase& c = GetParam();
  if (c.permissionBased && RunUnprivilegedIfRoot()) return;
  ProgramFolder folder;
  QString path = folder.Settings();
  c.arrange(folder, path);
  const std::optional<std::string> before = folder.ReadSettings();
  const QStringList entries = folder.Entries();
  try {
    TIniFile(path).WriteString("Preferences", "ComPort", "3");
    ADD_FAILURE() << "the write went through";
  } catch (const AppError& error) {
    EXPECT_EQ(error.Description(), "Unable to write to " + path);
  }
  QFile::setPermissions(folder.Dir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(folder.ReadSettings(), before);
  EXPECT_EQ(folder.Entries(), entries);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedWrite,
    ::testing::Values(
        RefusalCase{"DirectoryInTheWay",
                    [](const ProgramFolder& folder, QString&) {
                      ASSERT_TRUE(QDir().mkdir(folder.Settings()));
                    },
                    false},
        RefusalCase{"MissingFolder",
                    [](const ProgramFolder& folder, QString& path) {
                      path = folder.Dir() + "missing/Kadrel.INI";
                    },
                    false},
        RefusalCase{"FileInPlaceOfTheFolder",
                    [](const ProgramFolder& folder, QString& path) {
                      folder.WriteSettings("not a folder");
                      path = folder.Settings() + "/Kadrel.INI";
                    },
                    false},
        RefusalCase{"LinkToItself",
                    [](const ProgramFolder& folder, QString&) {
                      ASSERT_EQ(
                          ::symlink("Kadrel.INI", QFile::encodeName(folder.Settings()).constData()),
                          0);
                    },
                    false},
        RefusalCase{"ReadOnlyFolder",
                    [](const ProgramFolder& folder, QString&) {
                      folder.WriteSettings("[Preferences]\r\nComPort=2\r\n");
                      ASSERT_TRUE(
                          QFile::setPermissions(folder.Dir(), QFile::ReadOwner | QFile::ExeOwner));
                      ASSERT_NE(::access(QFile::encodeName(folder.Dir()).constData(), W_OK), 0)
                          << "the folder still takes new files";
                    },
                    true},
        RefusalCase{"ReadOnlyFile",
                    [](const ProgramFolder& folder, QString&) {
                      folder.WriteSettings("[Preferences]\r\nComPort=2\r\n");
                      ASSERT_TRUE(QFile::setPermissions(folder.Settings(), QFile::ReadOwner));
                      ASSERT_NE(::access(QFile::encodeName(folder.Settings()).constData(), W_OK), 0)
                          << "the file can still be written";
                    },
                    true}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// Opening a FIFO for reading would wait for a writer that never comes.
TEST(IniWriting, AFifoInPlaceOfTheFileNeitherHangsNorIsReplaced) {
  ProgramFolder folder;
  const QByteArray path = QFile::encodeName(folder.Settings());
  ASSERT_EQ(::mkfifo(path.constData(), 0644), 0);
  TIniFile ini(folder.Settings());
  EXPECT_EQ(ini.ReadInteger("Preferences", "ComPort", 2), 2);
  try {
    ini.WriteInteger("Preferences", "ComPort", 3);
    ADD_FAILURE() << "the write went through";
  } catch (const AppError& error) {
    EXPECT_EQ(error.Description(), "Unable to write to " + folder.Settings());
  }
  struct stat st {};
  ASSERT_EQ(::lstat(path.constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(QDir(folder.Dir())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList{"Kadrel.INI"});
}

TEST(IniWriting, WriteCutShortLeavesTheOldFileWhole) {
  ProgramFolder folder;
  const std::string old = "; mine\r\n[Preferences]\r\nComPort=2\r\nLanguage=English\r\n";
  folder.WriteSettings(old);
  try {
    // Room for the old file's size but not for the longer new one: writing
    // over the file itself would leave it cut off in the middle.
    const FileSizeLimit limit(old.size());
    TIniFile(folder.Settings()).WriteString("Preferences", "Language", QString(200, 'x'));
    ADD_FAILURE() << "the write went through";
  } catch (const AppError& error) {
    EXPECT_EQ(error.Description(), "Unable to write to " + folder.Settings());
  }
  EXPECT_EQ(folder.ReadSettings(), old);
  EXPECT_EQ(folder.Entries(), QStringList{"Kadrel.INI"});
}

TEST(IniWriting, FailedThirdWriteKeepsTheFirstTwo) {
  ProgramFolder folder;
  TIniFile ini(folder.Settings());
  ini.WriteInteger("Preferences", "ComPort", 4);
  ini.WriteString("Preferences", "Language", "Español");
  {
    const FileSizeLimit limit(folder.ReadSettings()->size());
    EXPECT_THROW(ini.WriteString("Preferences", "ConectMethod", "dmPulse"), AppError);
  }
  EXPECT_EQ(folder.ReadSettings(), "[Preferences]\r\nComPort=4\r\nLanguage=Espa\xF1ol\r\n");
  EXPECT_EQ(ini.ReadInteger("Preferences", "ComPort", 2), 4);
}

}  // namespace
