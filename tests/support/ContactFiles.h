#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "store/TContactRecord.h"

// One contact's nine values, as raw Windows-1252 bytes. Name, phone,
// birthday and address come first, in the order tests most often give them,
// so that a short list such as {"Ann", "555 1234"} reads as a name and a
// phone; a longer one names its fields ({.name = "Ann", .city = "Porto"}).
// Those left out are empty, but for the birthday: ten blanks, the way the
// editor stores a contact without one.
struct RawContact {
  std::string name;
  std::string phone = {};
  std::string birthday = std::string(10, ' ');
  std::string address = {};
  std::string city = {};
  std::string fax = {};
  std::string mobile = {};
  std::string email = {};
  std::string notes = {};
};

// The record the program holds for the contact, each value cut to its
// field's capacity.
TContactRecord Record(const RawContact& contact);

// A contact whose every field is derived from its name, so that a record that
// lost or swapped bytes with another shows up as a wrong name or a wrong
// field. Each value is cut to its field's capacity.
RawContact ContactNamed(const std::string& name);
TContactRecord RecordNamed(const std::string& name);

// The records as the program itself writes them, one after the other.
QByteArray StoredBytes(const std::vector<TContactRecord>& records);
// The same for RecordNamed(name) of each name, in this order.
QByteArray BookBytes(const std::vector<std::string>& names);
// Each whole record the bytes hold, in file order.
std::vector<TContactRecord> StoredRecords(const QByteArray& bytes);

// Data files built byte by byte, for tests where the stored format is the
// point: 284 bytes a record, each field a length byte and its capacity of
// bytes, those after the value 0xAA. A value above its capacity is a mistake
// in the test and throws.
QByteArray RawRecord(const RawContact& contact);
void WriteRawFile(const QString& path, const std::vector<RawContact>& contacts,
                  const QByteArray& tail = QByteArray());

// Whole files. ReadBytes tells a missing file (or one that is no regular file)
// from an empty one; ReadWholeFile reads either as empty. A write that cannot
// put every byte throws.
std::optional<QByteArray> ReadBytes(const QString& path);
QByteArray ReadWholeFile(const QString& path);
void WriteWholeFile(const QString& path, const QByteArray& bytes);
// A link counts, even one that points nowhere.
bool EntryExists(const QString& path);
