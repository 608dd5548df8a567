#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "platform/core/SingleInstance.h"
#include "support/QtPrinters.h"

namespace {

const QString kName = QStringLiteral("MyKadrel");

// Sets an environment variable for one test and puts the old value back.
class EnvGuard {
 public:
  EnvGuard(const char* name, std::optional<QByteArray> value) : name_(name) {
    if (qEnvironmentVariableIsSet(name)) old_ = qgetenv(name);
    if (value)
      qputenv(name, *value);
    else
      qunsetenv(name);
  }
  ~EnvGuard() {
    if (old_)
      qputenv(name_, *old_);
    else
      qunsetenv(name_);
  }
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;

 private:
  const char* name_;
  std::optional<QByteArray> old_;
};

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  QString Folder() const { return dir_.path(); }

  QTemporaryDir dir_;
};

TEST_F(SingleInstanceTest, SecondCopyIsRefusedUntilTheFirstEnds) {
  auto first = std::make_unique<SingleInstance>(kName, Folder());
  ASSERT_TRUE(first->Acquire());

  SingleInstance second(kName, Folder());
  EXPECT_EQ(second.LockPath(), first->LockPath());
  EXPECT_FALSE(second.Acquire());
  EXPECT_FALSE(second.Acquire()) << "asking again changes nothing while the first runs";
  // The holder itself is never told that someone else holds the lock.
  EXPECT_TRUE(first->Acquire());

  first.reset();
  EXPECT_TRUE(second.Acquire());
  SingleInstance third(kName, Folder());
  EXPECT_FALSE(third.Acquire());
}

TEST_F(SingleInstanceTest, DifferentNamesOrFoldersDoNotConflict) {
  QTemporaryDir other;
  ASSERT_TRUE(other.isValid());
  SingleInstance kadrel(kName, Folder());
  SingleInstance otherName(QStringLiteral("MyOtherProgram"), Folder());
  SingleInstance otherFolder(kName, other.path());
  EXPECT_TRUE(kadrel.Acquire());
  EXPECT_TRUE(otherName.Acquire());
  EXPECT_TRUE(otherFolder.Acquire());
  EXPECT_NE(kadrel.LockPath(), otherName.LockPath());
  EXPECT_NE(kadrel.LockPath(), otherFolder.LockPath());
}

// The lock must go with the process however it ends: a copy killed outright
// must not keep the next start from running, and the lock file it leaves
// behind is no lock.
TEST_F(SingleInstanceTest, LockOfAKilledProcessIsReleased) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    ::alarm(60);  // never outlive a parent that failed before killing us
    SingleInstance held(kName, Folder());
    const char answer = held.Acquire() ? '1' : '0';
    if (::write(ready[1], &answer, 1) != 1) ::_exit(2);
    for (;;) ::pause();
  }
  ::close(ready[1]);

  pollfd wait{ready[0], POLLIN, 0};
  ASSERT_EQ(::poll(&wait, 1, 10000), 1) << "the child did not answer";
  char answer = 0;
  ASSERT_EQ(::read(ready[0], &answer, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(answer, '1') << "the child could not take the lock";

  SingleInstance next(kName, Folder());
  EXPECT_FALSE(next.Acquire()) << "another process holds the lock";

  ASSERT_EQ(::kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);

  EXPECT_TRUE(QFileInfo::exists(next.LockPath()));
  EXPECT_TRUE(next.Acquire());
}

TEST_F(SingleInstanceTest, MissingFolderFailsWithoutCreatingIt) {
  const QString missing = Folder() + QStringLiteral("/not/there");
  SingleInstance instance(kName, missing);
  EXPECT_FALSE(instance.Acquire());
  EXPECT_FALSE(QFileInfo::exists(missing));
}

// In a folder other users can write to, a planted link must not make the
// program create or lock a file somewhere else.
TEST_F(SingleInstanceTest, LinkAtTheLockPathIsNotFollowed) {
  SingleInstance instance(kName, Folder());
  const QString target = Folder() + QStringLiteral("/elsewhere");
  ASSERT_TRUE(QFile::link(target, instance.LockPath()));
  EXPECT_FALSE(instance.Acquire());
  EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(SingleInstanceTest, DefaultFolderIsTheUserRuntimeFolder) {
  const EnvGuard runtime("XDG_RUNTIME_DIR", QFile::encodeName(Folder()));
  SingleInstance first(kName);
  EXPECT_EQ(QFileInfo(first.LockPath()).absolutePath(), QFileInfo(Folder()).absoluteFilePath());
  EXPECT_TRUE(QFileInfo(first.LockPath()).fileName().startsWith(kName));
  ASSERT_TRUE(first.Acquire());
  SingleInstance second(kName);
  EXPECT_FALSE(second.Acquire());
}

TEST_F(SingleInstanceTest, WithoutRuntimeFolderTheSharedTemporaryFolderKeepsUsersApart) {
  const EnvGuard tmp("TMPDIR", QFile::encodeName(Folder()));
  const EnvGuard runtime("XDG_RUNTIME_DIR", std::nullopt);
  SingleInstance instance(kName);
  const QFileInfo lock(instance.LockPath());
  EXPECT_EQ(lock.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
  EXPECT_TRUE(lock.fileName().contains(QString::number(::getuid())))
      << lock.fileName().toStdString();
  EXPECT_TRUE(instance.Acquire());
}

// Without the user id, a second user's copy would find the first user's 0600
// lock file in the shared folder, fail to open it and quit.
TEST_F(SingleInstanceTest, MissingRuntimeFolderFallsBackToAPerUserLockInTheTemporaryFolder) {
  const EnvGuard tmp("TMPDIR", QFile::encodeName(Folder()));
  const EnvGuard runtime("XDG_RUNTIME_DIR", QFile::encodeName(Folder() + QStringLiteral("/gone")));
  SingleInstance instance(kName);
  const QFileInfo lock(instance.LockPath());
  EXPECT_EQ(lock.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
  EXPECT_TRUE(lock.fileName().contains(QString::number(::getuid())))
      << lock.fileName().toStdString();
}

}  // namespace
