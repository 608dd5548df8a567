#include <QFileInfo>
#include <QTest>

#include "support/MainWindowFixture.h"

namespace {

using WindowSettingsTest = MainWindowTest;

TEST_F(WindowSettingsTest, WithoutASettingsFileTheWindowIsNormalAtItsDesignPlace) {
  TForm1& form = Start();
  EXPECT_EQ(form.pos(), QPoint(187, 115));
  EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_FALSE(windows->form4->CheckBox1->isChecked());
}

struct StyleCase {
  const char* name;
  QByteArray value;
  bool onTop;
  friend void PrintTo(const StyleCase& c, std::ostream* os) { *os << c.name; }
};

class StayOnTopTest : public MainWindowTest, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(StayOnTopTest, OnlyTheExactWordKeepsTheWindowOnTop) {
  WriteSettings("[Preferences]\r\nFormStyle=" + GetParam().value + "\r\n");
  TForm1& form = Start();
  EXPECT_EQ(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint), GetParam().onTop);
}

INSTANTIATE_TEST_SUITE_P(Values, StayOnTopTest,
                         ::testing::Values(StyleCase{"Exact", "fsStayOnTop", true},
                                           StyleCase{"BlanksAround", "   fsStayOnTop  ", true},
                                           StyleCase{"Quoted", "\"fsStayOnTop\"", true},
                                           StyleCase{"LowerCase", "fsstayontop", false},
                                           StyleCase{"Normal", "fsNormal", false},
                                           StyleCase{"Empty", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowSettingsTest, TheStoredPositionIsAppliedAtStartAndAfterEveryReload) {
  WriteSettings("[Preferences]\r\nFormLeft=30\r\nFormTop=400\r\n");
  TForm1& form = Start();
  EXPECT_EQ(form.pos(), QPoint(30, 400));
  form.move(10, 20);
  form.ReloadList();
  EXPECT_EQ(form.pos(), QPoint(30, 400));
}

TEST_F(WindowSettingsTest, ALaterStyleChangeTakesEffectAtTheNextReload) {
  TForm1& form = Start();
  form.show();
  WriteSettings("[preferences]\r\nformstyle=fsStayOnTop\r\n");
  form.ReloadList();
  EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(form.isVisible());
  WriteSettings("[Preferences]\r\nFormStyle=fsNormal\r\n");
  form.ReloadList();
  EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(form.isVisible());
}

TEST_F(WindowSettingsTest, AHostileSettingsFileFallsBackToTheDefaults) {
  QByteArray junk("\x00\xff\xfe[Preferences\r\n=\r\n[Preferences]]]\r\nFormLeft=abc\r\n", 52);
  junk += "FormTop=99999999999\r\nFormStyle=" + QByteArray(5000, 'x') + "\r\nLanguage\r\n";
  junk += QByteArray(3000, '[') + "\n\n\r\r";
  WriteSettings(junk);
  TForm1& form = Start();
  EXPECT_EQ(form.pos(), QPoint(187, 115));
  EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(form.Button_end2->text(), QStringLiteral("e&xit")) << "English by default";
}

TEST_F(WindowSettingsTest, TheExitRoutineStoresThePositionOnlyWhenAsked) {
  TForm1& form = Start();
  form.show();
  form.move(300, 222);
  form.Button_end2Click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(QFileInfo::exists(SettingsFile()));

  WriteSettings("[Preferences]\r\nFormPosition=Save\r\n");
  windows.reset();
  TForm1& again = Start();
  EXPECT_TRUE(windows->form4->CheckBox1->isChecked());
  again.show();
  again.move(300, 222);
  again.Button_end2Click();
  EXPECT_FALSE(again.isVisible());
  EXPECT_EQ(ReadWholeFile(SettingsFile()),
            QByteArray("[Preferences]\r\nFormPosition=Save\r\nFormLeft=300\r\nFormTop=222\r\n"));
}

TEST_F(WindowSettingsTest, AFailedCloseOfTheDataFileKeepsTheWindowOpen) {
  TForm1& form = Start();
  form.show();
  form.ContactFile().CloseFile();  // the file is no longer open
  boxes.shown.clear();
  form.Button_end2Click();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].icon, MsgIcon::Error);
  EXPECT_TRUE(form.isVisible());
}

TEST_F(WindowSettingsTest, ARefusedPositionWriteStopsTheExitWithTheErrorBox) {
  WriteSettings("[Preferences]\r\nFormPosition=Save\r\n");
  TForm1& form = Start();
  form.show();
  QFile::remove(SettingsFile());
  QDir().mkpath(SettingsFile());  // a folder in the way of the settings file
  boxes.shown.clear();
  form.Button_end2Click();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text,
            QStringLiteral("Unable to write to ") + SettingsFile() + QLatin1Char('.'));
  EXPECT_TRUE(form.isVisible());
}

TEST_F(WindowSettingsTest, EscapeOnAnyPanelRunsTheExitRoutine) {
  WriteSettings("[Preferences]\r\nFormPosition=Save\r\n");
  for (const char* focus : {"ListBox1", "Edit1", "Edit3", "Edit10", "Button_look"}) {
    windows.reset();
    TForm1& form = Start();
    form.show();
    QWidget* target = FindOwn<QWidget>(Form(), focus);
    ASSERT_NE(target, nullptr);
    if (target->parentWidget() == form.Panel_add) form.Panel_add->show();
    form.move(40, 50);
    QApplication::setActiveWindow(&form);
    target->setFocus();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &form,
                    Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible()) << focus;
    EXPECT_TRUE(ReadWholeFile(SettingsFile()).contains("FormLeft=40\r\nFormTop=50")) << focus;
  }
}

}  // namespace
