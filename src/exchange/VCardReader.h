#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/ForeignContact.h"
#include "exchange/ReadInParts.h"

// Every vCard of a file, versions 2.1, 3.0 and 4.0: lines ended by CR LF, LF,
// CR or CR CR LF, folded lines, quoted-printable values with their CHARSET,
// grouped properties, and TYPE given either way. The name is FN, else N's
// parts in reading order. A TEL of type fax goes to the fax number, cell (or
// mobile) to the mobile number, anything else to the phone number; a second
// value of a kind the book keeps one of (a preferred one comes first) is left
// out and noted. The postal code joins the city as the address's country
// writes it where the city field has room; what of an address is not kept
// is noted. A birthday in the year X-APPLE-OMIT-YEAR names has no year.
// Several NOTEs are joined by line breaks. A card that has not ended when the
// next one begins is cut short. A line, a property or a card too large for
// any real book (see kMaxLineBytes, kMaxPropertyBytes) stops the reading,
// with the reason in `error`.
ForeignBook ReadVCards(std::string utf8);
// The same over text kept elsewhere, read in `parts` parts across threads (0:
// as many as its size and the machine make worth while), each finished where
// it was read; no parts, and the reason in `error`, when no import may take
// the text.
std::vector<ForeignPart> ReadVCardParts(std::string_view utf8, std::string& error,
                                        std::size_t parts = 0, const PartFinisher& finish = {});
// The same over a window of a larger text that begins where a card may: the
// cards that begin before `end`, whole, with their lines counted from
// `firstLine` and their positions after the `before` cards ahead of the
// window. A card that the window cuts off is read as the text's last.
std::vector<ForeignPart> ReadVCardWindow(std::string_view window, std::size_t end, int firstLine,
                                         int before, std::string& error, std::size_t parts = 0,
                                         const PartFinisher& finish = {});
// Whether a window's reading that stopped at `stop` read what the whole text
// would have: the line there, and what the reading looks at after it, are
// in the window.
bool VCardWindowHolds(std::string_view window, std::size_t stop);

// Whether the text starts (after blank lines) like a vCard file.
bool LooksLikeVCard(std::string_view text);
// The same from the text's first bytes (all of them when `whole`); nothing
// when they are too few to say.
std::optional<bool> LooksLikeVCard(std::string_view start, bool whole);
