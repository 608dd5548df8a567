// A power cut or a kill can stop a rewrite between any two system calls. The
// driver program runs one delete, sort or append under strace, which kills it at
// the Kth call of one kind that touches the data file, the backup or their
// folder; K goes up until the driver runs to its end. After every kill the
// next start must find each contact exactly once, in the old book or the new.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <map>

#include "StoreFiles.h"

namespace {

using namespace storetest;
using Names = std::vector<std::string>;

// Every kind of call the store makes on its files, under each name the C
// library may give it.
const char* const kSyscalls[] = {"openat",    "open",       "pread64",   "read",     "pwrite64",
                                 "write",     "fsync",      "fdatasync", "close",    "rename",
                                 "renameat",  "renameat2",  "unlink",    "unlinkat", "fchmod",
                                 "ftruncate", "newfstatat", "fstat"};

QString TraceSet() {
  QStringList names;
  for (const char* name : kSyscalls) names << name;
  return names.join(',');
}

struct DriverRun {
  bool started = false;
  bool completed = false;  // ran to its end and succeeded
  bool killed = false;
  QString output;
};

DriverRun RunDriver(const QString& dir, const QStringList& operation, const QString& inject,
                    const QString& traceFile = QStringLiteral("/dev/null")) {
  QStringList args{"-f", "-o", traceFile, "-e", "trace=" + TraceSet()};
  // Only calls on our files count, so the loader's and the sanitizer's own
  // start-up calls neither take kills nor slow the count down.
  for (const QString& path : {dir, dir + "/Kadrel.dat", dir + "/KADREL.BAK"}) args << "-P" << path;
  if (!inject.isEmpty()) args << "-e" << inject;
  args << KADREL_CRASH_DRIVER << dir << operation;

  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The leak checker cannot run under a tracer.
  env.insert("ASAN_OPTIONS", "detect_leaks=0");
  process.setProcessEnvironment(env);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start("strace", args);
  DriverRun run;
  run.started = process.waitForStarted(10000);
  if (!run.started) return run;
  process.waitForFinished(60000);
  run.output = QString::fromLocal8Bit(process.readAll());
  run.completed = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  run.killed = process.exitStatus() == QProcess::CrashExit ||
               (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 128 + 9);
  return run;
}

// The calls a trace shows on the descriptor that KADREL.BAK was opened as.
QStringList BackupCalls(const QString& traceFile) {
  QFile file(traceFile);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QString text = QString::fromLocal8Bit(file.readAll());
  const QRegularExpression opened(QStringLiteral("open\\w*\\(.*KADREL\\.BAK\".*\\) = (\\d+)"));
  const QRegularExpressionMatch found = opened.match(text);
  if (!found.hasMatch()) return {};
  const QString fd = found.captured(1);
  QStringList calls;
  const QRegularExpression onFd(QStringLiteral("(\\w+)\\(") + fd + QStringLiteral("[,)]"));
  for (const QString& line : text.mid(found.capturedEnd()).split('\n')) {
    const QRegularExpressionMatch call = onFd.match(line);
    if (call.hasMatch()) calls << call.captured(1);
    // Once closed, the number may be reused for another file.
    if (call.hasMatch() && call.captured(1) == QStringLiteral("close")) break;
  }
  return calls;
}

struct Operation {
  const char* name;
  QStringList arguments;
  Names after;
};

const Names kBook{"Rui", "Ana", "Zoe", "Eva", "Bia", "Lia"};

TEST(StoreCrash, AKillAtAnyCallOfADeleteASortOrAnAppendLosesNothing) {
  if (QStandardPaths::findExecutable("strace").isEmpty()) {
    GTEST_SKIP() << "strace is not installed (scripts/install-deps.sh installs it)";
  }
  const Operation operations[] = {
      {"delete", {"delete", "2"}, Without(kBook, 2)},
      {"sort", {"sort"}, SortedByName(kBook)},
      {"append",
       {"append", "Kim", "Ivo"},
       {"Rui", "Ana", "Zoe", "Eva", "Bia", "Lia", "Kim", "Ivo"}},
  };
  for (const Operation& operation : operations) {
    SCOPED_TRACE(operation.name);
    {
      ProgramFolder folder;
      folder.WriteBook(kBook);
      const QString dir = QDir(folder.Dir()).canonicalPath();
      const DriverRun plain = RunDriver(dir, operation.arguments, {});
      ASSERT_TRUE(plain.started);
      if (!plain.completed && plain.output.contains("ptrace", Qt::CaseInsensitive)) {
        GTEST_SKIP() << "strace cannot trace here: " << plain.output.toStdString();
      }
      ASSERT_TRUE(plain.completed) << plain.output.toStdString();
      ASSERT_EQ(NamesAtNextStart(folder.Dir()), operation.after);
    }
    {
      // The filter names KADREL.BAK before it exists: the calls on its
      // descriptor must be traced all the same, or they are never killed.
      ProgramFolder folder;
      folder.WriteBook(kBook);
      const QString dir = QDir(folder.Dir()).canonicalPath();
      const QString trace = dir + "/trace.txt";
      ASSERT_TRUE(RunDriver(dir, operation.arguments, {}, trace).completed);
      const QStringList calls = BackupCalls(trace);
      for (const char* call : {"fchmod", "pwrite64", "fsync", "close"})
        EXPECT_TRUE(calls.contains(call))
            << call << " on the backup is not traced: " << calls.join(' ').toStdString();
    }

    std::map<std::string, int> kills;
    for (const char* syscall : kSyscalls) {
      for (int k = 1;; ++k) {
        SCOPED_TRACE(testing::Message() << "killed at " << syscall << " #" << k);
        ASSERT_LT(k, 100) << "the driver never ran to its end";
        ProgramFolder folder;
        folder.WriteBook(kBook);
        const QString dir = QDir(folder.Dir()).canonicalPath();
        const DriverRun run =
            RunDriver(dir, operation.arguments,
                      QStringLiteral("inject=%1:signal=SIGKILL:when=%2").arg(syscall).arg(k));
        ASSERT_TRUE(run.completed || run.killed) << run.output.toStdString();
        const Names found = NamesAtNextStart(folder.Dir());
        if (run.completed) {
          EXPECT_EQ(found, operation.after);
          break;
        }
        ++kills[syscall];
        EXPECT_TRUE(found == kBook || found == operation.after)
            << "the next start finds " << testing::PrintToString(found);
      }
    }
    // Otherwise the trace matched none of our calls and proved nothing.
    for (const char* changing : {"pwrite64", "fsync", "rename", "close", "fchmod"}) {
      EXPECT_GT(kills[changing], 0) << "no kill at " << changing;
    }
  }
}

}  // namespace
