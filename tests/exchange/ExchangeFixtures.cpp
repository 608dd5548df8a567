#include "ExchangeFixtures.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <stdexcept>

#include "exchange/ExchangeReport.h"

namespace exchangetest {

ExchangeSettings DayFirst() {
  return {{QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')},
          QDate(2024, 6, 1),
          QDateTime(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC)};
}

ExchangeSettings MonthFirst() {
  ExchangeSettings settings = DayFirst();
  settings.pattern = {QStringLiteral("MM-dd-yyyy"), QLatin1Char('-')};
  return settings;
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error("cannot read " + path.toStdString());
  return file.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes) { WriteWholeFile(path, bytes); }

QList<QByteArray> CrLfLines(const QByteArray& text) {
  QList<QByteArray> lines = text.split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (QByteArray& line : lines) {
    if (line.endsWith('\r')) line.chop(1);
  }
  return lines;
}

namespace {

// Debian's own interpreter first: another one on the PATH (a pyenv, say)
// does not see the modules Debian installs.
QStringList Pythons() {
  QStringList found;
  if (QFile::exists(QStringLiteral("/usr/bin/python3")))
    found << QStringLiteral("/usr/bin/python3");
  const QString onPath = QStandardPaths::findExecutable(QStringLiteral("python3"));
  if (!onPath.isEmpty() && !found.contains(onPath)) found << onPath;
  return found;
}

bool Runs(const QString& python, const QString& script) {
  QProcess process;
  process.start(python, {QStringLiteral("-c"), script});
  return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0;
}

}  // namespace

QString Python() {
  for (const QString& python : Pythons())
    if (Runs(python, QStringLiteral("import csv"))) return python;
  return {};
}

QString PythonWithVobject() {
  for (const QString& python : Pythons())
    if (Runs(python, QStringLiteral("import vobject"))) return python;
  return {};
}

QString PythonWithIcalendar() {
  for (const QString& python : Pythons())
    if (Runs(python, QStringLiteral("import icalendar"))) return python;
  return {};
}

QString RunPython(const QString& python, const QString& script, const QStringList& arguments) {
  QProcess process;
  process.start(python, QStringList{QStringLiteral("-c"), script} + arguments);
  if (!process.waitForFinished(60000) || process.exitCode() != 0) {
    throw std::runtime_error("python failed: " +
                             QString::fromUtf8(process.readAllStandardError()).toStdString());
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

std::vector<TContactRecord> Joined(const std::vector<std::vector<TContactRecord>>& parts) {
  std::vector<TContactRecord> records;
  for (const std::vector<TContactRecord>& part : parts)
    records.insert(records.end(), part.begin(), part.end());
  return records;
}

std::string ReportOf(const ImportedContacts& imported) {
  ExchangeResult result;
  result.total = imported.total;
  result.written = static_cast<int>(Joined(imported.records).size());
  result.contacts = imported.notes;
  result.fileNotes = imported.fileNotes;
  return ReportText(result).toStdString();
}

}  // namespace exchangetest
