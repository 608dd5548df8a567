#include "mainwindow/DesktopRequest.h"

#include <QFile>

#include "telephony/TelLink.h"

namespace {

constexpr char kTelScheme[] = "tel:";
constexpr char kFileScheme[] = "file:";

bool HasScheme(const QByteArray& argument, const char* scheme) {
  return argument.toLower().startsWith(scheme);
}

DesktopRequest Refuse(const QString& why) { return {DesktopRequest::Refused, {}, {}, why}; }

DesktopRequest ImportOf(const QByteArray& file) { return {DesktopRequest::Import, file, {}, {}}; }

// A file: URI names a file of this machine: file:/path, file:///path or
// file://localhost/path, its path %-escaped bytes.
DesktopRequest ReadFileUri(const QByteArray& uri) {
  QByteArray rest = uri.mid(static_cast<qsizetype>(sizeof kFileScheme) - 1);
  if (rest.startsWith("//")) {
    const qsizetype slash = rest.indexOf('/', 2);
    const QByteArray host = rest.mid(2, slash < 0 ? -1 : slash - 2);
    if (slash < 0 || !(host.isEmpty() || host.toLower() == "localhost"))
      return Refuse(QStringLiteral("%1 is not a file of this computer: nothing was imported.")
                        .arg(QString::fromUtf8(uri)));
    rest = rest.mid(slash);
  }
  if (!rest.startsWith('/'))
    return Refuse(
        QStringLiteral("%1 names no file: nothing was imported.").arg(QString::fromUtf8(uri)));
  return ImportOf(QByteArray::fromPercentEncoding(rest));
}

}  // namespace

DesktopRequest ReadDesktopRequest(const QByteArray& argument, const QByteArray& folder) {
  if (HasScheme(argument, kTelScheme)) {
    const TelLink link = ParseTelLink(QString::fromUtf8(argument));
    if (link.number.empty()) return Refuse(link.error);
    return {DesktopRequest::Dial, {}, link.number, {}};
  }
  if (HasScheme(argument, kFileScheme)) return ReadFileUri(argument);
  if (argument.isEmpty()) return Refuse(QStringLiteral("No file was named: nothing was imported."));
  if (argument.startsWith('/')) return ImportOf(argument);
  QByteArray absolute = folder;
  if (!absolute.endsWith('/')) absolute += '/';
  return ImportOf(absolute + argument);
}
