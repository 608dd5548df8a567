#pragma once

#include <QString>
#include <array>
#include <cstdint>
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

// Stored text as a list shows it: a tab would shift the columns and a line
// break would split the row, so every control character is a blank. The
// record number travels beside the line, so nothing is lost by it. Each
// stored byte is one character, looked up in one table.
QString ListText(std::string_view stored);
// The character each stored byte shows as in a list.
const std::array<char16_t, 256>& ListChars();
void AppendListText(std::u16string& out, std::string_view stored);

// How a contact shows in the contact list: its name, a tab, its phone. Every
// contact list line's text is made here, whoever asks for it.
QString ContactLineText(const TContactRecord& record);
// The stored bytes a contact's line is made of (the name's length, the name,
// the phone): equal bytes make equal lines, so that a reload can recognise
// a line it has already built.
void AppendContactLineBytes(std::string& out, const TContactRecord& record);
std::string ContactLineBytes(const TContactRecord& record);

// A line's stored bytes told apart in eight bytes, for lists that keep no
// more of them: a reload compares these to recognise the lines that did not
// change.
std::uint64_t LineFingerprint(std::string_view stored);
// The fingerprint of a contact's line bytes (AppendContactLineBytes), from
// its stored name and phone.
std::uint64_t ContactLineFingerprint(std::string_view name, std::string_view phone);
