#include <gtest/gtest.h>

#include <QSet>
#include <QString>

#include "CaptionChecks.h"

using namespace Qt::StringLiterals;

namespace {

QString Caption(const char* component, Language language) {
  const CaptionRow* row = FindCaption(PreferencesCaptions(), component);
  if (row == nullptr) {
    ADD_FAILURE() << "no caption row for " << component;
    return {};
  }
  return CaptionText(*row, language);
}

QString Design(const char* component) {
  const CaptionRow* row = FindCaption(PreferencesCaptions(), component);
  return row ? DesignText(*row) : QString();
}

std::string Trace(Language language, const char* what) {
  return LanguageName(language).toStdString() + " " + what;
}

TEST(PreferencesLanguages, EveryLanguageHasACaptionForEachOfTheNineComponents) {
  QSet<QString> seen;
  for (const CaptionRow& row : PreferencesCaptions()) {
    SCOPED_TRACE(row.component);
    EXPECT_FALSE(seen.contains(QString::fromUtf8(row.component))) << "component listed twice";
    seen.insert(QString::fromUtf8(row.component));
    EXPECT_FALSE(DesignText(row).isEmpty());
    for (Language language : kAllLanguages)
      EXPECT_FALSE(CaptionText(row, language).isEmpty()) << LanguageName(language).toStdString();
  }
  const QSet<QString> expected = {u"Form4"_s,     u"Button1"_s,   u"Button2"_s,
                                  u"CheckBox1"_s, u"CheckBox2"_s, u"CheckBox3"_s,
                                  u"CheckBox4"_s, u"Label1"_s,    u"Label3"_s};
  EXPECT_EQ(seen, expected);
}

// The runs of blanks are part of the texts: they are spelled out here.
TEST(PreferencesLanguages, CaptionsReadAsTranslatedBlankForBlank) {
  struct Case {
    const char* component;
    Language language;
    QString text;
  };
  const Case cases[] = {
      {"Form4", Language::French, u" Pr\u00E9f\u00E9rences"_s},
      {"Button1", Language::French, u"acepter"_s},
      {"Button2", Language::French, u"annuler"_s},
      {"Label3", Language::French, u"Impulse"_s + QString(5, u' ') + u"Tonal"_s},
      {"CheckBox2", Language::French, u"Afficher en premier"_s},
      {"Form4", Language::Portuguese, u" Preferencias"_s},
      {"Button1", Language::Portuguese, u"ok"_s},
      {"Button2", Language::Portuguese, u"cancel"_s},
      {"CheckBox1", Language::Portuguese, u"Guardar Posi\u00E7\u00E3o"_s},
      {"CheckBox3", Language::Portuguese, u"Minim. p\u00AA Tray"_s},
      {"CheckBox4", Language::Portuguese, u"Alerta anivers\u00E1rios m\u00EAs"_s},
      {"Label3", Language::Portuguese, u"Pulse"_s + QString(8, u' ') + u"Tone"_s},
      {"Form4", Language::Spanish, u" Preferencias"_s},
      {"Button1", Language::Spanish, u"aceptar"_s},
      {"CheckBox1", Language::Spanish, u"Guardar Posici\u00F3n"_s},
      {"CheckBox3", Language::Spanish, u"Minim. \u00E0 Tray"_s},
      {"CheckBox4", Language::Spanish, u"Alerta cumplea\u00F1os m\u00EAs"_s},
      {"Label1", Language::Spanish, u"Marcar telefono [modem]"_s},
      {"Label3", Language::Spanish, u"Pulso"_s + QString(9, u' ') + u"Tono"_s},
      {"Form4", Language::English, u" Preferences"_s},
      {"CheckBox1", Language::English, u"Save  Position"_s},
      {"CheckBox2", Language::English, u"Stay  on  Top"_s},
      {"CheckBox3", Language::English, u"Minim. to Tray"_s},
      {"CheckBox4", Language::English, u"Alert month birthdays"_s},
      {"Label3", Language::English, u"Pulse"_s + QString(8, u' ') + u"Tone"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Trace(c.language, c.component));
    EXPECT_EQ(Caption(c.component, c.language), c.text);
  }
}

TEST(PreferencesLanguages, TheDesignTextsAreTheDialogsOwn) {
  EXPECT_EQ(Design("Form4"), u" Preferences"_s);
  EXPECT_EQ(Design("CheckBox1"), u"Save  Position"_s);
  EXPECT_EQ(Design("CheckBox2"), u"Stay  on  Top"_s);
  EXPECT_EQ(Design("CheckBox3"), u"Min. to Tray"_s);
  EXPECT_EQ(Design("CheckBox4"), u"Alert monthly birthdays"_s);
  EXPECT_EQ(Design("Label1"), u"Dial out method [modem]"_s);
  EXPECT_EQ(Design("Label3"), u"Pulse"_s + QString(8, u' ') + u"Tone"_s);
}

// So an English dialog never shows the design wording of these two.
TEST(PreferencesLanguages, EnglishDiffersFromTheDesignOnlyInTheTrayAndBirthdayBoxes) {
  for (const CaptionRow& row : PreferencesCaptions()) {
    const std::string_view component = row.component;
    const bool differs = component == "CheckBox3" || component == "CheckBox4";
    EXPECT_EQ(CaptionText(row, Language::English) != DesignText(row), differs) << component;
  }
}

TEST(PreferencesLanguages, EveryWindowCaptionBeginsWithOneBlankAndNoOtherTextDoes) {
  for (const CaptionRow& row : PreferencesCaptions()) {
    const bool window = std::string_view(row.component) == "Form4";
    for (Language language : kAllLanguages) {
      const QString text = CaptionText(row, language);
      EXPECT_EQ(text.startsWith(u' '), window) << Trace(language, row.component);
      EXPECT_FALSE(text.startsWith(u"  "_s)) << Trace(language, row.component);
      EXPECT_FALSE(text.endsWith(u' ')) << Trace(language, row.component);
    }
  }
}

TEST(PreferencesLanguages, TheTablesAreKeptApart) {
  EXPECT_EQ(FindCaption(PreferencesCaptions(), "Button_options"), nullptr);
  EXPECT_EQ(FindMainWindowCaption("Button1"), nullptr);
  EXPECT_EQ(FindCaption(PreferencesCaptions(), "label3"), nullptr);
}

}  // namespace
