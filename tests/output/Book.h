#pragma once

#include <QString>
#include <string>
#include <vector>

#include "store/TContactFile.h"
#include "store/TContactRecord.h"

// Contacts for the output tests, every field given as its stored bytes.
struct Fields {
  std::string name;
  std::string address = {};
  std::string city = {};
  std::string phone = {};
  std::string fax = {};
  std::string mobile = {};
  std::string birthday = std::string(10, ' ');
  std::string email = {};
  std::string notes = {};
};

inline TContactRecord Contact(const Fields& f) {
  TContactRecord r;
  r.Name.assign(f.name);
  r.Address.assign(f.address);
  r.City.assign(f.city);
  r.Phone.assign(f.phone);
  r.Fax.assign(f.fax);
  r.Mobile.assign(f.mobile);
  r.Birthday.assign(f.birthday);
  r.Email.assign(f.email);
  r.Notes.assign(f.notes);
  return r;
}

// Every field filled, the fax too.
inline Fields Ann() {
  return {"Ann Lee",     "Rua Nova 1", "Lisboa",          "21 555 0101",          "21 555 0199",
          "91 555 0101", "15/03/1970", "ann@example.org", "met at the conference"};
}

inline Fields Bob() {
  return {"Bob Stone",          "12 High Street",  "Leeds", "0113 496 0000", "", "07700 900123",
          std::string(10, ' '), "bob@example.org", ""};
}

// Writes the data file in `dir` (with a trailing separator) through the store.
inline void WriteBook(const QString& dir, const std::vector<TContactRecord>& records) {
  TContactFile file(dir);
  file.CreateIfMissing();
  file.Rewind();
  for (std::size_t i = 0; i < records.size(); ++i) file.WriteAt(static_cast<int>(i), records[i]);
  file.CloseFile();
}
