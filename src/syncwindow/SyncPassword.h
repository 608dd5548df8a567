#pragma once

#include <QString>
#include <optional>

#include "sync/SyncSettings.h"

class SecretStore;

// The service name the password is kept under in the desktop's keyring.
inline constexpr char kSyncSecretService[] = "kadrel-sync";

// The keyring's key of the password of the settings' user on their server:
// "user@host", and the port when the address names one.
QString SyncSecretKey(const SyncSettings& settings);

// The password from KADREL_SYNC_PASSWORD when it is set (a script's or a
// test's choice for this one run), otherwise from the desktop's keyring.
class KeyringSecrets : public SyncSecrets {
 public:
  explicit KeyringSecrets(SecretStore& store) : store_(store) {}
  std::optional<QString> Password(const SyncSettings& settings) override;

 private:
  SecretStore& store_;
};

// One password given, as the window hands it to the sync it runs.
class GivenSecret : public SyncSecrets {
 public:
  explicit GivenSecret(QString password) : password_(std::move(password)) {}
  std::optional<QString> Password(const SyncSettings&) override { return password_; }

 private:
  QString password_;
};
