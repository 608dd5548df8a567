#pragma once

#include <QCryptographicHash>
#include <string>
#include <string_view>

#include "exchange/BookWriter.h"
#include "exchange/KeyCounter.h"

// vCard 4.0 of every record, UTF-8 with CR LF: UID a name-based UUID from the
// stored name (the same contact exported again keeps it), FN the whole name,
// N the name split at its last blank (the last word the family name, the
// words before it the given names; one word is the family name), ADR the
// address as street and the city as locality, TEL typed voice, fax and cell,
// EMAIL, BDAY as a date, NOTE. A stored birthday that is not a date under the
// pattern is written as text and noted.
class VCardWriter : public BookWriter {
 public:
  explicit VCardWriter(const ExchangeSettings& settings) : birthdays_(settings) {}
  void Add(const TContactRecord& record, std::string& out) override;

 private:
  void AppendUid(std::string& out, std::string_view name);

  StoredBirthdays birthdays_;
  int position_ = 0;
  QCryptographicHash hash_{QCryptographicHash::Sha1};
  // How many had each UID so far, by its start: a clash of two starts only
  // gives a UID already its own another.
  KeyCounter uids_;
};
