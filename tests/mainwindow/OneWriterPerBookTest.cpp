// The real program, copied into a folder of its own with a book beside it.
// Copies started with different runtime folders (ssh, su, cron, a stale
// environment) still find each other: one book has one writer. And without a
// runtime folder, what other users left in the temporary folder does not
// keep the program from starting.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <optional>

#include "support/ContactFiles.h"

namespace {

using Clock = std::chrono::steady_clock;

class OneWriterPerBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QFile::copy(QStringLiteral(KADREL_EXE), Program()));
    QFile::setPermissions(Program(), QFile::permissions(QStringLiteral(KADREL_EXE)));
    WriteRawFile(Data(), {{"Ann", "1"}});
  }
  void TearDown() override {
    for (auto& process : started_) {
      process->kill();
      process->waitForFinished();
    }
  }

  QString Program() const { return home.path() + QStringLiteral("/Kadrel"); }
  QString Data() const { return home.path() + QStringLiteral("/Kadrel.dat"); }
  QString BookLock() const { return home.path() + QStringLiteral("/Kadrel.dat.lock"); }
  static QString RuntimeLock(const QTemporaryDir& runtime) {
    return runtime.path() + QStringLiteral("/MyKadrel.lock");
  }

  // The environment of a copy with this runtime folder (none: unset), and a
  // temporary folder of the test's own.
  QProcessEnvironment Environment(const std::optional<QString>& runtime) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), temporary.path());
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    if (runtime) env.insert(QStringLiteral("XDG_RUNTIME_DIR"), *runtime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
  }

  QProcess& Start(const QProcessEnvironment& env, const QStringList& arguments = {}) {
    started_.push_back(std::make_unique<QProcess>());
    QProcess& process = *started_.back();
    process.setProcessEnvironment(env);
    process.start(Program(), arguments);
    EXPECT_TRUE(process.waitForStarted());
    return process;
  }

  // The process holding an flock on `path`, as the kernel lists it.
  static std::optional<qint64> LockHolder(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly)) return std::nullopt;
    const QString inode = QStringLiteral(":%1 ").arg(st.st_ino);
    for (const QString& line : QString::fromLatin1(locks.readAll()).split(QLatin1Char('\n'))) {
      const QStringList f = line.simplified().split(QLatin1Char(' '));
      // "1: FLOCK ADVISORY WRITE <pid> <major>:<minor>:<inode> 0 EOF"
      if (f.size() >= 6 && f[1] == QLatin1String("FLOCK") && (f[5] + ' ').endsWith(inode))
        return f[4].toLongLong();
    }
    return std::nullopt;
  }

  // A window up and running, holding its lock on `lockFile`.
  static ::testing::AssertionResult WindowRuns(QProcess& window, const QString& lockFile) {
    const auto end = Clock::now() + std::chrono::seconds(30);
    while (LockHolder(lockFile) != window.processId()) {
      if (Clock::now() > end) return ::testing::AssertionFailure() << "no lock taken";
      if (window.waitForFinished(20))
        return ::testing::AssertionFailure()
               << "the window ended: " << window.readAllStandardError().toStdString();
    }
    return ::testing::AssertionSuccess();
  }

  QTemporaryDir home;
  QTemporaryDir runtime1;
  QTemporaryDir runtime2;
  QTemporaryDir work;
  QTemporaryDir temporary;

 private:
  std::vector<std::unique_ptr<QProcess>> started_;
};

TEST_F(OneWriterPerBookTest, ASecondWindowWithAnotherRuntimeFolderEndsAtOnce) {
  QProcess& first = Start(Environment(runtime1.path()));
  ASSERT_TRUE(WindowRuns(first, RuntimeLock(runtime1)));
  QProcess& second = Start(Environment(runtime2.path()));
  ASSERT_TRUE(second.waitForFinished(30000)) << "the second window kept running";
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(second.readAllStandardError().isEmpty()) << "silently, as another copy ends";
  EXPECT_EQ(first.state(), QProcess::Running);
  EXPECT_EQ(LockHolder(BookLock()), first.processId()) << "the window holds the book's lock";

  first.kill();
  first.waitForFinished();
  QProcess& third = Start(Environment(runtime2.path()));
  EXPECT_TRUE(WindowRuns(third, BookLock())) << "the book is free again once its writer ended";
}

TEST_F(OneWriterPerBookTest, AnImportWithAnotherRuntimeFolderIsRefusedWhileTheWindowRuns) {
  QProcess& window = Start(Environment(runtime1.path()));
  ASSERT_TRUE(WindowRuns(window, RuntimeLock(runtime1)));
  const QByteArray before = ReadWholeFile(Data());
  const QString input = work.filePath(QStringLiteral("in.csv"));
  WriteWholeFile(input, "Name\r\nRui\r\n");

  for (const std::optional<QString>& runtime :
       {std::optional<QString>(runtime2.path()), std::optional<QString>()}) {
    SCOPED_TRACE(runtime ? "another runtime folder" : "no runtime folder");
    QProcess& import = Start(Environment(runtime), {QStringLiteral("--import"), input});
    ASSERT_TRUE(import.waitForFinished(60000));
    EXPECT_EQ(import.exitCode(), 2);
    const QString errors = QString::fromLocal8Bit(import.readAllStandardError());
    EXPECT_TRUE(errors.contains(QStringLiteral("Kadrel is running"))) << errors.toStdString();
    EXPECT_EQ(ReadWholeFile(Data()), before);
  }
  EXPECT_EQ(window.state(), QProcess::Running);
}

// As root, the leftovers belong to nobody; an unprivileged run gets folders of
// its own at those names, which a shared folder gives it just the same.
TEST_F(OneWriterPerBookTest, LeftoversOfOtherUsersInTheTemporaryFolderDoNotStopTheWindow) {
  QTemporaryDir shared;
  ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  const QString uid = QString::number(::geteuid());
  // Where the lock file went, and where its folder now goes.
  const QString oldLock = shared.path() + QStringLiteral("/MyKadrel-%1.lock").arg(uid);
  const QString folder = shared.path() + QStringLiteral("/MyKadrel-%1").arg(uid);
  ASSERT_TRUE(QDir().mkdir(oldLock));
  ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0700), 0);
  if (::geteuid() == 0) {
    for (const QString& path : {oldLock, folder})
      ASSERT_EQ(::chown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid), 0);
  } else {
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
  }

  QProcessEnvironment env = Environment(std::nullopt);
  env.insert(QStringLiteral("TMPDIR"), shared.path());
  QProcess& window = Start(env);
  ASSERT_TRUE(WindowRuns(window, BookLock()));
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/MyKadrel.lock")))
      << "nothing of ours in their folder";
}

}  // namespace
