#include "settings/SettingsKeys.h"

#include <iterator>

#include "settings/TIniFile.h"

namespace Settings {

const SettingKey ComPort{"ComPort", SettingKind::Integer, "", 2};
const SettingKey Language{"Language", SettingKind::Text, "English", 0};
// Spelled with one "n": existing settings files carry the key this way.
const SettingKey ConectMethod{"ConectMethod", SettingKind::Text, "dmTone", 0};
const SettingKey FormStyle{"FormStyle", SettingKind::Text, "fsNormal", 0};
const SettingKey FormPosition{"FormPosition", SettingKind::Text, "", 0};
const SettingKey AlertBirthday{"AlertBirthday", SettingKind::Flag, "", 0};
// The main window's initial edges.
const SettingKey FormLeft{"FormLeft", SettingKind::Integer, "", 187};
const SettingKey FormTop{"FormTop", SettingKind::Integer, "", 115};

namespace {

const SettingKey* const kAll[] = {&ComPort,      &Language,      &ConectMethod, &FormStyle,
                                  &FormPosition, &AlertBirthday, &FormLeft,     &FormTop};

QString Section() { return QString::fromLatin1(kPreferencesSection); }

QString Name(const SettingKey& key) { return QString::fromLatin1(key.name); }

}  // namespace

const SettingKey* const* All() { return kAll; }

int Count() { return static_cast<int>(std::size(kAll)); }

QString FileName(const QString& programDir) {
  return programDir + QString::fromLatin1(kSettingsFileName);
}

QString ReadText(const TIniFile& ini, const SettingKey& key) {
  return ini.ReadString(Section(), Name(key), QString::fromUtf8(key.textDefault));
}

int ReadNumber(const TIniFile& ini, const SettingKey& key) {
  return ReadNumber(ini, key, key.numberDefault);
}

int ReadNumber(const TIniFile& ini, const SettingKey& key, int def) {
  return ini.ReadInteger(Section(), Name(key), def);
}

bool ReadFlag(const TIniFile& ini, const SettingKey& key) {
  return ini.ReadBool(Section(), Name(key), key.numberDefault != 0);
}

void WriteText(TIniFile& ini, const SettingKey& key, const QString& value) {
  ini.WriteString(Section(), Name(key), value);
}

void WriteNumber(TIniFile& ini, const SettingKey& key, int value) {
  ini.WriteInteger(Section(), Name(key), value);
}

void WriteFlag(TIniFile& ini, const SettingKey& key, bool value) {
  ini.WriteBool(Section(), Name(key), value);
}

}  // namespace Settings
