#pragma once

#include <QString>
#include <vector>

// What an import or export did to each contact it could not take as it was,
// kept as data so that a window can word it in its own language; ReportText
// gives the wording of the command line.

enum class ContactField { Name, Address, City, Phone, Fax, Mobile, Birthday, Email, Notes };

struct ExchangeNote {
  enum Kind {
    NoName,               // rejected
    Incomplete,           // rejected: the file ends inside the contact
    Unstorable,           // `count` characters became "?"
    Cut,                  // cut to the field's capacity, `count`
    LineBreaks,           // line breaks or tabs in a one-line field became blanks
    BirthdayNotADate,     // `value`: left out, or written as text by an export
    BirthdayWithoutYear,  // `value`: left out, the book has no form for it
    LeftOut,              // `value`: one more of a kind the book keeps one of; or,
                          // with `count`, that many more not named one by one
    CutShort,             // rejected: the next record begins before its end
    PostalCodeLeftOut,    // `value`: the city field has no room for it
    RegionLeftOut,        // `value`: the book has no field for it
    CountryLeftOut,       // `value`: the book has no field for it
  };
  Kind kind;
  ContactField field;
  QString value = {};
  int count = 0;
};

// What an import found of the file as a whole rather than of one contact.
struct FileNote {
  enum Kind {
    // `count` contacts hold a value in the column `name` (at `column`, from
    // 1), which no field of the book takes; an empty `name` stands for the
    // columns the header row does not name.
    ColumnNotImported,
  };
  Kind kind = ColumnNotImported;
  QString name = {};
  int column = 0;
  int count = 0;
};

struct ContactNotes {
  int position = 0;  // 1-based, in the input (import) or the book (export)
  int line = 0;      // where the contact starts in the input; 0 for an export
  QString name;
  bool rejected = false;
  std::vector<ExchangeNote> notes;
};

enum class ExchangeKind { Import, ExportVCard, ExportCsv, ExportBirthdays };

// The exit status of the command line, and what a window needs to know.
enum class ExchangeStatus {
  Done = 0,           // every contact as it was
  DoneWithNotes = 1,  // done, but some contacts were rejected or changed, or values left out
  Failed = 2,         // nothing written: the reason is in `error`
};

struct ExchangeResult {
  ExchangeKind kind = ExchangeKind::Import;
  ExchangeStatus status = ExchangeStatus::Done;
  QString file;     // the file imported or exported
  QString book;     // the data file
  int total = 0;    // contacts read from the input, or in the book
  int written = 0;  // contacts appended, or written to the file
  bool readAsWindows1252 = false;
  QString error;        // why nothing was done
  QString unconfirmed;  // done, but the system could not confirm it is on disk
  std::vector<FileNote> fileNotes;
  std::vector<ContactNotes> contacts;
  QString report;  // ReportText of all this
};

// Sets the status from the notes and fills `report`.
void Finish(ExchangeResult& result);

QString ReportText(const ExchangeResult& result);
// The report without the line that sums it up (or, when nothing was done,
// the reason), for a window that words its summary itself.
QString ReportDetails(const ExchangeResult& result);
