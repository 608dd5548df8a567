#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exchange/BookWriter.h"
#include "exchange/ExchangeReport.h"
#include "exchange/ExchangeSettings.h"
#include "platform/core/Clock.h"
#include "platform/core/FileOps.h"

class TContactFile;

// A file's name as the system has it: bytes. A command line's are taken as
// they are, so that a name that is not UTF-8 reaches the file it names; a
// window's (from a file dialog) go through the locale's encoding, as QFile
// does.
struct FilePath {
  FilePath(QByteArray systemBytes) : bytes(std::move(systemBytes)) {}
  FilePath(const QString& name) : bytes(QFile::encodeName(name)) {}
  // For reports: bytes the locale cannot show become U+FFFD there only.
  QString ForReport() const { return QFile::decodeName(bytes); }

  QByteArray bytes;
};

// Whether `path` is this process's standard output: "-", /dev/stdout, or the
// very file the standard output goes to.
bool IsStandardOutput(const FilePath& path, FileOps& ops = SystemFileOps());

// Writes the whole book to `path`. A regular file is replaced in one step, by
// a temporary file beside it once that is whole and on disk, so that a failed
// export leaves an older file of that name as it was; where no temporary file
// can be made there the export is refused, never written in place. A
// symbolic link is followed and the file it leads to replaced. What is there
// and is no regular file (a pipe, a terminal, a device, the standard output)
// is written to as a stream, never removed or replaced. Every write is
// checked: a failure is an error naming the system's reason. A calendar
// without a single birthday is refused, since a calendar holds one event at
// least. Reading the book is safe while a window has it open.
ExchangeResult ExportBook(ExportFormat format, const FilePath& path, TContactFile& book,
                          const ExchangeSettings& settings, FileOps& ops = SystemFileOps());
// The same on the book in `bookDir` (with its trailing separator).
ExchangeResult ExportBook(ExportFormat format, const FilePath& path, const QString& bookDir,
                          const ExchangeSettings& settings, FileOps& ops = SystemFileOps());

// What one window of an import's input holds: enough that the threads share
// out its parts with little left over, little enough that a window and the
// contacts read from it are a small share of a large book.
inline constexpr std::size_t kImportWindowBytes = std::size_t{8} << 20;

// Adds the contacts of a vCard or CSV file (told apart by their content) to
// the book. The whole file is read and checked first, a window of
// `windowBytes` at a time, so that what the import holds beyond the records
// it adds is a few windows' worth; then the contacts that pass go in at once
// through TContactFile::AppendAll, so the book gets all of them or, when a
// step fails, none. A file past what any address book takes (in bytes, or in
// contacts) is refused before its contacts are read, and running out of
// memory is an error like any other. A missing data file is started first, as
// the program's start does. The data file is then a new one: a window that
// holds `book` rewinds it and reloads its list.
//
// With ImportStep::Preview the file is read and checked in the same way and
// the result tells what the import would add, but nothing is written.
enum class ImportStep { Write, Preview };
ExchangeResult ImportBook(const FilePath& path, TContactFile& book,
                          const ExchangeSettings& settings, FileOps& ops = SystemFileOps(),
                          ImportStep step = ImportStep::Write,
                          std::size_t windowBytes = kImportWindowBytes);
ExchangeResult ImportBook(const FilePath& path, const QString& bookDir,
                          const ExchangeSettings& settings, FileOps& ops = SystemFileOps());

// What an import takes from a file's text before anything is written.
struct ImportedContacts {
  int total = 0;  // contacts read
  // To append, in input order, in the parts they were checked in.
  std::vector<std::vector<TContactRecord>> records;
  std::vector<ContactNotes> notes;  // every contact rejected or changed
  std::vector<FileNote> fileNotes;  // what was found of the file as a whole
  std::string error;                // why the text is not one an import reads
};
// The most contacts one import takes.
inline constexpr std::size_t kMaxImportContacts = 1'000'000;
// The largest file an import reads.
inline constexpr std::int64_t kMaxImportBytes = std::int64_t{512} << 20;
// Reads vCard or CSV text (told apart by its content) and checks what it
// holds, a window of `windowBytes` at a time, each in `parts` parts side by
// side (0: as many as its size and the machine make worth while). Any size
// of window and any number of parts give the same. A text of more than
// kMaxImportContacts contacts is refused before it is read.
ImportedContacts ReadImport(std::string_view utf8, const ExchangeSettings& settings,
                            std::size_t parts = 0, std::size_t windowBytes = kImportWindowBytes);

// The date pattern, and today's date and the time now from the clock.
ExchangeSettings ExchangeSettingsAt(const DatePattern& pattern, const Clock& clock);
// The same with the user's date pattern, from the locale as the window takes
// it.
ExchangeSettings SystemExchangeSettings(const Clock& clock = SystemClock());
