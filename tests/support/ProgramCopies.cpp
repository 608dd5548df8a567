#include "support/ProgramCopies.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

::testing::AssertionResult Objcopy(const QStringList& arguments) {
  const QString objcopy = QStandardPaths::findExecutable(QStringLiteral("objcopy"));
  if (objcopy.isEmpty())
    return ::testing::AssertionFailure()
           << "objcopy is missing: scripts/install-deps.sh installs it";
  QProcess process;
  process.start(objcopy, arguments);
  if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0)
    return ::testing::AssertionFailure()
           << "objcopy " << arguments.join(QLatin1Char(' ')).toStdString()
           << " failed: " << process.readAllStandardError().toStdString();
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult CopyTruncated(const QString& from, const QString& to, qint64 size) {
  QFile in(from);
  QFile out(to);
  if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return ::testing::AssertionFailure() << "cannot copy " << from.toStdString();
  const QByteArray bytes = in.read(size);
  if (bytes.size() != size || out.write(bytes) != size)
    return ::testing::AssertionFailure() << "short copy of " << from.toStdString();
  return ::testing::AssertionSuccess();
}
