#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <optional>
#include <string>
#include <vector>

#include "store/TContactFile.h"
#include "store/TContactRecord.h"

namespace storetest {

// A contact whose every field is derived from its name, so that a record that
// lost or swapped bytes with another shows up as a wrong name or a wrong field.
TContactRecord Contact(const std::string& name);

// A program folder of its own, holding the data file and its backup.
class BookFolder {
 public:
  BookFolder();
  QString Dir() const { return dir_; }
  QString Data() const { return dir_ + kDataFileName; }
  QString Backup() const { return dir_ + kBackupFileName; }
  std::string DataPath() const { return Data().toStdString(); }
  std::string BackupPath() const { return Backup().toStdString(); }

  // Kadrel.dat holding Contact(name) for each name, in this order.
  void WriteBook(const std::vector<std::string>& names) const;

 private:
  QTemporaryDir temp_;
  QString dir_;
};

QByteArray BookBytes(const std::vector<std::string>& names);
bool Exists(const QString& path);
std::optional<QByteArray> ReadBytes(const QString& path);
void WriteBytes(const QString& path, const QByteArray& bytes);

// The names of the whole records a file holds, or nothing when it cannot be
// read as a file.
std::optional<std::vector<std::string>> NamesIn(const QString& path);

// Rewind and ReadNext to the end, the way every pass of the program reads.
std::vector<std::string> PassNames(TContactFile& file);

// What the next start finds: a fresh TContactFile, CreateIfMissing, a pass.
std::vector<std::string> NamesAtNextStart(const QString& dir);

std::vector<std::string> Without(std::vector<std::string> names, std::size_t index);
std::vector<std::string> SortedByName(std::vector<std::string> names);

}  // namespace storetest
