#pragma once

#include <QString>
#include <string>

// What a tel: link asks to dial.
struct TelLink {
  std::string number;  // digits, * and #, a leading + for a global number; empty when refused
  QString error;       // why the link was refused, for the user to read
};

// Reads a tel: link as the desktop hands it over ("tel:+351-21-000-0000"):
// the scheme in any case, the visual separators ( - . ( ) and blanks) left
// out, the parameters after the first ";" ignored, %-escapes decoded first.
// A link that is not tel:, holds no digit, or holds anything a modem cannot
// dial is refused with the reason.
TelLink ParseTelLink(const QString& link);
