#pragma once

#include <QString>

// Why a sync stopped before writing anything: no network, a refused login, a
// certificate, the mass-delete guard. Thrown up to the sync's start, which
// reports it and ends with nothing written.
struct SyncFailure {
  QString reason;
};
