#pragma once

#include <sys/stat.h>
#include <sys/types.h>

// The POSIX file calls the data file goes through. Each behaves as the system
// call of the same name: on failure it returns -1 and leaves errno set. Tests
// put a double here that fails a chosen call, for the faults a real file
// system will not produce on demand (a failed fsync, a failed rename).
class FileOps {
 public:
  virtual ~FileOps() = default;

  virtual int open(const char* path, int flags, mode_t mode) = 0;
  virtual ssize_t pread(int fd, void* buffer, size_t count, off_t offset) = 0;
  virtual ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) = 0;
  virtual int fsync(int fd) = 0;
  virtual int fstat(int fd, struct stat* status) = 0;
  virtual int stat(const char* path, struct stat* status) = 0;
  virtual int lstat(const char* path, struct stat* status) = 0;
  virtual int fchmod(int fd, mode_t mode) = 0;
  virtual int close(int fd) = 0;
  virtual int rename(const char* from, const char* to) = 0;
  virtual int unlink(const char* path) = 0;
};

// The system's own calls; one instance for the whole program.
FileOps& SystemFileOps();
