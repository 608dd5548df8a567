#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>

#include "platform/core/SingleInstance.h"

namespace {

const QString kName = QStringLiteral("MyKadrel");

// The program stays silent when another copy holds the lock and says why
// when the lock cannot be taken at all; Error() is what tells the two apart.
TEST(LockFailure, AnotherCopyHoldingTheLockIsNoError) {
  QTemporaryDir dir;
  SingleInstance first(kName, dir.path());
  ASSERT_TRUE(first.Acquire());
  EXPECT_EQ(first.Error(), 0);
  SingleInstance second(kName, dir.path());
  EXPECT_FALSE(second.Acquire());
  EXPECT_EQ(second.Error(), 0);
}

TEST(LockFailure, ALockFileThatCannotBeOpenedGivesTheSystemsReason) {
  struct Case {
    const char* name;
    int error;
  };
  for (const Case& c : {Case{"folder at the lock path", EISDIR},
                        Case{"link at the lock path", ELOOP}, Case{"missing folder", ENOENT}}) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString folder = c.error == ENOENT ? dir.path() + QStringLiteral("/gone") : dir.path();
    SingleInstance instance(kName, folder);
    if (c.error == EISDIR) {
      ASSERT_TRUE(QDir().mkdir(instance.LockPath()));
    }
    if (c.error == ELOOP) {
      ASSERT_TRUE(QFile::link(dir.path() + QStringLiteral("/x"), instance.LockPath()));
    }
    EXPECT_FALSE(instance.Acquire());
    EXPECT_EQ(instance.Error(), c.error);
  }
}

TEST(LockFailure, TakingTheLockClearsTheLastError) {
  QTemporaryDir dir;
  SingleInstance instance(kName, dir.path());
  ASSERT_TRUE(QDir().mkdir(instance.LockPath()));
  EXPECT_FALSE(instance.Acquire());
  ASSERT_TRUE(QDir().rmdir(instance.LockPath()));
  EXPECT_TRUE(instance.Acquire());
  EXPECT_EQ(instance.Error(), 0);
}

}  // namespace
