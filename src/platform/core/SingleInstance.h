#pragma once

#include <QString>

// Keeps the program to one copy per user: an exclusive flock on a lock file
// in the user's runtime folder. The kernel drops the lock when the process
// ends, however it ends, so a crash never leaves a stale lock behind.
class SingleInstance {
 public:
  // folder: where the lock file lives; empty means the user's runtime folder
  // ($XDG_RUNTIME_DIR, else the temporary folder).
  explicit SingleInstance(const QString& name, const QString& folder = QString());
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // False when another process holds the lock, or the lock file cannot be
  // opened or locked.
  bool Acquire();
  // Why the last Acquire failed: 0 when another process holds the lock,
  // otherwise the errno of the step that failed.
  int Error() const { return error_; }
  QString LockPath() const { return path_; }

 private:
  QString path_;
  int fd_ = -1;
  int error_ = 0;
};
