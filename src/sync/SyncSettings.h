#pragma once

#include <QString>
#include <QUrl>
#include <optional>

inline constexpr char kSyncSection[] = "Sync";
inline constexpr char kSyncStateFileName[] = "Kadrel.sync";
inline constexpr char kSyncPasswordVariable[] = "KADREL_SYNC_PASSWORD";

// Where the address book is, from the [Sync] section of the settings file.
// Nothing secret is ever kept there.
struct SyncSettings {
  QUrl url;  // the book itself, or the server's base address
  QString user;
  QString caFile;  // a certificate authority trusted besides the system's
  QString book;    // with several books on the server: the one of this URL or display name
};

// Reads the settings beside the program. The URL must be https, or plain
// http to a loopback address; otherwise, or when Url or User is missing,
// throws SyncFailure.
SyncSettings ReadSyncSettings(const QString& programDir);
// The same checks on values given, as the settings dialog has them.
SyncSettings SyncSettingsOf(const QString& url, const QString& user, const QString& caFile = {},
                            const QString& book = {});

// Where the sync's password comes from: the desktop's keyring, the
// environment, or the user asked at each sync.
class SyncSecrets {
 public:
  virtual ~SyncSecrets() = default;
  virtual std::optional<QString> Password(const SyncSettings& settings) = 0;
};

// KADREL_SYNC_PASSWORD, for scripts, timers and tests.
class EnvironmentSecrets : public SyncSecrets {
 public:
  std::optional<QString> Password(const SyncSettings& settings) override;
};
