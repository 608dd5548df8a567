#pragma once

#include <QByteArray>
#include <QString>
#include <string>

// What a file or a link opened from the desktop asks of the window: a vCard
// or CSV file to import (a name, or a file: URI), or a tel: link to dial.
struct DesktopRequest {
  enum Kind { Import, Dial, Refused };
  Kind kind = Refused;
  QByteArray file;     // Import: the file's absolute name, as the system has it
  std::string number;  // Dial: what the modem dials
  QString error;       // Refused: why, for the user to read
};

// `argument` as the desktop gave it; a relative file name is taken in
// `folder`, the working folder of the process it was given to.
DesktopRequest ReadDesktopRequest(const QByteArray& argument, const QByteArray& folder);
