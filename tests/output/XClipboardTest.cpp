#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <csignal>
#include <optional>

#include "OutputFixtures.h"
#include "output/ClipboardText.h"

namespace {

// Xvfb on a display number it picks itself, so that it never meets another
// X server on this machine.
class VirtualDisplay {
 public:
  ~VirtualDisplay() {
    if (server_.state() == QProcess::NotRunning) return;
    server_.terminate();
    if (!server_.waitForFinished(10000)) server_.kill();
    server_.waitForFinished(5000);
  }

  // Nothing when it runs; otherwise why not.
  std::optional<QString> Start() {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) return QStringLiteral("Xvfb (package xvfb) is not installed");
    // A test that crashes must not leave its server behind.
    server_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    server_.start(xvfb,
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                   QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                   QStringLiteral("640x480x24")});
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

  QProcessEnvironment Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
  }

 private:
  QProcess server_;
  QString display_;
};

TEST(XClipboard, AnotherProgramPastesExactlyTheCopiedText) {
  const QString xclip = QStandardPaths::findExecutable(QStringLiteral("xclip"));
  if (xclip.isEmpty()) GTEST_SKIP() << "xclip (package xclip) is not installed";
  VirtualDisplay display;
  if (const std::optional<QString> why = display.Start()) GTEST_SKIP() << why->toStdString();

  ProgramFolder folder;
  RawContact awkward = Ann();
  awkward.name = "\xC9mile\tDupont";
  awkward.notes = "first line\r\nsecond \"line\"";
  folder.WriteRecords({Record(awkward), Record(Bob())});
  TContactFile file(folder.Dir());
  TContactRecord current;
  const QByteArray expected = ReadClipboardText(file, current).toUtf8();

  QProcess copier;
  copier.setProcessEnvironment(display.Environment());
  copier.start(QStringLiteral(KADREL_CLIPBOARD_DRIVER), {folder.Dir()});
  const QDeadlineTimer deadline(60000);
  while (!copier.canReadLine() && copier.state() != QProcess::NotRunning && !deadline.hasExpired())
    copier.waitForReadyRead(100);
  ASSERT_EQ(copier.readLine().trimmed(), QByteArray("copied"))
      << copier.readAllStandardError().toStdString();

  QProcess paster;
  paster.setProcessEnvironment(display.Environment());
  paster.start(xclip,
               {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
  ASSERT_TRUE(paster.waitForFinished(30000));
  EXPECT_EQ(paster.exitCode(), 0) << paster.readAllStandardError().toStdString();
  EXPECT_EQ(paster.readAllStandardOutput().toStdString(), expected.toStdString());

  copier.closeWriteChannel();
  ASSERT_TRUE(copier.waitForFinished(30000));
  EXPECT_EQ(copier.exitCode(), 0) << copier.readAllStandardError().toStdString();
}

}  // namespace
