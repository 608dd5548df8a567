#include "platform/core/ProgramPaths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>

#ifdef KADREL_USER_DATA
namespace {

// $HOME, or the home folder of the user's account when it is unset, as a
// shell would take it.
QString HomeFolder() {
  const QString home = QString::fromLocal8Bit(qgetenv("HOME"));
  if (!home.isEmpty()) return home;
  const struct passwd* account = ::getpwuid(::geteuid());
  return account ? QFile::decodeName(account->pw_dir) : QString();
}

}  // namespace

QString ProgramDirectory(const QString&) {
  return UserDataDirectory(QFile::decodeName(qgetenv("XDG_DATA_HOME")), HomeFolder());
}
#else
QString ProgramDirectory(const QString& executablePath) {
  const qsizetype slash = executablePath.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QStringLiteral("./") : executablePath.left(slash + 1);
}
#endif

QString UserDataDirectory(const QString& xdgDataHome, const QString& home) {
  const QString data = xdgDataHome.startsWith(QLatin1Char('/'))
                           ? xdgDataHome
                           : QDir(home).filePath(QStringLiteral(".local/share"));
  return QDir(data).filePath(QStringLiteral("kadrel")) + QLatin1Char('/');
}

int MakeProgramDirectory(const QString& directory) {
  QString folder = QDir::cleanPath(directory);
  const QByteArray encoded = QFile::encodeName(folder);
  struct stat status {};
  if (::stat(encoded.constData(), &status) == 0) return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
  const QString parent = QDir::cleanPath(folder + QStringLiteral("/.."));
  if (!QDir().mkpath(parent)) return errno != 0 ? errno : EACCES;
  if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST) return errno;
  return 0;
}

QString ProgramTitle(const QString& executablePath) {
  QString name = executablePath.mid(executablePath.lastIndexOf(QLatin1Char('/')) + 1);
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  if (dot >= 0) name.truncate(dot);
  if (name.isEmpty()) return name;
  return name.left(1) + name.mid(1).toLower();
}
