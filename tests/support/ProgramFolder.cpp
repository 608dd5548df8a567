#include "support/ProgramFolder.h"

#include <QDir>
#include <stdexcept>

ProgramFolder::ProgramFolder() {
  if (!temp_.isValid()) throw std::runtime_error("no temporary folder");
  dir_ = QDir(temp_.path()).absolutePath() + QLatin1Char('/');
}

void ProgramFolder::WriteBook(const std::vector<std::string>& names) const {
  WriteWholeFile(Data(), BookBytes(names));
}

void ProgramFolder::WriteRecords(const std::vector<TContactRecord>& records) const {
  WriteWholeFile(Data(), StoredBytes(records));
}

std::vector<TContactRecord> ProgramFolder::Records() const {
  const std::optional<QByteArray> bytes = ReadBytes(Data());
  if (!bytes) throw std::runtime_error("no data file in " + dir_.toStdString());
  return StoredRecords(*bytes);
}

void ProgramFolder::WriteSettings(QByteArrayView bytes) const {
  WriteWholeFile(Settings(), bytes.toByteArray());
}

std::optional<std::string> ProgramFolder::ReadSettings() const {
  const std::optional<QByteArray> bytes = ReadBytes(Settings());
  if (!bytes) return std::nullopt;
  return bytes->toStdString();
}

QStringList ProgramFolder::Entries() const {
  return QDir(dir_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}
