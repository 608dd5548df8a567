#pragma once

#include <string>
#include <string_view>

// Exchange files are UTF-8 and the book is Windows-1252. These convert a whole
// book's worth of values quickly: a byte table one way, and the program's own
// codec (FromStored/ToStored) for whatever is not plain ASCII the other way.

// Appends the stored bytes as UTF-8.
void AppendStoredAsUtf8(std::string& out, std::string_view stored);

// UTF-8 in, Windows-1252 into `out`; gives the number of characters that
// became '?'. Composed first, so that a letter typed as a base and an accent
// is stored as the one letter the code page has.
int Utf8ToStored(std::string_view utf8, std::string& out);

bool IsValidUtf8(std::string_view bytes);
// The same in `parts` parts side by side (0: as many as the size makes worth
// while).
bool IsValidUtf8(std::string_view bytes, std::size_t parts);

// A whole file that is not UTF-8 is taken for the Windows-1252 of older
// programs.
std::string Windows1252ToUtf8(std::string_view bytes);
