#pragma once

#include <QString>

// The program folder, with a trailing separator: the contacts, their backup,
// the settings, the book's lock and the sync state live there. A build from
// source keeps it beside the executable; a packaged build (KADREL_USER_DATA)
// keeps it in the user's data folder, since its executable lies in a system
// folder nobody may write to.
QString ProgramDirectory(const QString& executablePath);

// The user's data folder for Kadrel, with a trailing separator:
// `xdgDataHome`/kadrel/, or `home`/.local/share/kadrel/ when `xdgDataHome` is
// empty or relative (a relative one is invalid and ignored).
QString UserDataDirectory(const QString& xdgDataHome, const QString& home);

// Makes the program folder when it is missing, open to its user alone, as it
// holds a person's contacts; the folders above it are made as needed. A
// folder that is there keeps the mode its user gave it. Gives 0, or the
// errno of the step that failed.
int MakeProgramDirectory(const QString& directory);

// The program's title, used as the caption of its message boxes: the
// executable's file name up to its first ".", first character as it is, the
// rest in lower case ("KADREL.EXE" gives "Kadrel").
QString ProgramTitle(const QString& executablePath);
