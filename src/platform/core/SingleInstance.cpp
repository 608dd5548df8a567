#include "platform/core/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>

namespace {

// Names of the user's own folder in the temporary folder, tried in turn:
// another user may have taken the first ones before us.
constexpr int kOwnFolderNames = 10;

QString LockFileName(const QString& name) { return name + QStringLiteral(".lock"); }

QString RuntimeFolder() {
  const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
  if (!runtime.isEmpty() && QDir(runtime).exists()) return runtime;
  return {};
}

// In the shared temporary folder; the user id in the name keeps users apart.
QString OwnFolderName(const QString& name, int attempt) {
  QString folder = QStringLiteral("%1-%2").arg(name).arg(::geteuid());
  if (attempt > 0) folder += QStringLiteral(".%1").arg(attempt);
  return QDir(QDir::tempPath()).filePath(folder);
}

// A descriptor of the folder at `path` when it is the user's own: a folder,
// not a link to one, that the user owns and nobody else may enter; else -1.
// Checked on the descriptor, so that the folder cannot be swapped afterwards.
int OpenOwnFolder(const QByteArray& path) {
  const int folder = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return -1;
  struct stat status {};
  if (::fstat(folder, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
      (status.st_mode & 077) == 0)
    return folder;
  ::close(folder);
  return -1;
}

// A lock file root makes in another user's folder goes to that user, as the
// data file stays theirs: root's run must not keep them out afterwards. The
// lock holds either way, so a failure here changes nothing for this run.
void GiveToFolderOwner(int fd, const QString& folderPath) {
  if (::geteuid() != 0) return;
  struct stat folder {};
  struct stat file {};
  if (::stat(QFile::encodeName(folderPath).constData(), &folder) != 0 || ::fstat(fd, &file) != 0)
    return;
  if (file.st_uid != folder.st_uid && ::fchown(fd, folder.st_uid, folder.st_gid) != 0) return;
}

}  // namespace

SingleInstance::SingleInstance(const QString& name, const QString& folder) : name_(name) {
  QString dir = folder.isEmpty() ? RuntimeFolder() : folder;
  inTemporaryFolder_ = dir.isEmpty();
  if (inTemporaryFolder_) dir = OwnFolderName(name, 0);
  path_ = QDir(dir).filePath(LockFileName(name));
}

SingleInstance::~SingleInstance() {
  if (fd_ >= 0) ::close(fd_);
}

bool SingleInstance::Acquire() {
  error_ = 0;
  if (fd_ >= 0) return true;
  if (inTemporaryFolder_) return AcquireInTemporaryFolder();
  return LockIn(AT_FDCWD, QFileInfo(path_).path());
}

bool SingleInstance::AcquireInTemporaryFolder() {
  for (int attempt = 0; attempt < kOwnFolderNames; ++attempt) {
    const QString folderPath = OwnFolderName(name_, attempt);
    const QByteArray encoded = QFile::encodeName(folderPath);
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST) {
      error_ = errno;
      return false;
    }
    const int folder = OpenOwnFolder(encoded);
    // Someone else's, a link, or open to others: not a place for our lock.
    if (folder < 0) continue;
    const bool locked = LockIn(folder, folderPath);
    ::close(folder);
    return locked;
  }
  // Every name taken: a folder nobody could foresee. Another copy of ours
  // would make its own, so only the book's lock keeps a second writer out.
  QByteArray unforeseen = QFile::encodeName(OwnFolderName(name_, 0) + QStringLiteral(".XXXXXX"));
  if (::mkdtemp(unforeseen.data()) == nullptr) {
    error_ = errno;
    return false;
  }
  const int folder = OpenOwnFolder(unforeseen);
  if (folder < 0) {
    error_ = EPERM;
    return false;
  }
  const bool locked = LockIn(folder, QFile::decodeName(unforeseen));
  ::close(folder);
  return locked;
}

bool SingleInstance::LockIn(int folder, const QString& folderPath) {
  path_ = QDir(folderPath).filePath(LockFileName(name_));
  const QByteArray file = QFile::encodeName(folder == AT_FDCWD ? path_ : LockFileName(name_));
  const int fd =
      ::openat(folder, file.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error_ = errno;
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error_ = errno == EWOULDBLOCK ? 0 : errno;
    ::close(fd);
    return false;
  }
  GiveToFolderOwner(fd, folderPath);
  fd_ = fd;
  return true;
}
