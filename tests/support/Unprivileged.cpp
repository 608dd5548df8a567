#include "support/Unprivileged.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Set in the child's environment, so that it runs the test's body instead of
// starting a child of its own.
constexpr char kChildVariable[] = "KADREL_TEST_UNPRIVILEGED_CHILD";
const QString kSharedTemp = QStringLiteral("/tmp");

std::string CurrentTestName() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(info->test_suite_name()) + "." + info->name();
}

// The sanitizers die when they cannot read a suppressions file, and a checkout
// under /root is out of the child's reach: it gets copies in /tmp instead,
// which live as long as this object.
class ReachableSuppressions {
 public:
  void PointAtCopies(QProcessEnvironment& env, const QString& variable) {
    QStringList options = env.value(variable).split(':');
    for (QString& option : options) {
      if (!option.startsWith(QStringLiteral("suppressions="))) continue;
      QFile original(option.mid(option.indexOf('=') + 1));
      if (!original.open(QIODevice::ReadOnly)) continue;  // the child reports it
      auto copy = std::make_unique<QTemporaryFile>(kSharedTemp + "/kadrel-suppressions-XXXXXX");
      if (!copy->open() || copy->write(original.readAll()) < 0 || !copy->flush()) continue;
      copy->setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                           QFile::ReadOther);
      option = "suppressions=" + copy->fileName();
      copies_.push_back(std::move(copy));
    }
    env.insert(variable, options.join(':'));
  }

 private:
  std::vector<std::unique_ptr<QTemporaryFile>> copies_;
};

// LeakSanitizer stops the process's threads with ptrace; where Yama admits
// only privileged tracers (scope 2 and up) the unprivileged child cannot, and
// it would fail for that alone.
bool ChildCanCheckLeaks() {
  QFile scope(QStringLiteral("/proc/sys/kernel/yama/ptrace_scope"));
  if (!scope.open(QIODevice::ReadOnly)) return true;  // no Yama
  return scope.readAll().trimmed().toInt() < 2;
}

void RunInChild(const std::string& test) {
  const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
  if (setpriv.isEmpty()) {
    ADD_FAILURE() << "running as root, and " << test
                  << " needs setpriv (util-linux; scripts/install-deps.sh installs it) to run "
                     "unprivileged";
    return;
  }
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr || nobody->pw_uid == 0) {
    ADD_FAILURE() << "running as root, and " << test
                  << " needs the unprivileged user nobody, which this system lacks";
    return;
  }

  // The child runs this very program through a descriptor: by its path the
  // program may lie in a folder nobody cannot enter. Not close-on-exec, so
  // that setpriv hands it on.
  const int program = ::open("/proc/self/exe", O_RDONLY);
  if (program < 0) {
    ADD_FAILURE() << "cannot open this test program: " << std::strerror(errno);
    return;
  }

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kChildVariable, QStringLiteral("1"));
  env.insert(QStringLiteral("TMPDIR"), kSharedTemp);
  // The child runs one test and reports it here, not to this run's report
  // files or in one of its shards.
  for (const char* variable : {"GTEST_OUTPUT", "XML_OUTPUT_FILE", "GTEST_TOTAL_SHARDS",
                               "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE"}) {
    env.remove(variable);
  }
  ReachableSuppressions suppressions;
  for (const char* variable : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (env.contains(variable)) suppressions.PointAtCopies(env, variable);
  }
  if (!ChildCanCheckLeaks()) {
    // Read last of the sanitizers' options, so this wins.
    const QString lsan = env.value(QStringLiteral("LSAN_OPTIONS"));
    env.insert(QStringLiteral("LSAN_OPTIONS"),
               lsan.isEmpty() ? QStringLiteral("detect_leaks=0") : lsan + ":detect_leaks=0");
  }

  QProcess child;
  child.setProcessEnvironment(env);
  child.setWorkingDirectory(kSharedTemp);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(setpriv,
              {QStringLiteral("--reuid=%1").arg(nobody->pw_uid),
               QStringLiteral("--regid=%1").arg(nobody->pw_gid), QStringLiteral("--clear-groups"),
               QStringLiteral("--inh-caps=-all"), QStringLiteral("/proc/self/fd/%1").arg(program),
               QString::fromStdString("--gtest_filter=" + test), QStringLiteral("--gtest_repeat=1"),
               QStringLiteral("--gtest_color=no")});
  const bool started = child.waitForStarted(30000);
  ::close(program);
  if (!started) {
    ADD_FAILURE() << "cannot start " << setpriv.toStdString() << ": "
                  << child.errorString().toStdString();
    return;
  }
  // Only a guard against a child that hangs, well inside CTest's own timeout.
  if (!child.waitForFinished(240000)) {
    child.kill();
    child.waitForFinished();
  }
  const std::string output = QString::fromLocal8Bit(child.readAll()).toStdString();
  // A filter that matched nothing, or a skip, also ends in success: only the
  // test's own line shows it ran and passed.
  const bool passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                      output.find("[       OK ] " + test + " ") != std::string::npos;
  if (passed) {
    std::cout << "Ran as uid " << nobody->pw_uid << " in a child process.\n";
  } else {
    ADD_FAILURE() << "as uid " << nobody->pw_uid << " in a child process, " << test
                  << " did not pass:\n"
                  << output;
  }
}

}  // namespace

bool RunUnprivilegedIfRoot() {
  if (qEnvironmentVariableIsSet(kChildVariable)) {
    if (::geteuid() == 0) {
      ADD_FAILURE() << "the child meant to run unprivileged is still root";
      return true;
    }
    return false;
  }
  if (::geteuid() != 0) return false;
  RunInChild(CurrentTestName());
  return true;
}
