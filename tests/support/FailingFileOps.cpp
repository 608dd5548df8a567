#include "support/FailingFileOps.h"

#include <cerrno>

const char* FailingFileOps::Name(Op op) {
  static const char* const names[kOps] = {"open",   "pread",  "pwrite",   "fsync", "fstat",
                                          "stat",   "lstat",  "fchmod",   "close", "rename",
                                          "unlink", "fchown", "readlink", "read",  "write"};
  return names[op];
}

void FailingFileOps::Arm(Op op, int nth) {
  calls_.fill(0);
  op_ = op;
  nth_ = nth;
  error_ = 0;
  shortWrite_ = false;
  diskFull_ = false;
  shortDone_ = false;
  fired_ = false;
  hook_ = nullptr;
}

void FailingFileOps::FailNth(Op op, int nth, int error) {
  Arm(op, nth);
  error_ = error;
}

void FailingFileOps::ShortWriteNth(int nth, int error) {
  Arm(Pwrite, nth);
  error_ = error;
  shortWrite_ = true;
}

void FailingFileOps::BeforeNth(Op op, int nth, std::function<void()> hook) {
  Arm(op, nth);
  hook_ = std::move(hook);
}

bool FailingFileOps::IsTheChosenCall(Op op) {
  ++calls_[op];
  if (op != op_ || calls_[op] != nth_) return false;
  fired_ = true;
  if (hook_) {
    hook_();
    return false;
  }
  if (shortWrite_) return false;
  errno = error_;
  return true;
}

int FailingFileOps::open(const char* path, int flags, mode_t mode) {
  if (IsTheChosenCall(Open)) return -1;
  if (!openPath_.empty() && openPath_ == path && ++openCalls_ >= openNth_) {
    errno = openError_;
    return -1;
  }
  return real_.open(path, flags, mode);
}

ssize_t FailingFileOps::pread(int fd, void* buffer, size_t count, off_t offset) {
  return IsTheChosenCall(Pread) ? -1 : real_.pread(fd, buffer, count, offset);
}

ssize_t FailingFileOps::pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  if (IsTheChosenCall(Pwrite)) return -1;
  if (diskFull_) {
    errno = error_;
    return -1;
  }
  if (shortWrite_ && fired_ && !shortDone_) {
    shortDone_ = true;
    diskFull_ = error_ != 0;
    return real_.pwrite(fd, buffer, count / 2, offset);
  }
  return real_.pwrite(fd, buffer, count, offset);
}

ssize_t FailingFileOps::read(int fd, void* buffer, size_t count) {
  return IsTheChosenCall(Read) ? -1 : real_.read(fd, buffer, count);
}

ssize_t FailingFileOps::write(int fd, const void* buffer, size_t count) {
  return IsTheChosenCall(Write) ? -1 : real_.write(fd, buffer, count);
}

int FailingFileOps::fsync(int fd) {
  if (IsTheChosenCall(Fsync)) return -1;
  struct stat status {};
  if (folderSyncError_ != 0 && real_.fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    errno = folderSyncError_;
    return -1;
  }
  return real_.fsync(fd);
}

int FailingFileOps::fstat(int fd, struct stat* status) {
  return IsTheChosenCall(Fstat) ? -1 : real_.fstat(fd, status);
}

int FailingFileOps::stat(const char* path, struct stat* status) {
  return IsTheChosenCall(Stat) ? -1 : real_.stat(path, status);
}

int FailingFileOps::lstat(const char* path, struct stat* status) {
  return IsTheChosenCall(Lstat) ? -1 : real_.lstat(path, status);
}

int FailingFileOps::fchmod(int fd, mode_t mode) {
  return IsTheChosenCall(Fchmod) ? -1 : real_.fchmod(fd, mode);
}

int FailingFileOps::fchown(int fd, uid_t owner, gid_t group) {
  return IsTheChosenCall(Fchown) ? -1 : real_.fchown(fd, owner, group);
}

int FailingFileOps::close(int fd) {
  // A failed close still releases the descriptor, as the system's does.
  if (IsTheChosenCall(Close)) {
    const int error = errno;
    real_.close(fd);
    errno = error;
    return -1;
  }
  return real_.close(fd);
}

int FailingFileOps::rename(const char* from, const char* to) {
  return IsTheChosenCall(Rename) ? -1 : real_.rename(from, to);
}

int FailingFileOps::unlink(const char* path) {
  return IsTheChosenCall(Unlink) ? -1 : real_.unlink(path);
}

ssize_t FailingFileOps::readlink(const char* path, char* buffer, size_t size) {
  return IsTheChosenCall(Readlink) ? -1 : real_.readlink(path, buffer, size);
}
