#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/core/FileOps.h"

// The system's calls, except that one chosen call fails: the Nth call of one
// operation, counted from when it is armed, returns -1 with a chosen errno.
// A short write instead writes half of what was asked and, given an errno,
// fails every later write, as a disk that fills up midway does; given 0, the
// later writes succeed. A hook can run just before the
// chosen call, to change the files under the store's feet.
class FailingFileOps final : public FileOps {
 public:
  enum Op {
    Open,
    Pread,
    Pwrite,
    Fsync,
    Fstat,
    Stat,
    Lstat,
    Fchmod,
    Close,
    Rename,
    Unlink,
    Fchown,
    Readlink,
    Read,
    Write,
    kOps
  };
  static const char* Name(Op op);

  void FailNth(Op op, int nth, int error);
  void ShortWriteNth(int nth, int error);
  void BeforeNth(Op op, int nth, std::function<void()> hook);
  // Every fsync of a folder fails with `error`, as on a file system that
  // cannot sync folders (EINVAL) or a failing disk (EIO); 0 stops it. Stays
  // on when another fault is armed.
  void FailFolderSyncs(int error) { folderSyncError_ = error; }
  // Every open of `path` from the Nth on fails with `error`, whatever else
  // is armed; an empty path stops it.
  void FailOpening(std::string path, int nth, int error) {
    openPath_ = std::move(path);
    openNth_ = nth;
    openCalls_ = 0;
    openError_ = error;
  }
  bool Fired() const { return fired_; }

  int open(const char* path, int flags, mode_t mode) override;
  ssize_t pread(int fd, void* buffer, size_t count, off_t offset) override;
  ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) override;
  ssize_t read(int fd, void* buffer, size_t count) override;
  ssize_t write(int fd, const void* buffer, size_t count) override;
  int fsync(int fd) override;
  int fstat(int fd, struct stat* status) override;
  int stat(const char* path, struct stat* status) override;
  int lstat(const char* path, struct stat* status) override;
  int fchmod(int fd, mode_t mode) override;
  int fchown(int fd, uid_t owner, gid_t group) override;
  int close(int fd) override;
  int rename(const char* from, const char* to) override;
  int unlink(const char* path) override;
  ssize_t readlink(const char* path, char* buffer, size_t size) override;

 private:
  void Arm(Op op, int nth);
  // True when this call is the one to fail; errno is then set.
  bool IsTheChosenCall(Op op);

  FileOps& real_ = SystemFileOps();
  std::array<int, kOps> calls_{};
  Op op_ = kOps;
  int nth_ = 0;
  int error_ = 0;
  bool shortWrite_ = false;
  bool diskFull_ = false;
  bool shortDone_ = false;
  bool fired_ = false;
  std::function<void()> hook_;
  int folderSyncError_ = 0;
  std::string openPath_;
  int openNth_ = 0;
  int openCalls_ = 0;
  int openError_ = 0;
};
