#pragma once

#include <QString>

// The folder of the executable, with a trailing separator: the contacts and
// settings live there.
QString ProgramDirectory(const QString& executablePath);

// The program's title, used as the caption of its message boxes: the
// executable's file name up to its first ".", first character as it is, the
// rest in lower case ("KADREL.EXE" gives "Kadrel").
QString ProgramTitle(const QString& executablePath);
