#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/BookWriter.h"
#include "exchange/ExchangeReport.h"
#include "exchange/ExchangeSettings.h"

class TContactFile;

// Writes the whole book to `filePath`, replacing the file in one step (a
// failed export leaves an older file of that name as it was). Reading the
// book is safe while a window has it open.
ExchangeResult ExportBook(ExportFormat format, const QString& filePath, TContactFile& book,
                          const ExchangeSettings& settings);
// The same on the book in `bookDir` (with its trailing separator).
ExchangeResult ExportBook(ExportFormat format, const QString& filePath, const QString& bookDir,
                          const ExchangeSettings& settings);

// Adds the contacts of a vCard or CSV file (told apart by their content) to
// the book. The whole file is read and checked first; then the contacts that
// pass go in at once through TContactFile::AppendAll, so the book gets all of
// them or, when a step fails, none. A missing data file is started first, as
// the program's start does. The data file is then a new one: a window that
// holds `book` rewinds it and reloads its list.
ExchangeResult ImportBook(const QString& filePath, TContactFile& book,
                          const ExchangeSettings& settings);
ExchangeResult ImportBook(const QString& filePath, const QString& bookDir,
                          const ExchangeSettings& settings);

// What an import takes from a file's text before anything is written.
struct ImportedContacts {
  int total = 0;  // contacts read
  // To append, in input order, in the parts they were checked in.
  std::vector<std::vector<TContactRecord>> records;
  std::vector<ContactNotes> notes;  // every contact rejected or changed
  std::vector<FileNote> fileNotes;  // what was found of the file as a whole
  std::string error;                // why the text is not one an import reads
};
// Reads vCard or CSV text (told apart by its content) and checks what it
// holds, in `parts` parts side by side (0: as many as its size and the
// machine make worth while). Any number of parts gives the same.
ImportedContacts ReadImport(std::string_view utf8, const ExchangeSettings& settings,
                            std::size_t parts = 0);

// The user's date pattern (from the locale, as the window takes it), today's
// date and the time now.
ExchangeSettings SystemExchangeSettings();
