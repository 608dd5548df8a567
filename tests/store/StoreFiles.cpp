#include "StoreFiles.h"

#include <algorithm>

namespace storetest {

std::optional<std::vector<std::string>> NamesIn(const QString& path) {
  const std::optional<QByteArray> bytes = ReadBytes(path);
  if (!bytes) return std::nullopt;
  std::vector<std::string> names;
  const auto* in = reinterpret_cast<const std::uint8_t*>(bytes->constData());
  for (qsizetype at = 0; at + static_cast<qsizetype>(kRecordSize) <= bytes->size();
       at += kRecordSize) {
    const TContactRecord record = DecodeRecord(in + at);
    if (!(record == RecordNamed(std::string(record.Name.value())))) {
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
    return NameLess(RecordNamed(a), RecordNamed(b));
  });
  return names;
}

}  // namespace storetest
