#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

// What the header row of a CSV file says its columns hold, found by the
// columns' names compared without case, accents, blanks or punctuation: this
// program's own names, those of Outlook, Thunderbird and Google Contacts, and
// the plain ones in the program's four languages (see the tables in
// CsvHeaderAliases.cpp).

// The fields a column may feed that take the first value a row holds.
enum CsvField {
  kCsvFullName,
  kCsvGivenName,
  kCsvMiddleName,
  kCsvFamilyName,
  kCsvSecondFamilyName,  // Spanish names have two
  kCsvPhone,
  kCsvFax,
  kCsvMobile,
  kCsvEmail,
  kCsvBirthday,
  kCsvBirthYear,
  kCsvBirthMonth,
  kCsvBirthDay,
  kCsvNotes,
  kCsvFields
};

inline constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);

struct CsvSource {
  std::size_t column = kNoColumn;
  // Google joins the values of one kind with " ::: ".
  bool several = false;
};

// A phone number whose field its row says: Google's "Phone 1 - Type" (or
// "Label") beside "Phone 1 - Value".
struct CsvTypedPhone {
  std::size_t type = kNoColumn;
  CsvSource value;
};

// The columns of one address. A formatted address is read only when the
// street and the city are empty, since it says what they say.
struct CsvAddress {
  CsvSource street, city, formatted;
};

// A column no field takes. `nothing` is what the exporter writes there for
// no value, or null.
struct CsvUnplaced {
  std::size_t column = 0;
  QString name;
  const char* nothing = nullptr;
};

struct CsvColumns {
  // For each field, the columns that feed it, first choice first.
  std::array<std::vector<CsvSource>, kCsvFields> sources;
  std::vector<CsvTypedPhone> phones;
  // The address comes whole from the first of these that holds one.
  std::vector<CsvAddress> addresses;
  std::vector<CsvUnplaced> unplaced;
  std::vector<std::size_t> unnamed;  // blank names in the header row
  std::size_t width = 0;             // columns in the header row

  bool HasName() const;
  bool HasBirthdayParts() const;
};

CsvColumns ReadCsvHeader(const std::vector<std::string_view>& header);

// Whether a value of a column no field takes holds anything worth a word:
// not blank, not only zeros between separators (Outlook's "0/0/00" for no
// date), not what the exporter writes for nothing.
bool HoldsValue(std::string_view value, const CsvUnplaced& column);
