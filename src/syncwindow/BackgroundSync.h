#pragma once

#include <QString>

#include "exchange/ExchangeSettings.h"
#include "sync/Synchronizer.h"

class FileOps;
class ModalRunner;
class SyncProgressDialog;

// One sync as the window starts it, the password already known.
struct SyncJob {
  QString programDir;
  QString password;
  ExchangeSettings settings;
  FileOps& files;
};

struct BackgroundResult {
  SyncResult sync;
  bool cancelled = false;  // stopped at the user's Cancel, before a write
};

// Runs the sync (the network and the merge) on a thread of its own while
// `dialog` runs modally through `modal`, so that the window stays painted and
// answers; the dialog shows each step and closes when the sync ends. The
// caller holds the book's locks and keeps its own file closed meanwhile.
BackgroundResult RunInBackground(const SyncJob& job, SyncProgressDialog& dialog,
                                 ModalRunner& modal);
