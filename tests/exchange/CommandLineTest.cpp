// The real program, copied into a folder of its own with its book beside it,
// run with each command-line option.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <set>
#include <string>

#include "ExchangeFixtures.h"
#include "platform/core/SingleInstance.h"

namespace {

using namespace exchangetest;

struct ProgramRun {
  int status = -1;
  QString out;
  QString err;
};

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QFile::copy(QStringLiteral(KADREL_EXE), Program()));
    QFile::setPermissions(Program(), QFile::permissions(QStringLiteral(KADREL_EXE)));
  }

  QString Program() const { return home.File(QStringLiteral("Kadrel")); }

  ProgramRun Kadrel(const QStringList& arguments) { return Run(Program(), arguments); }

  // The program with an option and a file name as the shell gives it: the
  // name is printf's format, so that \377 is the byte 0xFF, which no QString
  // argument could carry.
  ProgramRun KadrelWithFile(const QString& option, const QString& printfName) {
    return Run(QStringLiteral("/bin/sh"),
               {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$1\" \"$(printf \"$2\")\""),
                Program(), option, printfName});
  }

  ProgramRun Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // No display: the commands need none.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Birthdays in the British order, whatever this machine's locale.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_GB.UTF-8"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(work.path());
    process.start(program, arguments);
    ProgramRun run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
      process.kill();
      process.waitForFinished();
      return run;
    }
    run.status = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
  }

  ProgramFolder home;
  QTemporaryDir work;
  QTemporaryDir runtime;
};

TEST_F(CommandLine, HelpNamesEveryOptionAndTheExitStatuses) {
  for (const char* option : {"--help", "-h"}) {
    const ProgramRun run = Kadrel({QString::fromLatin1(option)});
    EXPECT_EQ(run.status, 0);
    for (const char* text :
         {"--export-vcard FILE", "--export-csv FILE", "--export-birthdays FILE", "--import FILE",
          "--write-icons", "  0  done", "  1  done, but", "  2  nothing done"})
      EXPECT_TRUE(run.out.contains(QString::fromLatin1(text))) << text;
  }
}

TEST_F(CommandLine, EachExportWritesItsFileBesideTheBookAndReportsOnTheStandardOutput) {
  home.WriteRecords({Record({.name = "Ana", .birthday = "15/03/1970"}), Record({.name = "Rui"})});
  struct Case {
    const char* option;
    const char* file;
    const char* starts;
    const char* report;
  } const cases[] = {
      {"--export-vcard", "book.vcf", "BEGIN:VCARD\r\nVERSION:4.0\r\n", "Exported 2 contacts"},
      {"--export-csv", "book.csv", "Name,Address,", "Exported 2 contacts"},
      {"--export-birthdays", "birthdays.ics", "BEGIN:VCALENDAR\r\n",
       "Exported the birthdays of 1 of 2 contacts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    // A relative name is taken from the folder the program is started in.
    const ProgramRun run = Kadrel({QString::fromLatin1(c.option), QString::fromLatin1(c.file)});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(QString::fromLatin1(c.report))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(home.Data())) << run.out.toStdString();
    const QByteArray written = ReadAll(work.filePath(QString::fromLatin1(c.file)));
    EXPECT_TRUE(written.startsWith(c.starts)) << written.left(40).toStdString();
  }
  const QByteArray csv = ReadAll(work.filePath(QStringLiteral("book.csv")));
  EXPECT_TRUE(csv.contains("Ana,,,,,,1970-03-15,,\r\n")) << csv.toStdString();
}

TEST_F(CommandLine, AnExportToTheStandardOutputWritesOnlyTheExportThere) {
  home.WriteRecords({Record({.name = "Ana", .birthday = "15/03/1970"})});
  struct Case {
    const char* option;
    const char* file;
    const char* starts;
  } const cases[] = {
      {"--export-csv", "-", "Name,Address,City,"},
      {"--export-vcard", "/dev/stdout", "BEGIN:VCARD\r\n"},
      {"--export-birthdays", "-", "BEGIN:VCALENDAR\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    const ProgramRun run = Kadrel({QString::fromLatin1(c.option), QString::fromLatin1(c.file)});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(QString::fromLatin1(c.starts))) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("Exported"))) << run.out.toStdString();
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("Exported "))) << run.err.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(work.filePath(QStringLiteral("-"))));
}

// The names in a folder as the system has them; a QDir could not show them.
std::set<std::string> NamesIn(const QByteArray& folder) {
  std::set<std::string> names;
  DIR* dir = ::opendir(folder.constData());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.insert(name);
  }
  ::closedir(dir);
  return names;
}

TEST_F(CommandLine, AFileNameThatIsNotUtf8ReachesTheFileSystemByteForByte) {
  home.WriteRecords({Record({.name = "Ana"})});
  const QByteArray workBytes = QFile::encodeName(work.path());
  const std::string input = "in\xE9.csv";
  const int fd =
      ::open((workBytes + "/" + input.c_str()).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "Name\r\nRui\r\n", 11), 11);
  ::close(fd);

  const ProgramRun imported =
      KadrelWithFile(QStringLiteral("--import"), QStringLiteral("in\\351.csv"));
  const ProgramRun exported =
      KadrelWithFile(QStringLiteral("--export-csv"), QStringLiteral("out\\377.csv"));
  const std::set<std::string> names = NamesIn(workBytes);
  // QTemporaryDir could not remove them.
  for (const std::string& name : names) ::unlink((workBytes + "/" + name.c_str()).constData());

  EXPECT_EQ(imported.status, 0) << imported.err.toStdString();
  ASSERT_EQ(home.Records().size(), 2u);
  EXPECT_EQ(home.Records()[1].Name.value(), "Rui");
  EXPECT_EQ(exported.status, 0) << exported.err.toStdString();
  EXPECT_EQ(names, (std::set<std::string>{input, "out\xFF.csv"}));
}

TEST_F(CommandLine, AnImportAddsTheContactsAndExitsOneWhenSomeWereChangedOrRejected) {
  home.WriteRecords({Record({.name = "Old"})});
  const QString clean = work.filePath(QStringLiteral("clean.csv"));
  WriteAll(clean, "Name,Birthday\r\nAna,15/03/1970\r\n");
  ProgramRun run = Kadrel({QStringLiteral("--import"), clean});
  EXPECT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.startsWith(QStringLiteral("Imported 1 of 1 contact from ")))
      << run.out.toStdString();

  const QString mixed = work.filePath(QStringLiteral("mixed.vcf"));
  WriteAll(mixed, "BEGIN:VCARD\r\nFN:Rui\r\nEND:VCARD\r\nBEGIN:VCARD\r\nTEL:1\r\nEND:VCARD\r\n");
  run = Kadrel({QStringLiteral("--import=") + mixed});
  EXPECT_EQ(run.status, 1) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains(QStringLiteral("Contact 2 (line 4): rejected: it has no name.")))
      << run.out.toStdString();

  const std::vector<TContactRecord> records = home.Records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[1].Name.value(), "Ana");
  EXPECT_EQ(records[1].Birthday.value(), "15/03/1970");
  EXPECT_EQ(records[2].Name.value(), "Rui");
}

TEST_F(CommandLine, WhileTheWindowRunsAnImportIsRefusedButAnExportStillReads) {
  home.WriteRecords({Record({.name = "Ana"})});
  const QByteArray before = ReadAll(home.Data());
  SingleInstance window(QStringLiteral("MyKadrel"), runtime.path());
  ASSERT_TRUE(window.Acquire());
  const QString input = work.filePath(QStringLiteral("in.csv"));
  WriteAll(input, "Name\r\nRui\r\n");

  const ProgramRun refused = Kadrel({QStringLiteral("--import"), input});
  EXPECT_EQ(refused.status, 2);
  EXPECT_TRUE(refused.err.contains(QStringLiteral("Kadrel is running")))
      << refused.err.toStdString();
  EXPECT_TRUE(refused.out.isEmpty());
  EXPECT_EQ(ReadAll(home.Data()), before);

  const ProgramRun exported = Kadrel({QStringLiteral("--export-csv"), QStringLiteral("out.csv")});
  EXPECT_EQ(exported.status, 0) << exported.err.toStdString();
  EXPECT_TRUE(QFileInfo::exists(work.filePath(QStringLiteral("out.csv"))));
}

TEST_F(CommandLine, MistakesAndFailuresExitTwoWithTheReasonOnTheStandardError) {
  struct Case {
    QStringList arguments;
    const char* reason;
  } const cases[] = {
      {{QStringLiteral("--export-vcad"), QStringLiteral("x.vcf")}, "Unknown option"},
      {{QStringLiteral("--import")}, "--import takes one file name"},
      {{QStringLiteral("--export-csv"), QStringLiteral("a"), QStringLiteral("b")},
       "--export-csv takes one file name"},
      {{QStringLiteral("--import"), QStringLiteral("missing.vcf")}, "Cannot read"},
      // No book beside the program: an export starts none.
      {{QStringLiteral("--export-vcard"), QStringLiteral("out.vcf")}, "Kadrel.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const ProgramRun run = Kadrel(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.reason))) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(home.Data()));
}

}  // namespace
