#pragma once

#include <QString>

// A settings file in the Windows profile format: CR LF lines, Windows-1252,
// case-free section and key names, values trimmed and unquoted. Every call
// opens the file and releases it before returning; a write replaces the file
// atomically, so a crash never leaves it empty or half written.
class TIniFile {
 public:
  explicit TIniFile(QString path);

  const QString& FileName() const { return path_; }

  QString ReadString(const QString& section, const QString& key, const QString& def) const;
  int ReadInteger(const QString& section, const QString& key, int def) const;
  bool ReadBool(const QString& section, const QString& key, bool def) const;

  // A refused write throws AppError("Unable to write to <path>").
  void WriteString(const QString& section, const QString& key, const QString& value);
  void WriteInteger(const QString& section, const QString& key, int value);
  void WriteBool(const QString& section, const QString& key, bool value);

 private:
  QString path_;
};
