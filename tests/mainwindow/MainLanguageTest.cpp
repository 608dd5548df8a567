#include <QAction>
#include <QMenu>

#include "platform/core/TextCodec.h"
#include "support/MainWindowFixture.h"

namespace {

struct LanguageCase {
  const char* name;
  QByteArray stored;  // Windows-1252, as in the settings file
  QString label1;
  QString exitButton;
  QString noName;
  QString aboutItem;
  QString popAbout;
  friend void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }
};

class MainLanguageTest : public MainWindowTest,
                         public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(MainLanguageTest, TheChosenLanguageRelabelsTheWindowAndFillsTheMessages) {
  const LanguageCase& c = GetParam();
  WriteSettings("[Preferences]\r\nLanguage=" + c.stored + "\r\n");
  TForm1& form = Start();
  EXPECT_EQ(form.Label1->text(), c.label1);
  EXPECT_EQ(form.Button_end2->text(), c.exitButton);
  EXPECT_EQ(form.Button_end1->text(), c.exitButton);
  EXPECT_EQ(form.MessageTable[MsgNoName], c.noName);
  EXPECT_EQ(form.WindowMenu()->actions().back()->text(), c.aboutItem);
  EXPECT_EQ(Find<QAction>("PopAbout1")->text(), c.popAbout);
  for (int m = 0; m < 12; ++m)
    EXPECT_EQ(form.MonthButtons[m]->text(), locale.shortMonthNames[m]) << "month " << m + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Languages, MainLanguageTest,
    ::testing::Values(LanguageCase{"Portuguese", "Portugu\xEAs", "Nome", "sai&r",
                                   QString::fromUtf8("Não entrou Nome - Corrija por favor."),
                                   "&Acerca...", "&Acerca..."},
                      LanguageCase{"English", "English", "Name", "e&xit",
                                   "No Name entered - Please correct.", "&About...", "&About..."},
                      LanguageCase{"Spanish", "Espa\xF1ol", "Nombre", "&salir",
                                   "No Name entered - Please correct.", "&Acerca...", "&Acerca..."},
                      LanguageCase{"French",
                                   "Fran\xE7"
                                   "ais",
                                   "Nom", "&finir", "Pas de Nom - Veuillez corriger.",
                                   "A &Propos...", "A &propos..."}),
    [](const auto& info) { return std::string(info.param.name); });

class NoFile : public MainWindowTest {};

TEST_F(NoFile, WithoutASettingsFileTheWindowIsEnglish) {
  TForm1& form = Start();
  EXPECT_EQ(form.Label1->text(), QStringLiteral("Name"));
  EXPECT_EQ(form.MessageTable[MsgNoName], QStringLiteral("No Name entered - Please correct."));
  EXPECT_EQ(form.MessageTable[MsgNewFile], QStringLiteral("New data file !"));
}

struct UnknownCase {
  const char* name;
  QByteArray stored;
  friend void PrintTo(const UnknownCase& c, std::ostream* os) { *os << c.name; }
};

class UnknownLanguageTest : public MainWindowTest,
                            public ::testing::WithParamInterface<UnknownCase> {};

TEST_P(UnknownLanguageTest, AValueThatIsNoLanguageKeepsTheDesignTextsAndEmptyMessages) {
  WriteSettings("[Preferences]\r\nLanguage=" + GetParam().stored + "\r\n");
  TForm1& form = Start();
  EXPECT_EQ(form.Label1->text(), QStringLiteral("Nome"));
  EXPECT_EQ(form.Button_end2->text(), QStringLiteral("end"));
  EXPECT_EQ(form.Button_anivers->text(), QStringLiteral("list anivers."));
  for (const QString& message : form.MessageTable) EXPECT_TRUE(message.isEmpty());
  EXPECT_TRUE(form.WindowMenu()->actions().back()->text().isEmpty());
  ASSERT_EQ(boxes.shown.size(), 1u) << "the new-file notice still comes, empty";
  EXPECT_TRUE(boxes.shown[0].text.isEmpty());
  EXPECT_EQ(form.MonthButtons[0]->text(), locale.shortMonthNames[0]);
}

INSTANTIATE_TEST_SUITE_P(Values, UnknownLanguageTest,
                         ::testing::Values(UnknownCase{"LowerCase", "english"},
                                           UnknownCase{"Empty", ""},
                                           UnknownCase{"Unaccented", "Portugues"},
                                           UnknownCase{"Other", "Deutsch"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NoFile, TheNewFileNoticeComesInTheLanguageJustApplied) {
  WriteSettings(
      "[Preferences]\r\nLanguage=Fran\xE7"
      "ais\r\n");
  Start();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, QString::fromUtf8("Nouvelle base de données !"));
}

TEST_F(NoFile, SpanishShowsItsTwoLineBirthdayTitle) {
  WriteSettings("[Preferences]\r\nLanguage=Espa\xF1ol\r\n");
  TForm1& form = Start();
  EXPECT_EQ(form.Label8->text(), QString::fromUtf8("Cumple\n   años"));
  EXPECT_EQ(form.MessageTable[MsgDateFormat],
            QString::fromUtf8("Formato de data : dia - mês - ano"));
}

TEST_F(NoFile, MonthButtonsShowTheLocaleNamesInEveryLanguage) {
  locale.shortMonthNames = {"Jan", "Fev", "Mar", "Abr", "Mai", "Jun",
                            "Jul", "Ago", "Set", "Out", "Nov", "Dez"};
  WriteSettings(
      "[Preferences]\r\nLanguage=Fran\xE7"
      "ais\r\n");
  TForm1& form = Start();
  EXPECT_EQ(form.MonthButtons[1]->text(), QStringLiteral("Fev"));
  EXPECT_EQ(form.MonthButtons[11]->text(), QStringLiteral("Dez"));
}

TEST_F(NoFile, ALanguageChangeShowsAtTheNextApplyButTheAboutItemKeepsItsText) {
  TForm1& form = Start();
  WriteSettings(
      "[Preferences]\r\nLanguage=Fran\xE7"
      "ais\r\n");
  form.Main_Language();
  EXPECT_EQ(Find<QAction>("PopAbout1")->text(), QStringLiteral("A &propos..."));
  EXPECT_EQ(form.WindowMenu()->actions().back()->text(), QStringLiteral("&About..."));
  WriteSettings("[Preferences]\r\nLanguage=nothing\r\n");
  form.Main_Language();
  EXPECT_EQ(form.Label1->text(), QStringLiteral("Nom")) << "no match keeps what was applied";
}

}  // namespace
