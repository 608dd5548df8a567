#pragma once

#include <QString>

// Keeps one holder at a time: an exclusive flock on a lock file, by default in
// the user's runtime folder (one copy per user) or, with the book's folder,
// beside the data file (one writer per book, whatever runtime folder each
// process was given). The kernel drops the lock when the process ends, however
// it ends, so a crash never leaves a stale lock behind.
class SingleInstance {
 public:
  // folder: where the lock file lives; empty means the user's runtime folder
  // ($XDG_RUNTIME_DIR, else a folder of the user's own in the temporary
  // folder).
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
  // In the temporary folder, known for certain only once Acquire has found
  // the user's own folder there.
  QString LockPath() const { return path_; }

 private:
  bool AcquireInTemporaryFolder();
  bool LockIn(int folder, const QString& folderPath);

  QString name_;
  bool inTemporaryFolder_ = false;
  QString path_;
  int fd_ = -1;
  int error_ = 0;
};

// The name of the book's own lock, which lies beside its data file.
inline constexpr char kBookLockName[] = "Kadrel.dat";
