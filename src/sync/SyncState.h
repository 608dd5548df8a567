#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "store/TContactRecord.h"

class FileOps;

// One card as the last sync left it on both sides.
struct SyncedCard {
  QString href;  // as the server names it
  QByteArray etag;
  QByteArray card;        // the card as last fetched or sent
  TContactRecord record;  // the book's record as last synced
};

// What the last sync left, kept in Kadrel.sync beside the book.
struct SyncState {
  QString url;  // the address book collection
  QString user;
  QString token;  // the server's sync token, empty when it gave none
  std::vector<SyncedCard> cards;
};

// The state in `path`; an empty state when the file is missing or damaged
// (the next sync is then a first sync, which deletes nothing).
SyncState ReadSyncState(const QString& path);
// Replaces the file as the settings file is replaced: a temporary file
// beside it, fsync, rename, fsync of the folder. Throws AppError.
void WriteSyncState(const QString& path, const SyncState& state, FileOps& ops);
