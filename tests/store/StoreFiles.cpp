#include "StoreFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <stdexcept>

namespace storetest {

TContactRecord Contact(const std::string& name) {
  TContactRecord r;
  r.Name.assign(name);
  r.Address.assign(name + " Street 1");
  r.City.assign("City of " + name);
  r.Phone.assign(std::to_string(name.size()) + "123");
  r.Birthday.assign("          ");
  r.Email.assign(name + "@example.org");
  r.Notes.assign("notes on " + name);
  return r;
}

BookFolder::BookFolder() {
  if (!temp_.isValid()) throw std::runtime_error("no temporary folder");
  dir_ = QDir(temp_.path()).absolutePath() + '/';
}

void BookFolder::WriteBook(const std::vector<std::string>& names) const {
  WriteBytes(Data(), BookBytes(names));
}

QByteArray BookBytes(const std::vector<std::string>& names) {
  QByteArray bytes(static_cast<qsizetype>(names.size() * kRecordSize), '\0');
  auto* out = reinterpret_cast<std::uint8_t*>(bytes.data());
  for (std::size_t i = 0; i < names.size(); ++i)
    EncodeRecord(Contact(names[i]), out + i * kRecordSize);
  return bytes;
}

bool Exists(const QString& path) { return QFileInfo(path).exists() || QFileInfo(path).isSymLink(); }

std::optional<QByteArray> ReadBytes(const QString& path) {
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
    throw std::runtime_error("cannot write " + path.toStdString());
  }
}

std::optional<std::vector<std::string>> NamesIn(const QString& path) {
  const std::optional<QByteArray> bytes = ReadBytes(path);
  if (!bytes) return std::nullopt;
  std::vector<std::string> names;
  const auto* in = reinterpret_cast<const std::uint8_t*>(bytes->constData());
  for (qsizetype at = 0; at + static_cast<qsizetype>(kRecordSize) <= bytes->size();
       at += kRecordSize) {
    const TContactRecord record = DecodeRecord(in + at);
    // A record whose other fields do not belong to its name was torn.
    if (!(record == Contact(std::string(record.Name.value())))) {
      names.push_back("<torn record>");
    } else {
      names.emplace_back(record.Name.value());
    }
  }
  return names;
}

std::vector<std::string> PassNames(TContactFile& file) {
  std::vector<std::string> names;
  TContactRecord current;
  file.Rewind();
  while (!file.AtEnd()) {
    file.ReadNext(current);
    names.emplace_back(current.Name.value());
  }
  return names;
}

std::vector<std::string> NamesAtNextStart(const QString& dir) {
  TContactFile file(dir);
  file.CreateIfMissing();
  return PassNames(file);
}

std::vector<std::string> Without(std::vector<std::string> names, std::size_t index) {
  if (index < names.size()) names.erase(names.begin() + static_cast<std::ptrdiff_t>(index));
  return names;
}

std::vector<std::string> SortedByName(std::vector<std::string> names) {
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return NameLess(Contact(a), Contact(b));
  });
  return names;
}

}  // namespace storetest
