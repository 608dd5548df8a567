#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "platform/core/SingleInstance.h"

namespace {

// Runs the real program, copied into a folder of its own (its data lives
// beside it), with its lock in a private runtime folder.
class SingleCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QFile::copy(QStringLiteral(KADREL_EXE), Program()));
    QFile::setPermissions(Program(), QFile::permissions(QStringLiteral(KADREL_EXE)));
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
  }
  void TearDown() override {
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished();
    }
  }

  QString Program() const { return home.path() + QStringLiteral("/Kadrel"); }

  QTemporaryDir home;
  QTemporaryDir runtime;
  QProcess process;
};

TEST_F(SingleCopyTest, ASecondCopyEndsAtOnceWithoutAWindowOrAFile) {
  SingleInstance running(QStringLiteral("MyKadrel"), runtime.path());
  ASSERT_TRUE(running.Acquire());
  process.start(Program(), {});
  ASSERT_TRUE(process.waitForFinished(20000));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0);
  EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(home.path() + QStringLiteral("/Kadrel.dat")));
}

TEST_F(SingleCopyTest, TheFirstCopyRunsAndKeepsOthersOutUntilItIsKilled) {
  process.start(Program(), {});
  ASSERT_TRUE(process.waitForStarted());
  // The first start creates its data file beside the executable.
  for (int i = 0; i < 200 && !QFileInfo::exists(home.path() + QStringLiteral("/Kadrel.dat")); ++i)
    QThread::msleep(50);
  EXPECT_TRUE(QFileInfo::exists(home.path() + QStringLiteral("/Kadrel.dat")));
  EXPECT_EQ(process.state(), QProcess::Running);
  SingleInstance second(QStringLiteral("MyKadrel"), runtime.path());
  EXPECT_FALSE(second.Acquire());

  process.kill();  // as a crash would
  process.waitForFinished();
  EXPECT_TRUE(second.Acquire()) << "the kernel released the lock of the dead copy";
}

}  // namespace
