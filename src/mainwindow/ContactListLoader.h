#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QCollator>
#include <QString>

#include "store/TContactRecord.h"
#include "widgets/TTabListBox.h"

class TContactFile;

// Run for each record in data-file order, right after its line is built.
using RecordHook = std::function<void(const TContactRecord& record, int number)>;

// The list as it stood before a rewrite. After a delete, `lines` and the
// record that went: when the file now holds the rest, those lines
// renumbered are the sorted list, and sorting a large book anew is skipped.
// After a sort, `renumbered`: the list was renumbered in place for the
// sorted file already.
struct ListBeforeDelete {
  TabListModel::Snapshot lines;
  int removed = -1;
  bool renumbered = false;
};

// Reading and sorting a large book's list takes about as long as the
// windows take to be built: it is begun now, on threads of its own, for the
// book in `programDir` (which ends with a path separator), in the order of
// `collator`. The first load of that book takes the list when it is read,
// and the file has not changed since, in that order, and no hook wants its
// records; otherwise the load reads the book itself. One at a time: a call
// while a list read ahead waits to be taken does nothing.
void PrepareContactList(const QCollator& collator, const QString& programDir);
// Whether a list begun by PrepareContactList for the book in `programDir`
// waits for a load to take it.
bool ContactListReadAheadFor(const QString& programDir);
// Waits until the list begun by PrepareContactList is read, for a caller
// that changes the book and must know it was read before.
void AwaitContactList();

// Fills `model` with one line per record of the file, reading every record
// into `current`; the lines' texts come from `texts` when they are shown.
// New contacts take the number of lines as their record number, so even
// when a read fails midway every record gets a line (an unreadable one an
// empty line); the failure is rethrown once the list is complete.
void LoadContactList(TContactFile& file, TContactRecord& current, TabListModel& model,
                     const RecordHook& onRecord, std::optional<ListBeforeDelete> before,
                     std::shared_ptr<const LineTexts> texts);
