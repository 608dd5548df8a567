#include "sync/SyncSettings.h"

#include <QHostAddress>

#include "settings/SettingsKeys.h"
#include "settings/TIniFile.h"
#include "sync/SyncFailure.h"

namespace {

bool IsLoopback(const QString& host) {
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  const QHostAddress address(host);
  return !address.isNull() && address.isLoopback();
}

}  // namespace

SyncSettings ReadSyncSettings(const QString& programDir) {
  const TIniFile ini(Settings::FileName(programDir));
  const QString section = QLatin1String(kSyncSection);
  const QString url = ini.ReadString(section, QStringLiteral("Url"), {});
  const QString user = ini.ReadString(section, QStringLiteral("User"), {});
  if (url.isEmpty() || user.isEmpty())
    throw SyncFailure{QStringLiteral("No address book to sync with: set Url and User in the "
                                     "[Sync] section of %1.")
                          .arg(ini.FileName())};
  return SyncSettingsOf(url, user, ini.ReadString(section, QStringLiteral("CaFile"), {}),
                        ini.ReadString(section, QStringLiteral("Book"), {}));
}

SyncSettings SyncSettingsOf(const QString& url, const QString& user, const QString& caFile,
                            const QString& book) {
  SyncSettings settings{QUrl(url, QUrl::StrictMode), user, caFile, book};
  const QString scheme = settings.url.scheme().toLower();
  if (!settings.url.isValid() || settings.url.host().isEmpty() ||
      (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
    throw SyncFailure{QStringLiteral("Url %1 is not an http or https address.").arg(url)};
  // A password in the clear goes nowhere but this machine.
  if (scheme == QLatin1String("http") && !IsLoopback(settings.url.host()))
    throw SyncFailure{
        QStringLiteral("Url %1 is plain http to another machine: use https.").arg(url)};
  if (!settings.url.path().endsWith(QLatin1Char('/')))
    settings.url.setPath(settings.url.path() + QLatin1Char('/'));
  return settings;
}

std::optional<QString> EnvironmentSecrets::Password(const SyncSettings&) {
  if (!qEnvironmentVariableIsSet(kSyncPasswordVariable)) return std::nullopt;
  return qEnvironmentVariable(kSyncPasswordVariable);
}
