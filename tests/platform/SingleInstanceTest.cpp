#include <gtest/gtest.h>

#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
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

// The folder the lock lies in is the user's own: a real folder inside the
// temporary folder that only the user owns and may enter.
::testing::AssertionResult InOwnPrivateFolder(const QString& lockPath) {
  const QString folder = QFileInfo(lockPath).path();
  if (QFileInfo(folder).path() != QFileInfo(QDir::tempPath()).absoluteFilePath())
    return ::testing::AssertionFailure()
           << folder.toStdString() << " is not in the temporary folder";
  struct stat status {};
  if (::lstat(QFile::encodeName(folder).constData(), &status) != 0)
    return ::testing::AssertionFailure() << folder.toStdString() << " is missing";
  if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() || (status.st_mode & 0777) != 0700)
    return ::testing::AssertionFailure()
           << folder.toStdString() << " is no 0700 folder of the user's own";
  return ::testing::AssertionSuccess();
}

TEST_F(SingleInstanceTest, WithoutRuntimeFolderTheLockLiesInAFolderOfTheUsersOwn) {
  const EnvGuard tmp("TMPDIR", QFile::encodeName(Folder()));
  for (const std::optional<QByteArray>& runtime :
       {std::optional<QByteArray>(), std::optional<QByteArray>(""),
        std::optional(QFile::encodeName(Folder() + QStringLiteral("/gone")))}) {
    SCOPED_TRACE(runtime ? runtime->toStdString() : "unset");
    const EnvGuard unset("XDG_RUNTIME_DIR", runtime);
    SingleInstance instance(kName);
    ASSERT_TRUE(instance.Acquire());
    EXPECT_TRUE(InOwnPrivateFolder(instance.LockPath()));
    // The user id in the folder's name keeps users apart.
    EXPECT_TRUE(QFileInfo(QFileInfo(instance.LockPath()).path())
                    .fileName()
                    .contains(QString::number(::geteuid())));
    SingleInstance second(kName);
    EXPECT_FALSE(second.Acquire()) << "every copy finds the same folder";
    EXPECT_EQ(second.Error(), 0);
  }
}

// A shared temporary folder where other users got there first: a folder
// where the lock file went, a lock file of theirs, folders under the names
// the program tries, a link to a folder of the user's own, a folder of the
// user's own that others may enter. None of them stops the program, none is
// used, and every copy still finds the one lock.
TEST_F(SingleInstanceTest, WhatOthersLeftInTheTemporaryFolderNeitherStopsNorMisleadsTheLock) {
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  ASSERT_EQ(::chmod(QFile::encodeName(Folder()).constData(), 01777), 0);
  const EnvGuard tmp("TMPDIR", QFile::encodeName(Folder()));
  const EnvGuard runtime("XDG_RUNTIME_DIR", std::nullopt);
  const QString uid = QString::number(::geteuid());
  QString firstFolder;
  {
    SingleInstance probe(kName);
    ASSERT_TRUE(probe.Acquire());
    firstFolder = QFileInfo(probe.LockPath()).path();
  }
  ASSERT_TRUE(QDir(firstFolder).removeRecursively());

  // Only root can leave things owned by another user; anyone can leave links
  // and folders open to others.
  const bool root = ::geteuid() == 0;
  const auto theirs = [&](const QString& path) {
    if (root)
      ASSERT_EQ(::chown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid), 0);
  };
  const QString oldLock = Folder() + QStringLiteral("/MyKadrel-%1.lock").arg(uid);
  ASSERT_TRUE(QDir().mkdir(oldLock));
  theirs(oldLock);
  QTemporaryDir mine;
  const QString ownElsewhere = mine.path();
  const QStringList taken = {firstFolder, firstFolder + QStringLiteral(".1"),
                             firstFolder + QStringLiteral(".2")};
  ASSERT_EQ(::mkdir(QFile::encodeName(taken[0]).constData(), 0700), 0);
  theirs(taken[0]);
  ASSERT_TRUE(QFile::link(ownElsewhere, taken[1]));
  ASSERT_EQ(::mkdir(QFile::encodeName(taken[2]).constData(), 0700), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(taken[2]).constData(), 0777), 0);

  SingleInstance instance(kName);
  ASSERT_TRUE(instance.Acquire()) << std::strerror(instance.Error());
  EXPECT_TRUE(InOwnPrivateFolder(instance.LockPath()));
  const QString used = QFileInfo(instance.LockPath()).path();
  for (const QString& planted : taken) EXPECT_NE(used, planted);
  for (const QString& planted : taken + QStringList{ownElsewhere})
    EXPECT_FALSE(QFileInfo::exists(planted + QStringLiteral("/MyKadrel.lock")))
        << planted.toStdString();
  SingleInstance second(kName);
  EXPECT_FALSE(second.Acquire());
  EXPECT_EQ(second.Error(), 0);
}

TEST_F(SingleInstanceTest, WithEveryNameTakenTheLockStillFindsAFolderOfItsOwn) {
  const EnvGuard tmp("TMPDIR", QFile::encodeName(Folder()));
  const EnvGuard runtime("XDG_RUNTIME_DIR", std::nullopt);
  QString first;
  {
    SingleInstance probe(kName);
    ASSERT_TRUE(probe.Acquire());
    first = QFileInfo(probe.LockPath()).path();
  }
  ASSERT_TRUE(QDir(first).removeRecursively());
  QTemporaryDir target;
  ASSERT_TRUE(QFile::link(target.path(), first));
  for (int i = 1; i < 100; ++i)
    ASSERT_TRUE(QFile::link(target.path(), first + QStringLiteral(".%1").arg(i)));
  SingleInstance instance(kName);
  ASSERT_TRUE(instance.Acquire()) << std::strerror(instance.Error());
  EXPECT_TRUE(InOwnPrivateFolder(instance.LockPath()));
  EXPECT_FALSE(QFileInfo::exists(target.path() + QStringLiteral("/MyKadrel.lock")));
}

// Root working on a user's book must not keep the user out of it afterwards.
TEST_F(SingleInstanceTest, ALockFileRootMakesInAnotherUsersFolderIsThatUsers) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root makes files in another user's folder";
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  ASSERT_EQ(::chown(QFile::encodeName(Folder()).constData(), nobody->pw_uid, nobody->pw_gid), 0);
  SingleInstance book(QLatin1String(kBookLockName), Folder());
  ASSERT_TRUE(book.Acquire());
  struct stat status {};
  ASSERT_EQ(::stat(QFile::encodeName(book.LockPath()).constData(), &status), 0);
  EXPECT_EQ(status.st_uid, nobody->pw_uid);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_EQ(QFileInfo(book.LockPath()).fileName(), QStringLiteral("Kadrel.dat.lock"));
}

}  // namespace
