#pragma once

#include <QString>
#include <map>
#include <optional>

#include "platform/SecretStore.h"

// A keyring in memory; or, with `noService` set, none at all, as on a
// desktop where no Secret Service answers.
class MemorySecrets : public SecretStore {
 public:
  SecretAnswer Read(const QString& key) override {
    ++reads;
    if (noService) return {SecretAnswer::Kind::NoService, {}, *noService};
    const auto it = stored.find(key);
    if (it == stored.end()) return {SecretAnswer::Kind::Missing, {}, {}};
    return {SecretAnswer::Kind::Found, it->second, {}};
  }
  std::optional<QString> Write(const QString& key, const QString& secret) override {
    if (noService) return noService;
    stored[key] = secret;
    return std::nullopt;
  }

  std::map<QString, QString> stored;
  std::optional<QString> noService;
  int reads = 0;
};
