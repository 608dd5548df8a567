#pragma once

#include <QString>
#include <string>

#include "store/TContactRecord.h"

class Clipboard;
class TContactFile;

// The header row of the clipboard text, and the empty row after it.
inline constexpr char kClipboardHeader[] =
    "Name\tAddress\tCity\tPhone\tMobil\tEmail\tBirth date\tObserv.\r\n\r\n";

// A contact's row as stored bytes: the eight fields (not the fax), TAB
// between them, CR LF after. Fields are as stored, untrimmed; one that
// holds a TAB, a CR, an LF or a double quote is written in double quotes
// with each inner quote doubled, the convention spreadsheets read on paste,
// so that a note typed on several lines stays in its own cell and the
// columns after it stay in place.
void AppendClipboardRow(std::string& out, const TContactRecord& record);

// The whole text: the header, the empty row and one row per record in file
// order, each read through `current`, converted from the stored code page.
// A failed read throws.
QString ReadClipboardText(TContactFile& file, TContactRecord& current);

// Builds the whole text first, so that a read error leaves the clipboard as
// it was; then puts it on the clipboard in one piece.
void CopyAllToClipboard(TContactFile& file, TContactRecord& current, Clipboard& clipboard);
