#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "exchange/BookWriter.h"
#include "exchange/ForeignContact.h"
#include "exchange/SideBySide.h"

// vCard 4.0 of every record, UTF-8 with CR LF: FN and N carry the name (the
// book keeps one name, so all of it is the family name: nothing is split by
// guesswork), ADR the address as street and the city as locality, TEL typed
// voice, fax and cell, EMAIL, BDAY as a date, NOTE. A stored birthday that is
// not a date under the pattern is written as text and noted.
class VCardWriter : public BookWriter {
 public:
  explicit VCardWriter(const ExchangeSettings& settings) : birthdays_(settings) {}
  void Add(const TContactRecord& record, std::string& out) override;

 private:
  StoredBirthdays birthdays_;
  int position_ = 0;
};

// Every vCard of a file, versions 2.1, 3.0 and 4.0: folded lines,
// quoted-printable values with their CHARSET, grouped properties, and TYPE
// given either way. The name is FN, else N's parts in reading order. A TEL of
// type fax goes to the fax number, cell (or mobile) to the mobile number,
// anything else to the phone number; a second value of a kind the book keeps
// one of (a preferred one comes first) is left out and noted. Several NOTEs are
// joined by line breaks.
ForeignBook ReadVCards(std::string utf8);
// The same over text kept elsewhere, read in `parts` parts side by side (0:
// as many as its size and the machine make worth while), each finished where
// it was read.
std::vector<ForeignPart> ReadVCardParts(std::string_view utf8, std::size_t parts = 0,
                                        const PartFinisher& finish = {});

// Whether the text starts (after blank lines) like a vCard file.
bool LooksLikeVCard(std::string_view text);
