#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <QByteArray>
#include <cstddef>

// The POSIX file calls the data file, the settings file and the exports go
// through. Each behaves as the system call of the same name: on failure it
// returns -1 and leaves errno set. Tests put a double here that fails a chosen call, for the
// faults a real file system will not produce on demand (a failed fsync, a
// failed rename).
class FileOps {
 public:
  virtual ~FileOps() = default;

  virtual int open(const char* path, int flags, mode_t mode) = 0;
  virtual ssize_t pread(int fd, void* buffer, size_t count, off_t offset) = 0;
  virtual ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) = 0;
  // For what has no offsets: a pipe, a terminal, a device.
  virtual ssize_t read(int fd, void* buffer, size_t count) = 0;
  virtual ssize_t write(int fd, const void* buffer, size_t count) = 0;
  virtual int fsync(int fd) = 0;
  virtual int fstat(int fd, struct stat* status) = 0;
  virtual int stat(const char* path, struct stat* status) = 0;
  virtual int lstat(const char* path, struct stat* status) = 0;
  virtual int fchmod(int fd, mode_t mode) = 0;
  virtual int fchown(int fd, uid_t owner, gid_t group) = 0;
  virtual int close(int fd) = 0;
  virtual int rename(const char* from, const char* to) = 0;
  virtual int unlink(const char* path) = 0;
  // Like the system call, the link's text comes back without a terminating
  // NUL, cut to `size` bytes when longer.
  virtual ssize_t readlink(const char* path, char* buffer, size_t size) = 0;
};

// The system's own calls; one instance for the whole program.
FileOps& SystemFileOps();

// Writes all `size` bytes at `offset`, going on after short writes and
// interrupted calls. Returns 0, or the errno of the failure; a write that
// makes no progress is a full disk that did not say so (ENOSPC).
int WriteFully(FileOps& ops, int fd, const void* data, std::size_t size, off_t offset);
// The same for a stream, which has no offsets.
int WriteFully(FileOps& ops, int fd, const void* data, std::size_t size);

// Puts a folder's entries (a rename, a new or removed file) on disk. Returns
// 0 or the errno of the failure. A file system that cannot sync folders at
// all (a virtual machine's shared folder, some network file systems) answers
// EINVAL to every such call; there is nothing more it could do, so that counts
// as done, as it does for the most careful databases.
int SyncFolder(FileOps& ops, const char* folder);

// Gives a file created in place of another the owner and group of the one it
// replaces. Only root may give a file away; for anyone else the new file is
// theirs already, so a refusal (EPERM) is no failure. Returns 0 or the errno.
int KeepOwner(FileOps& ops, int fd, const struct stat& replaced);

// The owner, group and then the permission bits of the file a new one
// replaces: the umask cut the bits at creation, and giving a file away may
// clear them. Returns 0 or the errno.
int TakeOver(FileOps& ops, int fd, const struct stat& replaced);

// The file a replacement of `path` replaces: `path` with the symbolic links in
// its last part followed to the end of the chain, so that a file kept
// elsewhere (in a folder of dotfiles, say) stays a link to it. Returns 0 or
// the errno of the failure; a missing file, a dangling link's target
// included, is none: the write creates it.
int FollowLinks(FileOps& ops, QByteArray& path);

// The part of a path up to and including its last "/"; empty for a bare name.
QByteArray FolderPrefix(const QByteArray& path);
// The folder that holds `path`, "." for a bare name.
QByteArray FolderOf(const QByteArray& path);

// Where a replacement of `target` is written until the rename:
// "<target>.<pid>-<number>.tmp".
QByteArray TemporaryName(const QByteArray& target, unsigned number);

// A temporary file beside `target`, created exclusively (so that it never
// reuses a file left by someone else) and write-only with `mode`; its name
// goes to `tempPath`. Returns the descriptor, or -1 with errno set.
int CreateTemporary(FileOps& ops, const QByteArray& target, mode_t mode, QByteArray& tempPath);
