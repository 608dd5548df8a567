#include "support/ContactFiles.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace {

std::string Cut(const std::string& value, std::size_t capacity) {
  return value.substr(0, capacity);
}

void Field(QByteArray& out, const std::string& value, std::size_t capacity) {
  if (value.size() > capacity) throw std::logic_error("value above capacity: " + value);
  out.append(static_cast<char>(value.size()));
  out.append(value.data(), static_cast<qsizetype>(value.size()));
  out.append(QByteArray(static_cast<qsizetype>(capacity - value.size()), '\xAA'));
}

}  // namespace

RawContact ContactNamed(const std::string& name) {
  const std::string length = std::to_string(name.size());
  const TContactRecord r;
  // A valid day-first date, so that the birthday tells contacts apart too.
  const std::string day = std::to_string(10 + name.size() % 19);
  return {.name = Cut(name, r.Name.kCapacity),
          .phone = Cut(length + "123", r.Phone.kCapacity),
          .birthday = day + "/06/1980",
          .address = Cut(name + " Street 1", r.Address.kCapacity),
          .city = Cut("City of " + name, r.City.kCapacity),
          .fax = Cut(length + "456", r.Fax.kCapacity),
          .mobile = Cut(length + "789", r.Mobile.kCapacity),
          .email = Cut(name + "@example.org", r.Email.kCapacity),
          .notes = Cut("notes on " + name, r.Notes.kCapacity)};
}

TContactRecord ToRecord(const RawContact& c) {
  TContactRecord r;
  r.Name.assign(c.name);
  r.Address.assign(c.address);
  r.City.assign(c.city);
  r.Phone.assign(c.phone);
  r.Fax.assign(c.fax);
  r.Mobile.assign(c.mobile);
  r.Birthday.assign(c.birthday);
  r.Email.assign(c.email);
  r.Notes.assign(c.notes);
  return r;
}

TContactRecord RecordNamed(const std::string& name) { return ToRecord(ContactNamed(name)); }

QByteArray RawRecord(const RawContact& c) {
  const TContactRecord r;
  QByteArray out;
  Field(out, c.name, r.Name.kCapacity);
  Field(out, c.address, r.Address.kCapacity);
  Field(out, c.city, r.City.kCapacity);
  Field(out, c.phone, r.Phone.kCapacity);
  Field(out, c.fax, r.Fax.kCapacity);
  Field(out, c.mobile, r.Mobile.kCapacity);
  Field(out, c.birthday, r.Birthday.kCapacity);
  Field(out, c.email, r.Email.kCapacity);
  Field(out, c.notes, r.Notes.kCapacity);
  return out;
}

void WriteRawFile(const QString& path, const std::vector<RawContact>& contacts,
                  const QByteArray& tail) {
  QByteArray bytes;
  for (const RawContact& c : contacts) bytes += RawRecord(c);
  WriteWholeFile(path, bytes + tail);
}

QByteArray BookBytes(const std::vector<std::string>& names) {
  QByteArray bytes(static_cast<qsizetype>(names.size() * kRecordSize), '\0');
  auto* out = reinterpret_cast<std::uint8_t*>(bytes.data());
  for (std::size_t i = 0; i < names.size(); ++i)
    EncodeRecord(RecordNamed(names[i]), out + i * kRecordSize);
  return bytes;
}

std::optional<QByteArray> ReadBytes(const QString& path) {
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

QByteArray ReadWholeFile(const QString& path) { return ReadBytes(path).value_or(QByteArray()); }

void WriteWholeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write " + path.toStdString());
}

bool Exists(const QString& path) { return QFileInfo(path).exists() || QFileInfo(path).isSymLink(); }
