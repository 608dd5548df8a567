#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "store/TContactRecord.h"

// One line of a sorted list: the text the user sees (columns separated by
// tabs) and the record number carried beside it.
struct ListLine {
  QString text;
  int record = 0;
  // The stored bytes the text was made from, when the caller wants a later
  // reload to recognise the lines that did not change.
  std::string stored;
};

// How a contact shows in a list: its name, a tab, its phone. The key holds
// the stored bytes the line is made of (the name's length, the name, the
// phone), so that equal keys make equal lines and a reload can recognise a
// line it has already built.
void AppendContactLineKey(std::string& out, const TContactRecord& record);
std::string ContactLineKey(const TContactRecord& record);
QString ContactLineText(std::string_view key);
// The contact list's line of record `number`, made from its key.
ListLine ContactListLine(std::string key, int number);

// Stored text as a list shows it: a tab would shift the columns and a line
// break would split the row, so every control character is a blank. The
// record number travels beside the line, so nothing is lost by it.
QString ListText(std::string_view stored);
