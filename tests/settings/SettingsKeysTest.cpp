#include <gtest/gtest.h>

#include <string>

#include "settings/SettingsKeys.h"
#include "settings/TIniFile.h"
#include "support/ProgramFolder.h"

namespace {

TEST(SettingsFile, LivesInTheProgramFolder) {
  EXPECT_EQ(Settings::FileName("/opt/kadrel/"), "/opt/kadrel/Kadrel.INI");
}

TEST(SettingsFile, WithoutAFileEveryKeyHasItsDefault) {
  ProgramFolder folder;
  const TIniFile ini(Settings::FileName(folder.Dir()));
  EXPECT_EQ(Settings::ReadNumber(ini, Settings::ComPort), 2);
  EXPECT_EQ(Settings::ReadText(ini, Settings::Language), "English");
  EXPECT_EQ(Settings::ReadText(ini, Settings::ConectMethod), "dmTone");
  EXPECT_EQ(Settings::ReadText(ini, Settings::FormStyle), "fsNormal");
  EXPECT_EQ(Settings::ReadText(ini, Settings::FormPosition), "");
  EXPECT_FALSE(Settings::ReadFlag(ini, Settings::AlertBirthday));
  EXPECT_EQ(Settings::ReadNumber(ini, Settings::FormLeft), 187);
  EXPECT_EQ(Settings::ReadNumber(ini, Settings::FormTop), 115);
  EXPECT_EQ(Settings::ReadNumber(ini, Settings::FormLeft, 300), 300);
  EXPECT_TRUE(folder.Entries().isEmpty());
}

TEST(SettingsFile, FirstPreferencesOkWritesSevenLines) {
  ProgramFolder folder;
  TIniFile ini(Settings::FileName(folder.Dir()));
  Settings::WriteNumber(ini, Settings::ComPort, 2);
  Settings::WriteText(ini, Settings::Language, "English");
  Settings::WriteText(ini, Settings::ConectMethod, "dmTone");
  Settings::WriteText(ini, Settings::FormStyle, "fsNormal");
  Settings::WriteText(ini, Settings::FormPosition, "");
  Settings::WriteFlag(ini, Settings::AlertBirthday, false);
  EXPECT_EQ(folder.ReadSettings(),
            "[Preferences]\r\nComPort=2\r\nLanguage=English\r\nConectMethod=dmTone\r\n"
            "FormStyle=fsNormal\r\nFormPosition=\r\nAlertBirthday=0\r\n");
}

// Writing each key's default in table order must give the dialog's file
// followed by the window position, so the table's order, kinds and defaults
// all show here.
TEST(SettingsFile, TableWritesDialogKeysThenPosition) {
  ProgramFolder folder;
  TIniFile ini(Settings::FileName(folder.Dir()));
  for (int i = 0; i < Settings::Count(); ++i) {
    const SettingKey& key = *Settings::All()[i];
    switch (key.kind) {
      case SettingKind::Text:
        Settings::WriteText(ini, key, QString::fromUtf8(key.textDefault));
        break;
      case SettingKind::Integer:
        Settings::WriteNumber(ini, key, key.numberDefault);
        break;
      case SettingKind::Flag:
        Settings::WriteFlag(ini, key, key.numberDefault != 0);
        break;
    }
  }
  EXPECT_EQ(folder.ReadSettings(),
            "[Preferences]\r\nComPort=2\r\nLanguage=English\r\nConectMethod=dmTone\r\n"
            "FormStyle=fsNormal\r\nFormPosition=\r\nAlertBirthday=0\r\nFormLeft=187\r\n"
            "FormTop=115\r\n");
}

TEST(SettingsFile, HandEditedValuesReadAsTheProgramSeesThem) {
  ProgramFolder folder;
  folder.WriteSettings(
      "[preferences]\r\n"
      "formstyle=   fsStayOnTop  \r\n"
      "COMPORT=0x3\r\n"
      "Language=english\r\n"
      "AlertBirthday=2\r\n"
      "FormLeft=abc\r\n"
      "FormTop=-40\r\n");
  const TIniFile ini(Settings::FileName(folder.Dir()));
  EXPECT_EQ(Settings::ReadText(ini, Settings::FormStyle), "fsStayOnTop");
  EXPECT_EQ(Settings::ReadNumber(ini, Settings::ComPort), 3);
  // Text is returned as stored: matching "english" to a language is the reader's business.
  EXPECT_EQ(Settings::ReadText(ini, Settings::Language), "english");
  EXPECT_TRUE(Settings::ReadFlag(ini, Settings::AlertBirthday));
  EXPECT_EQ(Settings::ReadNumber(ini, Settings::FormLeft, 500), 500);
  EXPECT_EQ(Settings::ReadNumber(ini, Settings::FormTop), -40);
}

TEST(SettingsFile, EmptyValuesCountAsAbsentForNumbersAndFlags) {
  ProgramFolder folder;
  folder.WriteSettings("[Preferences]\r\nComPort=\r\nAlertBirthday=\r\nFormStyle=\r\n");
  const TIniFile ini(Settings::FileName(folder.Dir()));
  EXPECT_EQ(Settings::ReadNumber(ini, Settings::ComPort), 2);
  EXPECT_FALSE(Settings::ReadFlag(ini, Settings::AlertBirthday));
  EXPECT_EQ(Settings::ReadText(ini, Settings::FormStyle), "");
}

TEST(SettingsFile, PositionWritesKeepTheUsersOtherLines) {
  ProgramFolder folder;
  const std::string mine =
      "; my settings\r\n[Preferences]\r\nFormPosition=Save\r\n\r\n[Mine]\r\nX=1\r\n";
  folder.WriteSettings(mine);
  TIniFile ini(Settings::FileName(folder.Dir()));
  Settings::WriteNumber(ini, Settings::FormLeft, 640);
  Settings::WriteNumber(ini, Settings::FormTop, 480);
  EXPECT_EQ(folder.ReadSettings(),
            "; my settings\r\n[Preferences]\r\nFormPosition=Save\r\nFormLeft=640\r\n"
            "FormTop=480\r\n\r\n[Mine]\r\nX=1\r\n");
}

}  // namespace
