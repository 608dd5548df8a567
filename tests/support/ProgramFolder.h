#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>
#include <string>
#include <vector>

#include "support/ContactFiles.h"

// A program folder of one test's own, fresh and temporary: the folder the
// executable lies in, where the data file, its backup and the settings file
// go. The names are spelt out here rather than taken from the program, so
// that a test also pins them.
class ProgramFolder {
 public:
  ProgramFolder();  // throws when no temporary folder can be made

  QString Dir() const { return dir_; }  // with a trailing separator
  QString Data() const { return dir_ + QStringLiteral("Kadrel.dat"); }
  QString Backup() const { return dir_ + QStringLiteral("KADREL.BAK"); }
  QString Settings() const { return dir_ + QStringLiteral("Kadrel.INI"); }
  QString File(const QString& name) const { return dir_ + name; }
  // For the system's own calls.
  std::string DataPath() const { return Data().toStdString(); }
  std::string BackupPath() const { return Backup().toStdString(); }

  // Kadrel.dat holding ContactNamed(name) for each name, in this order.
  void WriteBook(const std::vector<std::string>& names) const;
  // Kadrel.dat holding the records as the program writes them.
  void WriteRecords(const std::vector<TContactRecord>& records) const;
  // The records Kadrel.dat holds; throws when there is none.
  std::vector<TContactRecord> Records() const;

  void WriteSettings(QByteArrayView bytes) const;
  // nullopt when there is no settings file. A std::string, which failures
  // print as text.
  std::optional<std::string> ReadSettings() const;

  // The folder's entries, hidden ones included, by name.
  QStringList Entries() const;

 private:
  QTemporaryDir temp_;
  QString dir_;
};
