#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "mainwindow/ContactListLoader.h"
#include "platform/core/AppError.h"
#include "store/TContactRecord.h"

class FileOps;
class TContactFile;

// A save whose write failed. The lines were read back from what the file
// then holds before it was thrown; the description tells the reload's
// failure too, when there was one.
class FailedSave : public AppError {
 public:
  using AppError::AppError;
};

// The open book behind the contact list: the data file, the list's lines
// (one per record, in name order, each carrying its record number) and the
// rules that keep the two in step and say where the next save writes. It
// knows no widget: the window reads its fields and its selection, calls in
// here and shows what comes back, and anything else that changes the book
// goes through the same calls.
//
// Reads fill, and writes take, the caller's current record, as the file's
// own operations do.
class ContactBook {
 public:
  // The owner's start-over once the file was rewritten: everything it shows
  // over the book comes back as at start-up, the lines through Load, given
  // `before` (the lines as they stood before a delete) to pass on.
  using StartOver = std::function<void(std::optional<ListBeforeDelete> before)>;

  // `lines` is the model the contact list shows; the book fills it.
  ContactBook(TabListModel& lines, StartOver startOver);
  ~ContactBook();
  ContactBook(const ContactBook&) = delete;
  ContactBook& operator=(const ContactBook&) = delete;

  // The book of the program folder `programDir` (ending with a separator);
  // the one already open there is kept.
  void Open(const QString& programDir, FileOps& files);
  TContactFile& File() { return *file_; }

  // One line per record of the file, each record read through `current`
  // and handed to `onRecord` (see LoadContactList).
  void Load(TContactRecord& current, const RecordHook& onRecord,
            std::optional<ListBeforeDelete> before = std::nullopt);

  const TabListModel& Lines() const { return lines_; }
  int LineCount() const;
  // The row of the line carrying `record`; -1 when none does.
  int RowOfRecord(int record) const;

  // A new contact is saved at the number of lines, the record number it
  // will get; any other position is that of the contact being changed.
  int NewContactPosition() const { return LineCount(); }
  bool IsNewContact(int position) const { return position == NewContactPosition(); }

  // Writes `current` at `position` and puts its line in the list: a new
  // contact's in its sorted place, a changed contact's in place of its old
  // line, where it stays until the next reload. Returns the line's row.
  // Throws AppError, writing nothing, when the list and the file disagree
  // on where it goes. A failed write throws FailedSave: new record numbers
  // come from the number of lines, so the lines (only they: no birthday is
  // announced) are read back from the file first, through `current`.
  int SaveAt(int position, TContactRecord& current);

  // Where the editor stands over the list as a save begins.
  struct EditorPlace {
    int position = 0;  // where the save writes
    bool newContact = false;
    int editorRecord = -1;    // the contact the editor shows; -1 for none
    int selectedRecord = -1;  // the contact of the selected line; -1 for none
  };
  // Where it goes once the save failed and the lines were read back. The
  // editor keeps what the user typed, so that the save can be tried again:
  // a new contact is saved next at the new number of lines, and so is a
  // changed one whose record the file no longer holds (the editor then
  // shows no record of the file). The line selected is the changed
  // contact's, else the one selected before, else the first.
  struct PlaceAfterFailure {
    int position = 0;
    int editorRecord = -1;
    int selectRow = 0;
  };
  PlaceAfterFailure PlaceAfterFailedSave(const EditorPlace& before) const;

  // The rewrites. Each ends in the start-over, after a failure too, so that
  // the list follows whatever the file then holds before the user reads why.
  // A delete whose folder sync failed is made: the lines left are kept
  // without sorting them again. A sort renumbers the lines through the
  // order it gave the records, before the start-over reads them.
  void Delete(int record, TContactRecord& current);
  void SortByName(TContactRecord& current);
  // An erase that was made but not confirmed throws UnconfirmedError with no
  // start-over: the book is gone all the same.
  void Erase();

  // Runs the start-over. After a delete, `removed` names the record that
  // went, so that the rest need not be sorted again.
  void Reload(std::optional<int> removed = std::nullopt);
  // The start-over after a write that failed. Throws one error telling both
  // when the start-over fails too.
  void ReloadAfterFailure(const AppError& failure, std::optional<int> removed = std::nullopt);

 private:
  class FileTexts;
  // The text of record's line, read from the file; an empty line's when it
  // cannot be read.
  QString LineText(int record) const;

  TabListModel& lines_;
  StartOver startOver_;
  std::unique_ptr<TContactFile> file_;
  std::shared_ptr<const LineTexts> texts_;
};
