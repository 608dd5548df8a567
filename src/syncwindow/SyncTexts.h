#pragma once

#include <QString>
#include <optional>

#include "lang/LanguageTables.h"

class FileOps;

// The synchronisation's texts in one language, or as designed.
class SyncTexts {
 public:
  explicit SyncTexts(std::optional<Language> language) : language_(language) {}
  // In the language the settings file beside the program names.
  SyncTexts(const QString& programDir, FileOps& files);

  QString operator()(const char* row) const;
  const std::optional<Language>& ChosenLanguage() const { return language_; }

 private:
  std::optional<Language> language_;
};
