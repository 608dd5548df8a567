#include <QApplication>
#include <QImage>
#include <QTest>

#include "PreferencesFixture.h"
#include "support/Placement.h"

using namespace Qt::StringLiterals;

namespace {

class PlacementTest : public PreferencesTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(PlacementTest, EveryControlStandsAtItsPlace) {
  TForm4& form = Build();
  auto* widget = form.findChild<QWidget*>(QString::fromLatin1(GetParam().name));
  ASSERT_NE(widget, nullptr);
  ASSERT_EQ(widget->parentWidget(), &form);
  ExpectAtItsPlace(*widget, GetParam().geometry);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, PlacementTest,
    ::testing::Values(
        Placement{"Bevel2", {2, 2, 183, 40}}, Placement{"Label1", {30, 5, 117, 13}},
        Placement{"RadioButton1", {8, 21, 15, 17}}, Placement{"RadioButton2", {59, 21, 15, 17}},
        Placement{"ComboBox_Com", {114, 20, 57, 18}}, Placement{"Bevel3", {2, 44, 183, 22}},
        Placement{"CheckBox4", {8, 49, 129, 12}}, Placement{"Bevel1", {2, 68, 111, 52}},
        Placement{"CheckBox1", {8, 73, 98, 12}}, Placement{"CheckBox2", {8, 88, 98, 12}},
        Placement{"CheckBox3", {8, 103, 98, 12}}, Placement{"Button1", {120, 78, 64, 17}},
        Placement{"Button2", {120, 100, 64, 17}}, Placement{"ComboBox_Lang", {2, 123, 107, 20}},
        Placement{"Image1", {110, 125, 75, 17}}),
    PlacementName);

TEST_F(PreferencesTest, TheWindowIsASmallToolWindowSizedToItsControls) {
  TForm4& form = Build();
  EXPECT_EQ(form.size(), QSize(189, 146));
  EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "not resizable";
  EXPECT_EQ(form.windowType(), Qt::Tool);
  EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_EQ(form.windowTitle(), u" Preferences"_s);
  EXPECT_EQ(form.font().pixelSize(), 11);
  EXPECT_TRUE(form.Button1->font().bold());
  EXPECT_TRUE(form.Button2->font().bold());
  EXPECT_FALSE(form.CheckBox1->font().bold());
}

TEST_F(PreferencesTest, ThePortAndLanguageListsAreFlatDropDownListsOfFixedHeight) {
  TForm4& form = Build();
  struct Case {
    TComboBox97* list;
    int itemHeight;
    QStringList items;
  };
  const Case cases[] = {
      {form.ComboBox_Com, 12, {u"COM1"_s, u"COM2"_s, u"COM3"_s, u"COM4"_s, u"COM5"_s, u"COM6"_s}},
      {form.ComboBox_Lang,
       14,
       {u"Portugu\u00EAs"_s, u"English"_s, u"Espa\u00F1ol"_s, u"Fran\u00E7ais"_s}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list->objectName().toStdString());
    EXPECT_TRUE(c.list->Flat());
    EXPECT_FALSE(c.list->isEditable());
    EXPECT_EQ(c.list->ItemHeight(), c.itemHeight);
    QStringList items;
    for (int i = 0; i < c.list->count(); ++i) items << c.list->itemText(i);
    EXPECT_EQ(items, c.items);
  }
}

TEST_F(PreferencesTest, TabGoesThroughTheControlsInTheirOrder) {
  TForm4& form = Build();
  const QWidget* const expected[] = {
      form.Button1,   form.Button2,      form.ComboBox_Lang, form.CheckBox1,    form.CheckBox2,
      form.CheckBox3, form.RadioButton1, form.RadioButton2,  form.ComboBox_Com, form.CheckBox4};
  std::vector<const QWidget*> chain;
  QWidget* w = form.Button1;
  do {
    if (w->focusPolicy() & Qt::TabFocus) chain.push_back(w);
    w = w->nextInFocusChain();
  } while (w != form.Button1);
  EXPECT_EQ(chain, std::vector<const QWidget*>(std::begin(expected), std::end(expected)));

  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  EXPECT_EQ(QApplication::focusWidget(), form.Button1) << "the first in the order has the focus";
}

TEST_F(PreferencesTest, NeitherButtonIsDefaultOrCancel) {
  TForm4& form = Build();
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  for (QPushButton* button : {form.Button1, form.Button2}) EXPECT_FALSE(button->isDefault());

  form.CheckBox1->setFocus();
  QTest::keyClick(form.CheckBox1, Qt::Key_Return);
  QTest::keyClick(form.CheckBox1, Qt::Key_Escape);
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(QFileInfo::exists(SettingsFile()));
}

struct CaptionCase {
  const char* name;
  QByteArray lines;
  QString window, ok, cancel, tray, alert, pulse, tone;
  friend void PrintTo(const CaptionCase& c, std::ostream* os) { *os << c.name; }
};

class CaptionTest : public PreferencesTest, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(CaptionTest, TheDialogSpeaksTheStoredLanguage) {
  WriteSettings("[Preferences]\r\n" + GetParam().lines);
  TForm4& form = Build();
  const CaptionCase& c = GetParam();
  EXPECT_EQ(form.windowTitle(), c.window);
  EXPECT_EQ(form.Button1->text(), c.ok);
  EXPECT_EQ(form.Button2->text(), c.cancel);
  EXPECT_EQ(form.CheckBox3->text(), c.tray);
  EXPECT_EQ(form.CheckBox4->text(), c.alert);
  // The two words of the dial methods' caption, each by its own button.
  EXPECT_EQ(form.RadioButton1->text(), c.pulse);
  EXPECT_EQ(form.RadioButton2->text(), c.tone);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, CaptionTest,
    ::testing::Values(CaptionCase{"French",
                                  "Language=Fran\xe7"
                                  "ais\r\n",
                                  u" Pr\u00E9f\u00E9rences"_s, u"acepter"_s, u"annuler"_s,
                                  u"Minim. barre win"_s, u"Alerte mois annivers."_s, u"Impulse"_s,
                                  u"Tonal"_s},
                      CaptionCase{"Portuguese", "Language=Portugu\xeas\r\n", u" Preferencias"_s,
                                  u"ok"_s, u"cancel"_s, u"Minim. p\u00AA Tray"_s,
                                  u"Alerta anivers\u00E1rios m\u00EAs"_s, u"Pulse"_s, u"Tone"_s},
                      CaptionCase{"Spanish", "Language=Espa\xf1ol\r\n", u" Preferencias"_s,
                                  u"aceptar"_s, u"cancelar"_s, u"Minim. \u00E0 Tray"_s,
                                  u"Alerta cumplea\u00F1os m\u00EAs"_s, u"Pulso"_s, u"Tono"_s},
                      CaptionCase{"EnglishByDefault", "", u" Preferences"_s, u"ok"_s, u"cancel"_s,
                                  u"Minim. to Tray"_s, u"Alert month birthdays"_s, u"Pulse"_s,
                                  u"Tone"_s},
                      CaptionCase{"LowerCaseEnglishKeepsTheDesignTexts", "Language=english\r\n",
                                  u" Preferences"_s, u"ok"_s, u"cancel"_s, u"Min. to Tray"_s,
                                  u"Alert monthly birthdays"_s, u"Pulse"_s, u"Tone"_s},
                      CaptionCase{"UnknownLanguageKeepsTheDesignTexts", "Language=Deutsch\r\n",
                                  u" Preferences"_s, u"ok"_s, u"cancel"_s, u"Min. to Tray"_s,
                                  u"Alert monthly birthdays"_s, u"Pulse"_s, u"Tone"_s}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferencesTest, ChoosingALanguageRelabelsTheDialogOnlyAtItsNextBuilding) {
  TForm4& form = Build();
  form.ComboBox_Lang->SetItemIndex(form.ComboBox_Lang->IndexOfItem(u"Fran\u00E7ais"_s));
  EXPECT_EQ(form.Button2->text(), u"cancel"_s);
  form.Button1->click();
  EXPECT_EQ(form.Button2->text(), u"cancel"_s);
  EXPECT_EQ(Build().Button2->text(), u"annuler"_s);
}

TEST_F(PreferencesTest, TheLogoIsTheNameInBlueOnARedLineOverTransparency) {
  TForm4& form = Build();
  const QImage logo = form.Image1->pixmap().toImage();
  ASSERT_EQ(logo.size(), QSize(75, 16));
  int blue = 0;
  int red = 0;
  for (int y = 0; y < logo.height(); ++y)
    for (int x = 0; x < logo.width(); ++x) {
      const QColor c = logo.pixelColor(x, y);
      if (c.alpha() < 255) continue;
      blue += c.blue() > 2 * c.red() && c.blue() > 100;
      red += c.red() > 2 * c.blue() && c.red() > 150;
    }
  EXPECT_GT(blue, 30) << "letters";
  EXPECT_GT(red, 75) << "a line across";
  EXPECT_EQ(logo.pixelColor(0, 0).alpha(), 0);
  EXPECT_EQ(logo.pixelColor(74, 0).alpha(), 0);
}

}  // namespace
