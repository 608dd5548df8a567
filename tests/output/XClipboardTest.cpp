#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <optional>

#include "OutputFixtures.h"
#include "output/ClipboardText.h"
#include "support/VirtualDisplay.h"

namespace {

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
