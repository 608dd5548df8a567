// Twenty copies of the real program let go at the same instant in one
// runtime folder: one runs, the others end. A copy killed outright leaves its
// lock file but no lock, and the next start runs. A runtime folder where the
// lock cannot be taken ends the program with the reason, not in silence.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class OneCopyRaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QFile::copy(QStringLiteral(KADREL_EXE), Program()));
    QFile::setPermissions(Program(), QFile::permissions(QStringLiteral(KADREL_EXE)));
  }
  // Only copies not yet waited for: a pid that was waited for may belong to
  // another process by now.
  void TearDown() override {
    for (pid_t pid : running_) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }

  void Reaped(pid_t pid) {
    running_.erase(std::remove(running_.begin(), running_.end(), pid), running_.end());
  }

  QString Program() const { return home.path() + QStringLiteral("/Kadrel"); }
  QString LockFile() const { return runtime.path() + QStringLiteral("/MyKadrel.lock"); }

  QStringList Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env.toStringList();
  }

  // Starts `copies` copies that all wait on one pipe, then closes it: every
  // copy goes on to exec the program at the same instant.
  std::vector<pid_t> StartAtOnce(int copies) {
    // Everything the children use is made before the first fork: after it,
    // only calls that are safe in a child of a threaded program.
    const QByteArray program = QFile::encodeName(Program());
    std::vector<QByteArray> envStrings;
    for (const QString& entry : Environment()) envStrings.push_back(entry.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& entry : envStrings) envp.push_back(entry.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program.constData()), nullptr};

    int gate[2];
    if (::pipe(gate) != 0) return {};
    std::vector<pid_t> pids;
    for (int i = 0; i < copies; ++i) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::close(gate[1]);
        char byte;
        while (::read(gate[0], &byte, 1) < 0) {
        }
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
      }
      if (pid > 0) pids.push_back(pid);
    }
    ::close(gate[0]);
    // Long enough for every child to be waiting at the gate.
    QThread::msleep(300);
    ::close(gate[1]);
    running_.insert(running_.end(), pids.begin(), pids.end());
    return pids;
  }

  // The process holding an flock on the lock file, as the kernel lists it.
  std::optional<pid_t> LockHolder() const {
    struct stat st {};
    if (::stat(QFile::encodeName(LockFile()).constData(), &st) != 0) return std::nullopt;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly)) return std::nullopt;
    const QString inode = QStringLiteral(":%1 ").arg(st.st_ino);
    for (const QString& line : QString::fromLatin1(locks.readAll()).split(QLatin1Char('\n'))) {
      const QStringList f = line.simplified().split(QLatin1Char(' '));
      // "1: FLOCK ADVISORY WRITE <pid> <major>:<minor>:<inode> 0 EOF"
      if (f.size() >= 6 && f[1] == QLatin1String("FLOCK") && (f[5] + ' ').endsWith(inode))
        return f[4].toInt();
    }
    return std::nullopt;
  }

  template <typename Done>
  static bool WaitFor(Done done, int seconds) {
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
      if (Clock::now() > end) return false;
      QThread::msleep(20);
    }
    return true;
  }

  QTemporaryDir home;
  QTemporaryDir runtime;
  std::vector<pid_t> running_;
};

TEST_F(OneCopyRaceTest, TwentyCopiesStartedAtOnceLeaveExactlyOneRunning) {
  const std::vector<pid_t> pids = StartAtOnce(20);
  ASSERT_EQ(pids.size(), 20u);

  std::vector<pid_t> ended;
  std::vector<int> statuses;
  const auto collect = [&] {
    for (pid_t pid : pids) {
      if (std::find(ended.begin(), ended.end(), pid) != ended.end()) continue;
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        Reaped(pid);
        ended.push_back(pid);
        statuses.push_back(status);
      }
    }
    return ended.size() >= 19;
  };
  ASSERT_TRUE(WaitFor(collect, 60)) << ended.size() << " of the copies ended";
  for (int status : statuses) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "a copy that found another running must end normally, status " << status;
  }
  // The one left keeps running, and it is the one holding the lock.
  QThread::msleep(1000);
  collect();
  ASSERT_EQ(ended.size(), 19u) << "exactly one copy keeps running";
  pid_t survivor = 0;
  for (pid_t pid : pids)
    if (std::find(ended.begin(), ended.end(), pid) == ended.end()) survivor = pid;
  ASSERT_TRUE(WaitFor([&] { return LockHolder() == survivor; }, 30))
      << "the survivor holds the lock";

  ::kill(survivor, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(survivor, &status, 0), survivor);
  Reaped(survivor);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(QFileInfo::exists(LockFile())) << "the lock file stays behind";
  EXPECT_EQ(LockHolder(), std::nullopt) << "but nobody holds a lock on it";

  QProcess next;
  next.setEnvironment(Environment());
  next.start(Program(), {});
  ASSERT_TRUE(next.waitForStarted());
  EXPECT_TRUE(WaitFor([&] { return LockHolder() == next.processId(); }, 30))
      << "the next start takes the lock and runs";
  EXPECT_EQ(next.state(), QProcess::Running);
  next.kill();
  next.waitForFinished();
}

struct Unusable {
  const char* name;
  // Spoils the runtime folder; false when it cannot be spoilt here.
  bool (*spoil)(const QString& runtime, const QString& lockFile);
  const char* reason;  // the system's text for it
};

const Unusable kUnusable[] = {
    {"a folder where the lock file goes",
     [](const QString&, const QString& lock) { return QDir().mkdir(lock); }, "Is a directory"},
    {"a link where the lock file goes",
     [](const QString& runtime, const QString& lock) {
       return QFile::link(runtime + QStringLiteral("/elsewhere"), lock);
     },
     "Too many levels of symbolic links"},
    // Root may write anywhere, so only another user can be kept out.
    {"a folder the user may not write to",
     [](const QString& runtime, const QString&) {
       return ::geteuid() != 0 && ::chmod(QFile::encodeName(runtime).constData(), 0500) == 0;
     },
     "Permission denied"},
};

TEST_F(OneCopyRaceTest, ARuntimeFolderThatCannotBeUsedIsReportedOnStandardError) {
  for (const Unusable& c : kUnusable) {
    SCOPED_TRACE(c.name);
    QTemporaryDir folder;
    const QString lock = folder.path() + QStringLiteral("/MyKadrel.lock");
    if (!c.spoil(folder.path(), lock)) continue;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(Program(), {});
    ASSERT_TRUE(process.waitForFinished(30000)) << "the program must end, not run unguarded";
    ::chmod(QFile::encodeName(folder.path()).constData(), 0700);
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(process.exitCode(), 0);
    EXPECT_TRUE(errors.contains(QStringLiteral("Kadrel cannot start")) && errors.contains(lock) &&
                errors.contains(QLatin1String(c.reason)))
        << errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home.path() + QStringLiteral("/Kadrel.dat")))
        << "it stops before it touches the book";
  }
}

}  // namespace
