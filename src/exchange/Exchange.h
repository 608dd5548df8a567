#pragma once

#include <QString>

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

// The user's date pattern (from the locale, as the window takes it), today's
// date and the time now.
ExchangeSettings SystemExchangeSettings();
