#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "store/TContactRecord.h"

// How a contact shows in a list: its name, a tab, its phone. The key holds
// the stored bytes the line is made of (the name's length, the name, the
// phone), so that equal keys make equal lines and a reload can recognise a
// line it has already built.
void AppendContactLineKey(std::string& out, const TContactRecord& record);
std::string ContactLineKey(const TContactRecord& record);
QString ContactLineText(std::string_view key);

// Stored text as a list shows it: a tab would shift the columns and a line
// break would split the row, so every control character is a blank. The
// record number travels beside the line, so nothing is lost by it.
QString ShownText(std::string_view stored);
