#pragma once

#include <QString>
#include <functional>

#include "exchange/ExchangeReport.h"
#include "exchange/ExchangeSettings.h"
#include "sync/SyncSettings.h"

class FileOps;

// Where a sync stands, for a window that shows it.
struct SyncProgress {
  enum class Step { Reading, Sending, WritingBook } step = Step::Reading;
  int done = 0;   // Sending: the server's writes made before this one
  int total = 0;  // Sending: the server's writes this sync makes
};

struct SyncOptions {
  // Goes ahead with a sync that would delete more than half of a side.
  bool allowMassDelete = false;
  // Called before each request that writes to the server: the moment when
  // another client may change a card between our read and our write.
  std::function<void()> beforeServerWrite = {};
  // Called as the sync reaches each step, and before each write to the
  // server. A SyncFailure thrown from it stops the sync there, before the
  // next write, as a lost network would: the next sync completes the work.
  std::function<void(const SyncProgress&)> progress = {};
};

struct SyncResult {
  ExchangeStatus status = ExchangeStatus::Done;  // 0 in step, 1 with notes, 2 nothing written
  QString report;
  // Nothing changed on either side, and nothing to note.
  bool inStep = false;
};

// One two-way sync of the book in `programDir` with the address book of its
// [Sync] settings: what changed on each side since the last sync (Kadrel.sync
// beside the book) goes to the other, merged field by field; a field changed
// on both sides to different values keeps the desktop's on both sides and
// adds the server's version as a second contact. The server is written
// first, then the book in one rewrite, then the state: a sync stopped
// anywhere is finished by the next one, which recognises by content what
// reached one side only. The caller holds the book's locks.
SyncResult Synchronize(const QString& programDir, SyncSecrets& secrets,
                       const ExchangeSettings& settings, const SyncOptions& options, FileOps& ops);
