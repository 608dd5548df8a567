#include <QDialog>
#include <QTest>
#include <QTimer>

#include "PreferencesFixture.h"
#include "platform/ModalRunner.h"
#include "support/FailingFileOps.h"

using namespace Qt::StringLiterals;

namespace {

const Shown kDefaults{u"COM2"_s, u"English"_s, false, false, false, false};

// The file a first "ok" writes when nothing was changed.
const QByteArray kFirstOk =
    "[Preferences]\r\nComPort=2\r\nLanguage=English\r\nConectMethod=dmTone\r\n"
    "FormStyle=fsNormal\r\nFormPosition=\r\nAlertBirthday=0\r\n";

TEST_F(PreferencesTest, WithoutASettingsFileItShowsTheDefaultsAndCreatesNoFile) {
  TForm4& form = Build();
  EXPECT_EQ(ShownBy(form), kDefaults);
  EXPECT_FALSE(form.CheckBox3->isChecked());
  EXPECT_FALSE(form.SavesPosition());
  EXPECT_FALSE(QFileInfo::exists(SettingsFile()));
}

struct LoadCase {
  const char* name;
  QByteArray lines;
  Shown shown;
  friend void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }
};

class LoadTest : public PreferencesTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadTest, TheControlsShowWhatTheFileHolds) {
  WriteSettings("[Preferences]\r\n" + GetParam().lines);
  EXPECT_EQ(ShownBy(Build()), GetParam().shown);
}

Shown With(std::function<void(Shown&)> change) {
  Shown shown = kDefaults;
  change(shown);
  return shown;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, LoadTest,
    ::testing::Values(
        LoadCase{"Everything",
                 "FormStyle=fsStayOnTop\r\nComPort=4\r\nLanguage=Fran\xe7"
                 "ais\r\n"
                 "ConectMethod=dmPulse\r\nFormPosition=Save\r\nAlertBirthday=1\r\n",
                 {u"COM4"_s, u"Fran\u00E7ais"_s, true, true, true, true}},
        LoadCase{"FirstPort", "ComPort=1\r\n", With([](Shown& s) { s.port = u"COM1"_s; })},
        LoadCase{"LastPort", "ComPort=6\r\n", With([](Shown& s) { s.port = u"COM6"_s; })},
        LoadCase{"HexPort", "ComPort=0x3\r\n", With([](Shown& s) { s.port = u"COM3"_s; })},
        LoadCase{"PortNotANumber", "ComPort=abc\r\n", kDefaults},
        LoadCase{"PortEmpty", "ComPort=\r\n", kDefaults},
        LoadCase{"PortZero", "ComPort=0\r\n", With([](Shown& s) { s.port.clear(); })},
        LoadCase{"PortSeven", "ComPort=7\r\n", With([](Shown& s) { s.port.clear(); })},
        LoadCase{"PortNine", "ComPort=9\r\n", With([](Shown& s) { s.port.clear(); })},
        LoadCase{"LowestInteger", "ComPort=-2147483648\r\n",
                 With([](Shown& s) { s.port.clear(); })},
        LoadCase{"LanguageInLowerCase", "Language=english\r\n", kDefaults},
        LoadCase{"LanguageInCapitals",
                 "Language=PORTUGU\xca"
                 "S\r\n",
                 With([](Shown& s) { s.language = u"Portugu\u00EAs"_s; })},
        LoadCase{"UnknownLanguage", "Language=Deutsch\r\n",
                 With([](Shown& s) { s.language.clear(); })},
        LoadCase{"EmptyLanguage", "Language=\r\n", With([](Shown& s) { s.language.clear(); })},
        LoadCase{"PulseInLowerCase", "ConectMethod=dmpulse\r\n", kDefaults},
        LoadCase{"OnTopWithBlanks", "FormStyle=  fsStayOnTop  \r\n",
                 With([](Shown& s) { s.stayOnTop = true; })},
        LoadCase{"SaveInLowerCase", "FormPosition=save\r\n", kDefaults},
        LoadCase{"AlertTwo", "AlertBirthday=2\r\n", With([](Shown& s) { s.alert = true; })},
        LoadCase{"AlertEmpty", "AlertBirthday=\r\n", kDefaults},
        LoadCase{"AlertWord", "AlertBirthday=yes\r\n", kDefaults}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferencesTest, TheFirstOkWritesTheSevenLineFileByteForByte) {
  TForm4& form = Build();
  form.Button1->click();
  EXPECT_EQ(Settings(), kFirstOk);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PreferencesTest, OkWritesWhatTheControlsShowInPlaceOfTheStoredValues) {
  WriteSettings("[Preferences]\r\nFormLeft=40\r\nComPort=2\r\nLanguage=English\r\n");
  TForm4& form = Build();
  form.ComboBox_Com->SetItemIndex(4);
  form.ComboBox_Lang->SetItemIndex(form.ComboBox_Lang->IndexOfItem(u"Espa\u00F1ol"_s));
  form.RadioButton1->setChecked(true);
  form.CheckBox1->setChecked(true);
  form.CheckBox2->setChecked(true);
  form.CheckBox3->setChecked(true);
  form.CheckBox4->setChecked(true);
  form.Button1->click();
  EXPECT_EQ(Settings(),
            QByteArray("[Preferences]\r\nFormLeft=40\r\nComPort=5\r\nLanguage=Espa\xf1ol\r\n"
                       "ConectMethod=dmPulse\r\nFormStyle=fsStayOnTop\r\nFormPosition=Save\r\n"
                       "AlertBirthday=1\r\n"));
}

TEST_F(PreferencesTest, ALowerCaseLanguageIsWrittenBackWithItsCapital) {
  WriteSettings("[Preferences]\r\nLanguage=english\r\n");
  TForm4& form = Build();
  EXPECT_EQ(form.ComboBox_Lang->Text(), u"English"_s);
  form.Button1->click();
  EXPECT_TRUE(Settings().contains("\r\nLanguage=English\r\n")) << Settings().toStdString();
}

TEST_F(PreferencesTest, AnUnknownLanguageIsWrittenBackEmpty) {
  WriteSettings("[Preferences]\r\nLanguage=Deutsch\r\n");
  Build().Button1->click();
  EXPECT_TRUE(Settings().contains("\r\nLanguage=\r\n")) << Settings().toStdString();
}

TEST_F(PreferencesTest, CancelAndTheCloseBoxWriteNothingAndKeepWhatTheUserLeft) {
  const QByteArray stored = "[Preferences]\r\nFormPosition=Save\r\nComPort=3\r\n";
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "cancel");
    WriteSettings(stored);
    TForm4& form = Build();
    form.show();
    form.CheckBox1->setChecked(false);
    form.ComboBox_Com->SetItemIndex(0);
    if (closeBox)
      form.close();
    else
      form.Button2->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(Settings(), stored);
    // The exit command still reads the box as the user left it.
    EXPECT_FALSE(form.SavesPosition());
    EXPECT_TRUE(Build().SavesPosition()) << "the next opening shows the stored value";
  }
}

TEST_F(PreferencesTest, WithNoPortSelectedOkShowsTheConversionErrorWritesNothingAndCloses) {
  const QByteArray stored = "[Preferences]\r\nComPort=9\r\n";
  WriteSettings(stored);
  TForm4& form = Build();
  form.show();
  form.CheckBox4->setChecked(true);
  form.Button1->click();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, u"'' is not a valid integer value."_s);
  EXPECT_EQ(boxes.shown[0].caption, u"Kadrel"_s);
  EXPECT_EQ(boxes.shown[0].icon, MsgIcon::Error);
  EXPECT_EQ(Settings(), stored);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_FALSE(form.isVisible());
}

TEST_F(PreferencesTest, ARefusedWriteStopsTheSaveAndKeepsTheKeysWrittenBeforeIt) {
  FailingFileOps failing;
  files = &failing;
  TForm4& form = Build();
  failing.FailNth(FailingFileOps::Rename, 3, EACCES);
  form.Button1->click();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, u"Unable to write to "_s + SettingsFile() + u"."_s);
  EXPECT_EQ(Settings(), QByteArray("[Preferences]\r\nComPort=2\r\nLanguage=English\r\n"));
  EXPECT_EQ(form.result(), QDialog::Accepted);
}

// However the dialog is run, "ok" saves: here the way the program runs it.
TEST_F(PreferencesTest, RunModallyOkSavesAndEndsWithTheOkResult) {
  TForm4& form = Build();
  QTimer::singleShot(0, &form, [&form] {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.Button1->click();
  });
  QtModalRunner runner;
  EXPECT_EQ(runner.Exec(form), QDialog::Accepted);
  EXPECT_EQ(Settings(), kFirstOk);
}

TEST_F(PreferencesTest, RunModallyTheCloseBoxEndsWithTheCancelResult) {
  TForm4& form = Build();
  QTimer::singleShot(0, &form, [&form] {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.CheckBox2->setChecked(true);
    form.close();
  });
  QtModalRunner runner;
  EXPECT_EQ(runner.Exec(form), QDialog::Rejected);
  EXPECT_FALSE(QFileInfo::exists(SettingsFile()));
}

}  // namespace
