#pragma once

#include <QString>
#include <algorithm>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "store/TContactRecord.h"

class FileOps;

// The records an append adds: one vector of them, or parts that follow one
// another, as a large import checks them side by side, appended as if joined
// but never joined or copied. It refers to the records, which must outlive it.
class AppendedRecords {
 public:
  AppendedRecords() = default;
  AppendedRecords(const std::vector<TContactRecord>& records) { Add(records); }
  AppendedRecords(std::initializer_list<TContactRecord> records) {
    Add({records.begin(), records.size()});
  }
  explicit AppendedRecords(const std::vector<std::vector<TContactRecord>>& parts) {
    for (const std::vector<TContactRecord>& part : parts) Add(part);
  }

  std::size_t size() const { return ends_.empty() ? 0 : ends_.back(); }
  bool empty() const { return size() == 0; }
  const TContactRecord& operator[](std::size_t index) const {
    const auto part = static_cast<std::size_t>(std::upper_bound(ends_.begin(), ends_.end(), index) -
                                               ends_.begin());
    return parts_[part][index - (part == 0 ? 0 : ends_[part - 1])];
  }

 private:
  void Add(std::span<const TContactRecord> part) {
    if (part.empty()) return;
    ends_.push_back(size() + part.size());
    parts_.push_back(part);
  }

  std::vector<std::span<const TContactRecord>> parts_;
  std::vector<std::size_t> ends_;  // where each part ends among them all
};

// Which file a data file is, its size, and when it was last written and
// changed: two looks that find the same state found the same records.
struct StoredFileState {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified = 0;  // nanoseconds
  std::int64_t changed = 0;   // nanoseconds, the inode's change
  bool operator==(const StoredFileState&) const = default;
};

inline constexpr char kDataFileName[] = "Kadrel.dat";
inline constexpr char kBackupFileName[] = "KADREL.BAK";

// The data file and every operation on it. Reads fill, and writes take, the
// caller's current record. Every failed step throws AppError with the system's
// description; every change is on disk when the call returns.
//
// Rewrites (DeleteAt, SortByName, AppendAll) build KADREL.BAK whole, fsync it, rename it
// over Kadrel.dat and fsync the folder, so that the contacts exist whole in at
// least one of the two files at every instant. A folder sync that fails after
// the rename or a removal throws UnconfirmedError: the change is made.
class TContactFile {
 public:
  // programDir ends with a path separator.
  explicit TContactFile(QString programDir);
  TContactFile(QString programDir, FileOps& ops);
  ~TContactFile();
  TContactFile(const TContactFile&) = delete;
  TContactFile& operator=(const TContactFile&) = delete;

  QString FileName() const;
  QString BackupName() const;

  // Restores Kadrel.dat from KADREL.BAK when only the backup exists; otherwise
  // creates an empty data file when it is missing. True when it created an
  // empty one (the caller then shows its notice).
  bool CreateIfMissing();

  void Rewind();
  // AtEnd and ReadNext need an open file: after a rewrite, Rewind first.
  bool AtEnd() const;
  void ReadNext(TContactRecord& current);
  void ReadAt(int n, TContactRecord& current);
  // Records [first, first + count) of the open file as stored, into `out`
  // (count * kRecordSize bytes), for a pass that looks at the bytes
  // themselves; the next ReadNext reads the record after them.
  void ReadStored(int first, int count, std::uint8_t* out);
  // The same, in the reads ReadNext makes (2048 records at a time), for a
  // thread that reads while others work on what it read before: returns how
  // many records were read before a read failed, the failure kept in
  // `failure` (left empty when all were read).
  int ReadStoredBlock(int first, int count, std::uint8_t* out, std::exception_ptr& failure);
  // Records as ReadStored reads them, leaving the place ReadNext reads from
  // as it is: several threads may read parts of the open file at once.
  void ReadStoredApart(int first, int count, std::uint8_t* out) const;
  // Record n as stored, into `out` (kRecordSize bytes), without moving the
  // place ReadNext reads from: for a look at one record in the midst of a
  // pass. Opens the file when a rewrite left it closed.
  void PeekStored(int n, std::uint8_t* out);
  // 0 <= n <= RecordCount(); n == RecordCount() appends. Opens the file when
  // a rewrite left it closed, so the write reaches the current data file.
  // After a failure RecordCount() is what the file then holds.
  void WriteAt(int n, const TContactRecord& current);
  // Both leave the file closed and the last record they handled in current:
  // the file's last record for a delete, the last in name order for a sort.
  // The sort gives back where the records came from: the record now at i
  // was record order[i].
  void DeleteAt(int n, TContactRecord& current);
  std::vector<std::uint32_t> SortByName(TContactRecord& current);
  // Adds the records after the last whole one, all of them or none: the old
  // records and the new ones go to KADREL.BAK, which then replaces the data
  // file. Leaves the file closed, as the other rewrites do; no records, no
  // rewrite.
  void AppendAll(const AppendedRecords& records);
  // Also removes a leftover KADREL.BAK, which would bring the book back.
  void EraseFile();
  // Closing a file that is not open is a failure.
  void CloseFile();

  // --- A whole new book in one rewrite ---
  // Puts `records` in place of every record, through KADREL.BAK as the other
  // rewrites do, so that the book is the old one or the new one whole, never
  // a mix. For a change that edits, removes and adds records at once (a
  // synchronisation). Leaves the file closed.
  void ReplaceAll(const std::vector<TContactRecord>& records);

  bool IsOpen() const;
  // The open file as it was when opened.
  StoredFileState OpenedState() const;
  // Whether the open file is still as it was when opened: nobody, this
  // process included, has written it since.
  bool UnchangedSinceOpened() const;
  // Whole records: the size at opening plus our own appends while open, the
  // size now while closed.
  int RecordCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Name order of the sort: a-z folded to A-Z, every other byte as it is,
// compared as unsigned bytes; a prefix comes first.
bool NameLess(const TContactRecord& a, const TContactRecord& b);
