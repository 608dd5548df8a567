// A later start, opened by the desktop with files or links, hands them to
// the copy that holds the one-copy lock and ends, never opening a second
// window.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <optional>

#include "platform/HandOver.h"
#include "platform/core/SingleInstance.h"

namespace {

bool IsSocket(const QString& path) {
  struct stat status {};
  return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISSOCK(status.st_mode);
}

class HandOverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QFile::copy(QStringLiteral(KADREL_EXE), Program()));
    QFile::setPermissions(Program(), QFile::permissions(QStringLiteral(KADREL_EXE)));
    ASSERT_TRUE(QDir().mkpath(Work()));
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (QProcess* process : {&holder, &sender}) {
      process->setProcessEnvironment(env);
      process->setWorkingDirectory(Work());
    }
  }
  void TearDown() override {
    for (QProcess* process : {&holder, &sender}) {
      if (process->state() == QProcess::NotRunning) continue;
      process->kill();
      process->waitForFinished();
    }
  }

  QString Program() const { return home.path() + QStringLiteral("/Kadrel"); }
  QString Work() const { return home.path() + QStringLiteral("/my files"); }
  QString Socket() const { return runtime.path() + QStringLiteral("/MyKadrel.socket"); }

  // Runs the event loop, for a server in this process, until `done`.
  template <typename Done>
  bool Wait(Done done, int ms = 20000) {
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      QThread::msleep(5);
    }
    return done();
  }

  QTemporaryDir home;
  QTemporaryDir runtime;
  QProcess holder;
  QProcess sender;
};

TEST_F(HandOverTest, TheHolderGetsTheFilesAndLinksByteForByteWithTheSendersFolder) {
  SingleInstance lock(QStringLiteral("MyKadrel"), runtime.path());
  ASSERT_TRUE(lock.Acquire());
  HandOverServer server;
  ASSERT_TRUE(server.Listen(HandOverPath(lock.LockPath()))) << server.Error().toStdString();
  std::optional<HandedOver> received;
  QObject::connect(&server, &HandOverServer::Received,
                   [&received](const HandedOver& request) { received = request; });
  const QStringList arguments{QStringLiteral("a b.vcf"), QStringLiteral("tel:+351-21-000-0000"),
                              QString::fromUtf8("caf\xC3\xA9.csv")};
  sender.start(Program(), arguments);
  ASSERT_TRUE(Wait([&] { return received.has_value(); }));
  ASSERT_TRUE(sender.waitForFinished(20000));
  EXPECT_EQ(sender.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(sender.exitCode(), 0) << sender.readAllStandardError().toStdString();
  EXPECT_EQ(received->folder, QFile::encodeName(Work()));
  EXPECT_EQ(received->arguments,
            (QList<QByteArray>{"a b.vcf", "tel:+351-21-000-0000", "caf\xC3\xA9.csv"}));
  // No window of its own, so no book started beside it.
  EXPECT_FALSE(QFileInfo::exists(home.path() + QStringLiteral("/Kadrel.dat")));
}

TEST_F(HandOverTest, WhatIsNoRequestIsDroppedAndTheHolderStillTakesTheNext) {
  SingleInstance lock(QStringLiteral("MyKadrel"), runtime.path());
  ASSERT_TRUE(lock.Acquire());
  HandOverServer server;
  ASSERT_TRUE(server.Listen(HandOverPath(lock.LockPath())));
  int received = 0;
  QObject::connect(&server, &HandOverServer::Received,
                   [&received](const HandedOver&) { ++received; });
  struct Junk {
    const char* name;
    QByteArray bytes;
  };
  const Junk kJunk[] = {
      {"a length past any request", QByteArray("\x7F\xFF\xFF\xFF", 4) + QByteArray(64, 'x')},
      {"a body that is no request", QByteArray("\0\0\0\x04", 4) + "junk"},
  };
  for (const Junk& junk : kJunk) {
    SCOPED_TRACE(junk.name);
    QLocalSocket socket;
    socket.connectToServer(Socket());
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write(junk.bytes);
    ASSERT_TRUE(socket.waitForBytesWritten(5000));
    ASSERT_TRUE(Wait([&] {
      socket.waitForReadyRead(0);
      return socket.state() == QLocalSocket::UnconnectedState;
    })) << "the holder kept the connection";
    EXPECT_TRUE(socket.readAll().isEmpty()) << "answered as if taken";
  }
  sender.start(Program(), {QStringLiteral("tel:0912")});
  ASSERT_TRUE(Wait([&] { return received == 1; }));
  ASSERT_TRUE(sender.waitForFinished(20000));
  EXPECT_EQ(sender.exitCode(), 0);
}

TEST_F(HandOverTest, AHolderThatDoesNotAnswerLeavesTheLaterStartWithAnError) {
  SingleInstance lock(QStringLiteral("MyKadrel"), runtime.path());
  ASSERT_TRUE(lock.Acquire());
  sender.start(Program(), {QStringLiteral("tel:0912")});
  ASSERT_TRUE(sender.waitForFinished(30000));
  EXPECT_EQ(sender.exitCode(), 2);
  EXPECT_TRUE(sender.readAllStandardError().contains("did not answer"));
  EXPECT_FALSE(QFileInfo::exists(home.path() + QStringLiteral("/Kadrel.dat")));
}

TEST_F(HandOverTest, TheRunningWindowTakesWhatALaterStartHandsItEvenAfterACrashedCopy) {
  // What a copy that died left behind.
  QFile stale(Socket());
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();
  holder.start(Program(), {});
  ASSERT_TRUE(holder.waitForStarted());
  ASSERT_TRUE(Wait([&] { return IsSocket(Socket()); })) << "the window did not make its socket";
  for (const char* opened : {"tel:not a number", "missing.vcf"}) {
    SCOPED_TRACE(opened);
    sender.start(Program(), {QString::fromLatin1(opened)});
    ASSERT_TRUE(sender.waitForFinished(20000));
    EXPECT_EQ(sender.exitCode(), 0) << sender.readAllStandardError().toStdString();
  }
  EXPECT_EQ(holder.state(), QProcess::Running);
}

}  // namespace
