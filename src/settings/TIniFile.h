#pragma once

#include <QString>

class FileOps;

// A settings file in the Windows profile format: CR LF lines, Windows-1252,
// case-free section and key names, values trimmed and unquoted. Every call
// opens the file and releases it before returning; a write replaces the file
// atomically, so a crash never leaves it empty or half written. A settings
// file that is a symbolic link stays one: the write replaces the file it
// points to.
class TIniFile {
 public:
  explicit TIniFile(QString path);
  TIniFile(QString path, FileOps& ops);

  const QString& FileName() const { return path_; }

  QString ReadString(const QString& section, const QString& key, const QString& def) const;
  int ReadInteger(const QString& section, const QString& key, int def) const;
  bool ReadBool(const QString& section, const QString& key, bool def) const;

  // A refused write throws AppError("Unable to write to <path>"). A write
  // that replaced the file but could not be confirmed on disk throws an
  // AppError that says so.
  void WriteString(const QString& section, const QString& key, const QString& value);
  void WriteInteger(const QString& section, const QString& key, int value);
  void WriteBool(const QString& section, const QString& key, bool value);

  // Deletes the temporary files a write to `path` leaves when the program is
  // killed midway. Only one copy of the program runs, so at its start every
  // such file is stale. Nothing else is touched; a file that cannot be
  // deleted stays until a later start.
  static void RemoveLeftovers(const QString& path);

 private:
  QString path_;
  FileOps* ops_;
};
