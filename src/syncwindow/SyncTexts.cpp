#include "syncwindow/SyncTexts.h"

#include "settings/SettingsKeys.h"
#include "settings/TIniFile.h"

SyncTexts::SyncTexts(const QString& programDir, FileOps& files) {
  const TIniFile ini(Settings::FileName(programDir), files);
  language_ = LanguageFromSetting(Settings::ReadText(ini, Settings::Language));
}

QString SyncTexts::operator()(const char* row) const {
  const CaptionRow* caption = FindCaption(SyncCaptions(), row);
  if (!caption) return {};
  return language_ ? CaptionText(*caption, *language_) : DesignText(*caption);
}
