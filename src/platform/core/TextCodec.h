#pragma once

#include <QString>
#include <string>
#include <string_view>

// Stored text is Windows-1252; the screen is Unicode. These two are the only
// conversions between them. Characters that Windows-1252 cannot hold become
// '?', as the system's own conversion does.
QString FromStored(std::string_view bytes);
std::string ToStored(const QString& text);

// Whether every character of `text` has a byte of its own in Windows-1252.
bool CanStore(const QString& text);
