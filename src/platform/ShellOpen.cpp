#include "platform/ShellOpen.h"

#include <QDesktopServices>
#include <QUrl>

void DesktopShellOpen::Open(const QUrl& target) { QDesktopServices::openUrl(target); }

QUrl MailTo(const QString& address, const QString& subject) {
  // "@" is the one character an address needs as it is; everything but
  // letters, digits and "-._~" is encoded.
  QByteArray target = "mailto:" + QUrl::toPercentEncoding(address, "@");
  if (!subject.isEmpty()) target += "?subject=" + QUrl::toPercentEncoding(subject);
  return QUrl::fromEncoded(target, QUrl::StrictMode);
}
