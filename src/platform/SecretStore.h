#pragma once

#include <QString>
#include <optional>

// What the desktop's keyring answered for one key.
struct SecretAnswer {
  enum class Kind { Found, Missing, NoService } kind = Kind::Missing;
  QString secret;  // Found
  QString reason;  // NoService: why no keyring answered
};

// The desktop's keyring: a secret kept under a key of the program's, and
// never in a file of its own.
class SecretStore {
 public:
  virtual ~SecretStore() = default;
  virtual SecretAnswer Read(const QString& key) = 0;
  // Nothing when the keyring took it; otherwise why it did not.
  virtual std::optional<QString> Write(const QString& key, const QString& secret) = 0;
};

// The Secret Service (org.freedesktop.secrets, which GNOME Keyring and
// KWallet provide) through QtKeychain, under the service name `service`.
// Where none answers it says so: QtKeychain's fallback to a plain settings
// file stays off.
class KeychainStore : public SecretStore {
 public:
  explicit KeychainStore(QString service) : service_(std::move(service)) {}
  SecretAnswer Read(const QString& key) override;
  std::optional<QString> Write(const QString& key, const QString& secret) override;

 private:
  QString service_;
};
