#pragma once

#include <QString>

class TIniFile;

inline constexpr char kSettingsFileName[] = "Kadrel.INI";
inline constexpr char kPreferencesSection[] = "Preferences";

enum class SettingKind { Text, Integer, Flag };

// One row of the settings table: key, kind, default.
struct SettingKey {
  const char* name;
  SettingKind kind;
  const char* textDefault;  // Text keys
  int numberDefault;        // Integer and Flag keys
};

namespace Settings {
extern const SettingKey ComPort;
extern const SettingKey Language;
extern const SettingKey ConectMethod;
extern const SettingKey FormStyle;
extern const SettingKey FormPosition;
extern const SettingKey AlertBirthday;
extern const SettingKey FormLeft;
extern const SettingKey FormTop;

// Every key, in the order the preferences dialog writes them, then the
// window position.
const SettingKey* const* All();
int Count();

QString FileName(const QString& programDir);

QString ReadText(const TIniFile& ini, const SettingKey& key);
int ReadNumber(const TIniFile& ini, const SettingKey& key);
int ReadNumber(const TIniFile& ini, const SettingKey& key, int def);
bool ReadFlag(const TIniFile& ini, const SettingKey& key);

void WriteText(TIniFile& ini, const SettingKey& key, const QString& value);
void WriteNumber(TIniFile& ini, const SettingKey& key, int value);
void WriteFlag(TIniFile& ini, const SettingKey& key, bool value);
}  // namespace Settings
