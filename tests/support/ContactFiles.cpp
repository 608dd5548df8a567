#include "support/ContactFiles.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace {

std::string CutToCapacity(const std::string& value, std::size_t capacity) {
  return value.substr(0, capacity);
}

void AppendField(QByteArray& out, const std::string& value, std::size_t capacity) {
  if (value.size() > capacity) throw std::logic_error("value above capacity: " + value);
  out.append(static_cast<char>(value.size()));
  out.append(value.data(), static_cast<qsizetype>(value.size()));
  out.append(QByteArray(static_cast<qsizetype>(capacity - value.size()), '\xAA'));
}

}  // namespace

TContactRecord Record(const RawContact& c) {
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

RawContact ContactNamed(const std::string& name) {
  const std::string length = std::to_string(name.size());
  const TContactRecord r;
  // A valid day-first date, so that the birthday tells contacts apart too.
  const std::string day = std::to_string(10 + name.size() % 19);
  return {.name = CutToCapacity(name, r.Name.kCapacity),
          .phone = CutToCapacity(length + "123", r.Phone.kCapacity),
          .birthday = day + "/06/1980",
          .address = CutToCapacity(name + " Street 1", r.Address.kCapacity),
          .city = CutToCapacity("City of " + name, r.City.kCapacity),
          .fax = CutToCapacity(length + "456", r.Fax.kCapacity),
          .mobile = CutToCapacity(length + "789", r.Mobile.kCapacity),
          .email = CutToCapacity(name + "@example.org", r.Email.kCapacity),
          .notes = CutToCapacity("notes on " + name, r.Notes.kCapacity)};
}

TContactRecord RecordNamed(const std::string& name) { return Record(ContactNamed(name)); }

QByteArray StoredBytes(const std::vector<TContactRecord>& records) {
  QByteArray bytes(static_cast<qsizetype>(records.size() * kRecordSize), '\0');
  auto* out = reinterpret_cast<std::uint8_t*>(bytes.data());
  for (std::size_t i = 0; i < records.size(); ++i) EncodeRecord(records[i], out + i * kRecordSize);
  return bytes;
}

QByteArray BookBytes(const std::vector<std::string>& names) {
  std::vector<TContactRecord> records;
  for (const std::string& name : names) records.push_back(RecordNamed(name));
  return StoredBytes(records);
}

std::vector<TContactRecord> StoredRecords(const QByteArray& bytes) {
  std::vector<TContactRecord> records;
  const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.constData());
  for (qsizetype at = 0; at + static_cast<qsizetype>(kRecordSize) <= bytes.size();
       at += static_cast<qsizetype>(kRecordSize))
    records.push_back(DecodeRecord(in + at));
  return records;
}

QByteArray RawRecord(const RawContact& c) {
  const TContactRecord r;
  QByteArray out;
  AppendField(out, c.name, r.Name.kCapacity);
  AppendField(out, c.address, r.Address.kCapacity);
  AppendField(out, c.city, r.City.kCapacity);
  AppendField(out, c.phone, r.Phone.kCapacity);
  AppendField(out, c.fax, r.Fax.kCapacity);
  AppendField(out, c.mobile, r.Mobile.kCapacity);
  AppendField(out, c.birthday, r.Birthday.kCapacity);
  AppendField(out, c.email, r.Email.kCapacity);
  AppendField(out, c.notes, r.Notes.kCapacity);
  return out;
}

void WriteRawFile(const QString& path, const std::vector<RawContact>& contacts,
                  const QByteArray& tail) {
  QByteArray bytes;
  for (const RawContact& c : contacts) bytes += RawRecord(c);
  WriteWholeFile(path, bytes + tail);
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

bool EntryExists(const QString& path) {
  return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}
