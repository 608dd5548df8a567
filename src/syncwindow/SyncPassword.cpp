#include "syncwindow/SyncPassword.h"

#include "platform/SecretStore.h"

QString SyncSecretKey(const SyncSettings& settings) {
  QString key = settings.user + QLatin1Char('@') + settings.url.host();
  if (settings.url.port() != -1) key += QLatin1Char(':') + QString::number(settings.url.port());
  return key;
}

std::optional<QString> KeyringSecrets::Password(const SyncSettings& settings) {
  if (std::optional<QString> given = EnvironmentSecrets().Password(settings)) return given;
  const SecretAnswer answer = store_.Read(SyncSecretKey(settings));
  if (answer.kind != SecretAnswer::Kind::Found) return std::nullopt;
  return answer.secret;
}
