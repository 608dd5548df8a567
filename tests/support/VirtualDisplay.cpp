#include "support/VirtualDisplay.h"

#include <sys/prctl.h>

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>
#include <csignal>

namespace {

// A test that crashes must not leave its server behind.
void EndWithTheTest(QProcess& process) {
  process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

}  // namespace

VirtualDisplay::~VirtualDisplay() {
  Stop(manager_);
  Stop(server_);
}

void VirtualDisplay::Stop(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  process.terminate();
  if (!process.waitForFinished(10000)) process.kill();
  process.waitForFinished(5000);
}

std::optional<QString> VirtualDisplay::Start(const QString& screen) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  if (xvfb.isEmpty()) return QStringLiteral("Xvfb (package xvfb) is not installed");
  EndWithTheTest(server_);
  server_.start(xvfb,
                {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                 QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"), screen});
  const QDeadlineTimer deadline(30000);
  while (!server_.canReadLine()) {
    if (server_.state() == QProcess::NotRunning || deadline.hasExpired())
      return QStringLiteral("Xvfb did not start: ") +
             QString::fromLocal8Bit(server_.readAllStandardError());
    server_.waitForReadyRead(100);
  }
  display_ = QLatin1Char(':') + QString::fromLatin1(server_.readLine().trimmed());
  return std::nullopt;
}

std::optional<QString> VirtualDisplay::StartWindowManager(const QString& program) {
  const QString path = QStandardPaths::findExecutable(program);
  if (path.isEmpty()) return program + QStringLiteral(" is not installed");
  if (QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
    return QStringLiteral("xprop (package x11-utils) is not installed");
  home_ = std::make_unique<QTemporaryDir>();
  manager_.setProcessEnvironment(Environment());
  manager_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  EndWithTheTest(manager_);
  manager_.start(path, {});
  const QDeadlineTimer deadline(30000);
  while (!deadline.hasExpired()) {
    if (manager_.state() == QProcess::NotRunning) return program + QStringLiteral(" ended at once");
    const std::optional<QString> check =
        Xprop({QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    if (check && check->contains(QLatin1String("window id"))) return std::nullopt;
    QThread::msleep(100);
  }
  return program + QStringLiteral(" did not take the screen");
}

QProcessEnvironment VirtualDisplay::Environment() const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display_);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  if (home_) {
    env.insert(QStringLiteral("HOME"), home_->path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_->filePath(QStringLiteral(".config")));
  }
  return env;
}

std::optional<QString> VirtualDisplay::Xprop(const QStringList& arguments) const {
  QProcess xprop;
  xprop.setProcessEnvironment(Environment());
  xprop.start(QStringLiteral("xprop"), arguments);
  if (!xprop.waitForFinished(10000) || xprop.exitCode() != 0) return std::nullopt;
  return QString::fromLocal8Bit(xprop.readAllStandardOutput());
}
