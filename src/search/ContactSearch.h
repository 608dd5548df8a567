#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "store/ContactLine.h"
#include "store/TContactRecord.h"

class TContactFile;

// A record as the search sees it: its nine fields joined in record order, as
// stored, with nothing between them, so that a text running from the end of
// one field into the next is found too.
std::string RecordText(const TContactRecord& record);

// The line a match shows: the name without the blanks and control characters
// around it, a tab, the phone as stored; the record number beside it.
ListLine SearchLine(const TContactRecord& record, int number);

// The search text as the records store it. Nothing when it holds a character
// Windows-1252 cannot hold: no stored text holds it, and its stand-in "?"
// must not match a stored question mark.
std::optional<std::string> SearchBytes(const QString& text);

// Every record holding `text` anywhere, letter case of a-z ignored, in file
// order; every record passes through `current`. A failed read throws, and
// nothing is returned then.
std::vector<ListLine> FindContacts(TContactFile& file, TContactRecord& current,
                                   const std::string& text);
