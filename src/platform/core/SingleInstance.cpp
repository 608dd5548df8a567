#include "platform/core/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <cerrno>

namespace {

// The user's own runtime folder when there is one; otherwise the shared
// temporary folder, where the user id in the name keeps users apart.
QString DefaultLockFile(const QString& name) {
  const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
  if (!runtime.isEmpty() && QDir(runtime).exists())
    return QDir(runtime).filePath(name + QStringLiteral(".lock"));
  return QDir(QDir::tempPath()).filePath(name + QStringLiteral("-%1.lock").arg(getuid()));
}

}  // namespace

SingleInstance::SingleInstance(const QString& name, const QString& folder) {
  path_ = folder.isEmpty() ? DefaultLockFile(name)
                           : QDir(folder).filePath(name + QStringLiteral(".lock"));
}

SingleInstance::~SingleInstance() {
  if (fd_ >= 0) ::close(fd_);
}

bool SingleInstance::Acquire() {
  error_ = 0;
  if (fd_ >= 0) return true;
  const QByteArray path = QFile::encodeName(path_);
  const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error_ = errno;
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error_ = errno == EWOULDBLOCK ? 0 : errno;
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}
