#pragma once

#include <QString>
#include <span>
#include <vector>

#include "store/DatePattern.h"
#include "store/TContactRecord.h"

// What the editor's fields hold, as the save reads them.
struct EditorFields {
  QString name, address, city, phone, fax, mobile, email, notes;
  QString birthday1, birthday2, birthdayYear;  // the three date fields

  // Unsaved changes are fields that differ from what the editor was last
  // given: a contact shown, or nothing for a new one.
  friend bool operator==(const EditorFields&, const EditorFields&) = default;
};

// The three date fields of a stored birthday, split by character position:
// characters 1-2, 4-5 and 7-10. A blank birthday gives three empty fields.
struct BirthdayFields {
  QString first, second, year;
};
BirthdayFields SplitBirthday(std::string_view stored);

// The save's checks and the record they give.
struct SaveResult {
  enum Outcome { Saved, NoName, BadDate } outcome = Saved;
  QString yearField;     // the year field afterwards ("0000" when it was short)
  QString birthdayText;  // the joined birthday, for the invalid-date message
  TContactRecord record;
};

// A name is required (blanks count as one). With both of the first two date
// fields filled, the birthday is joined with the separator (a year shorter
// than four characters becomes "0000") and must parse; it is stored as the
// pattern writes it. Otherwise the contact has no birthday. Every value is cut
// to its field's capacity.
SaveResult BuildRecord(const EditorFields& fields, const DatePattern& pattern, int currentYear);

// The characters the number and date fields take from the keyboard: digits,
// the blank, the full stop and Backspace.
bool IsNumberFieldCharacter(QChar c);

// The characters a save would store as "?", each once, in the order the
// fields hold them: those Windows-1252 has no byte for, among what each
// field keeps within its capacity. The date fields store digits only.
std::vector<char32_t> UnstorableCharacters(const EditorFields& fields);
// The characters for a message: each itself with its code point, since some
// show nothing: "ş (U+015F), ğ (U+011F)".
QString NameCharacters(std::span<const char32_t> characters);
