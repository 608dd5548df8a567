#include "platform/core/FileOps.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>

namespace {

class SystemOps final : public FileOps {
 public:
  int open(const char* path, int flags, mode_t mode) override { return ::open(path, flags, mode); }
  ssize_t pread(int fd, void* buffer, size_t count, off_t offset) override {
    return ::pread(fd, buffer, count, offset);
  }
  ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) override {
    return ::pwrite(fd, buffer, count, offset);
  }
  ssize_t read(int fd, void* buffer, size_t count) override { return ::read(fd, buffer, count); }
  ssize_t write(int fd, const void* buffer, size_t count) override {
    return ::write(fd, buffer, count);
  }
  int fsync(int fd) override { return ::fsync(fd); }
  int fstat(int fd, struct stat* status) override { return ::fstat(fd, status); }
  int stat(const char* path, struct stat* status) override { return ::stat(path, status); }
  int lstat(const char* path, struct stat* status) override { return ::lstat(path, status); }
  int fchmod(int fd, mode_t mode) override { return ::fchmod(fd, mode); }
  int fchown(int fd, uid_t owner, gid_t group) override { return ::fchown(fd, owner, group); }
  int close(int fd) override { return ::close(fd); }
  int rename(const char* from, const char* to) override { return std::rename(from, to); }
  int unlink(const char* path) override { return ::unlink(path); }
  ssize_t readlink(const char* path, char* buffer, size_t size) override {
    return ::readlink(path, buffer, size);
  }
};

}  // namespace

FileOps& SystemFileOps() {
  static SystemOps ops;
  return ops;
}

int WriteFully(FileOps& ops, int fd, const void* data, std::size_t size, off_t offset) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put =
        ops.pwrite(fd, bytes + done, size - done, offset + static_cast<off_t>(done));
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (put == 0) return ENOSPC;
    done += static_cast<std::size_t>(put);
  }
  return 0;
}

int WriteFully(FileOps& ops, int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = ops.write(fd, bytes + done, size - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (put == 0) return ENOSPC;
    done += static_cast<std::size_t>(put);
  }
  return 0;
}

int SyncFolder(FileOps& ops, const char* folder) {
  const int fd = ops.open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return errno;
  const int synced = ops.fsync(fd) < 0 && errno != EINVAL ? errno : 0;
  const int closed = ops.close(fd) < 0 ? errno : 0;
  return synced != 0 ? synced : closed;
}

int KeepOwner(FileOps& ops, int fd, const struct stat& replaced) {
  struct stat now {};
  if (ops.fstat(fd, &now) < 0) return errno;
  if (now.st_uid == replaced.st_uid && now.st_gid == replaced.st_gid) return 0;
  if (ops.fchown(fd, replaced.st_uid, replaced.st_gid) < 0 && errno != EPERM) return errno;
  return 0;
}

int TakeOver(FileOps& ops, int fd, const struct stat& replaced) {
  if (const int error = KeepOwner(ops, fd, replaced)) return error;
  return ops.fchmod(fd, replaced.st_mode & 07777) < 0 ? errno : 0;
}

int FollowLinks(FileOps& ops, QByteArray& path) {
  // As many as the kernel follows in one lookup.
  constexpr int kMaxLinks = 40;
  for (int followed = 0; followed <= kMaxLinks; ++followed) {
    struct stat st {};
    if (ops.lstat(path.constData(), &st) < 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(st.st_mode)) return 0;
    char buffer[PATH_MAX];
    const ssize_t n = ops.readlink(path.constData(), buffer, sizeof buffer);
    if (n < 0) return errno;
    if (static_cast<std::size_t>(n) == sizeof buffer) return ENAMETOOLONG;
    const QByteArray target(buffer, n);
    // A relative link counts from the folder that holds it.
    path = target.startsWith('/') ? target : FolderPrefix(path) + target;
  }
  return ELOOP;
}

QByteArray FolderPrefix(const QByteArray& path) { return path.left(path.lastIndexOf('/') + 1); }

QByteArray FolderOf(const QByteArray& path) {
  const QByteArray prefix = FolderPrefix(path);
  return prefix.isEmpty() ? QByteArrayLiteral(".") : prefix;
}

QByteArray TemporaryName(const QByteArray& target, unsigned number) {
  return target + '.' + QByteArray::number(::getpid()) + '-' + QByteArray::number(number) +
         QByteArrayLiteral(".tmp");
}

int CreateTemporary(FileOps& ops, const QByteArray& target, mode_t mode, QByteArray& tempPath) {
  static std::atomic<unsigned> counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = TemporaryName(target, ++counter);
    const int fd = ops.open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}
