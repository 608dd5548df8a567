#include "support/ContactFiles.h"

#include <QFile>
#include <stdexcept>

namespace {

void Field(QByteArray& out, const std::string& value, int capacity) {
  if (static_cast<int>(value.size()) > capacity) throw std::logic_error("value above capacity");
  out.append(static_cast<char>(value.size()));
  out.append(value.data(), static_cast<qsizetype>(value.size()));
  out.append(QByteArray(capacity - static_cast<int>(value.size()), '\xAA'));
}

}  // namespace

QByteArray RawRecord(const RawContact& c) {
  QByteArray out;
  Field(out, c.name, 50);
  Field(out, c.address, 50);
  Field(out, "", 25);  // City
  Field(out, c.phone, 15);
  Field(out, "", 15);  // Fax
  Field(out, "", 15);  // Mobile
  Field(out, c.birthday, 10);
  Field(out, "", 35);  // Email
  Field(out, "", 60);  // Notes
  return out;
}

void WriteRawFile(const QString& path, const std::vector<RawContact>& contacts,
                  const QByteArray& tail) {
  QByteArray bytes;
  for (const RawContact& c : contacts) bytes += RawRecord(c);
  WriteWholeFile(path, bytes + tail);
}

QByteArray ReadWholeFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

void WriteWholeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw std::runtime_error("cannot write");
  file.write(bytes);
}
