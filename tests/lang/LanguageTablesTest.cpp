#include <gtest/gtest.h>

#include <QSet>
#include <QString>
#include <optional>

#include "lang/LanguageTables.h"

using namespace Qt::StringLiterals;

namespace {

constexpr TLanguage kAllLanguages[] = {TLanguage::Portuguese, TLanguage::English,
                                       TLanguage::Spanish, TLanguage::French};

// The components the main window names its widgets and menu items after.
const char* const kCaptionedComponents[] = {
    "Label1",        "Label2",      "Label3",         "Label4",         "Label5",
    "Label6",        "Label7",      "Label8",         "Button_look",    "Button_delete",
    "Button_addrec", "Button_find", "Button_inputok", "Button_listok",  "Button_print",
    "Button_end1",   "Button_end2", "IeButtn_about",  "Button_options", "Button_anivers",
    "Button_search", "PopOptions1", "PopSearch1",     "PopAbout1",      "PopExit1",
    "PopCut3",       "PopCopy3",    "PopPaste3",      "PopDelete3",     "PopSelectAll3",
};

QString Caption(const char* component, TLanguage language) {
  const CaptionRow* row = FindMainWindowCaption(component);
  if (row == nullptr) {
    ADD_FAILURE() << "no caption row for " << component;
    return {};
  }
  return CaptionText(*row, language);
}

QString Message(TLanguage language, TMessageSlot slot) { return MessagesFor(language)[slot]; }

std::string Trace(TLanguage language, const char* what) {
  return LanguageName(language).toStdString() + " " + what;
}

TEST(MainWindowLanguages, EveryLanguageHasEveryCaptionAndMessage) {
  QSet<QString> seen;
  for (const CaptionRow& row : MainWindowCaptions()) {
    SCOPED_TRACE(row.component);
    EXPECT_FALSE(seen.contains(QString::fromUtf8(row.component))) << "component listed twice";
    seen.insert(QString::fromUtf8(row.component));
    EXPECT_FALSE(DesignText(row).isEmpty());
    for (TLanguage language : kAllLanguages) {
      EXPECT_FALSE(CaptionText(row, language).isEmpty()) << LanguageName(language).toStdString();
    }
  }
  QSet<QString> expected;
  for (const char* component : kCaptionedComponents) expected.insert(QString::fromUtf8(component));
  EXPECT_EQ(seen, expected);

  for (TLanguage language : kAllLanguages) {
    const TMessageTable messages = MessagesFor(language);
    for (int slot = 0; slot < kMessageCount; ++slot) {
      EXPECT_FALSE(messages[slot].isEmpty())
          << LanguageName(language).toStdString() << " slot " << slot;
    }
  }
}

TEST(LanguageSetting, OnlyTheFourExactNamesSelectALanguage) {
  struct Case {
    QString value;
    std::optional<TLanguage> language;
  };
  const Case cases[] = {
      {u"Portugu\u00EAs"_s, TLanguage::Portuguese},
      {u"English"_s, TLanguage::English},
      {u"Espa\u00F1ol"_s, TLanguage::Spanish},
      {u"Fran\u00E7ais"_s, TLanguage::French},
      {u"english"_s, std::nullopt},
      {u"ENGLISH"_s, std::nullopt},
      {u"English "_s, std::nullopt},
      {u" English"_s, std::nullopt},
      {u"Portugues"_s, std::nullopt},
      {u"Espanol"_s, std::nullopt},
      {u"Francais"_s, std::nullopt},
      {u"Deutsch"_s, std::nullopt},
      {QString(), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.toStdString());
    EXPECT_EQ(LanguageFromSetting(c.value), c.language);
  }
}

TEST(LanguageSetting, EachLanguageIsSelectedByItsOwnName) {
  const QString names[] = {u"Portugu\u00EAs"_s, u"English"_s, u"Espa\u00F1ol"_s,
                           u"Fran\u00E7ais"_s};
  for (TLanguage language : kAllLanguages) {
    const QString name = LanguageName(language);
    EXPECT_EQ(name, names[static_cast<int>(language)]);
    EXPECT_EQ(LanguageFromSetting(name), language) << name.toStdString();
  }
}

TEST(MainWindowLanguages, CaptionsReadAsTranslated) {
  struct Case {
    const char* component;
    TLanguage language;
    QString text;
  };
  const Case cases[] = {
      {"Button_options", TLanguage::Portuguese, u"op\u00E7\u00F5es"_s},
      {"PopOptions1", TLanguage::Portuguese, u"&Op\u00E7\u00F5es"_s},
      {"Button_end1", TLanguage::Portuguese, u"sai&r"_s},
      {"Button_end2", TLanguage::English, u"e&xit"_s},
      {"PopExit1", TLanguage::English, u"E&xit"_s},
      {"Label3", TLanguage::English, u"Addres."_s},
      {"Label6", TLanguage::Spanish, u"Tel\u00E9f."_s},
      {"Button_anivers", TLanguage::Spanish, u"cumplea\u00F1os"_s},
      {"Label5", TLanguage::Spanish, u"F. Nac."_s},
      {"Button_find", TLanguage::Spanish, u"localizar"_s},
      {"Label6", TLanguage::French, u"Phone"_s},
      {"Button_anivers", TLanguage::French, u"list d'annivers."_s},
      {"Button_find", TLanguage::French, u"lister touts"_s},
      {"PopAbout1", TLanguage::French, u"A &propos..."_s},
      {"PopCut3", TLanguage::French, u"C&ut"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Trace(c.language, c.component));
    EXPECT_EQ(Caption(c.component, c.language), c.text);
  }
}

TEST(MainWindowLanguages, ComponentsStartWithTheirDesignTexts) {
  struct Case {
    const char* component;
    QString design;
  };
  const Case cases[] = {
      {"Label6", u"Telf."_s},
      {"Label8", u"Aniv."_s},
      {"Button_look", u"show detail"_s},
      {"Button_end1", u"end"_s},
      {"Button_end2", u"end"_s},
      {"IeButtn_about", u"about.."_s},
      {"Button_anivers", u"list anivers."_s},
      {"PopCut3", u"Cor&tar"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    const CaptionRow* row = FindMainWindowCaption(c.component);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(DesignText(*row), c.design);
  }
}

TEST(MainWindowLanguages, SpanishBirthdayTitleIsTheOnlyTextOnTwoLines) {
  EXPECT_EQ(Caption("Label8", TLanguage::Spanish), u"Cumple\r   a\u00F1os"_s);

  for (const CaptionRow& row : MainWindowCaptions()) {
    EXPECT_FALSE(DesignText(row).contains(QChar(u'\r'))) << row.component;
    for (TLanguage language : kAllLanguages) {
      const QString text = CaptionText(row, language);
      EXPECT_FALSE(text.contains(QChar(u'\n'))) << Trace(language, row.component);
      const bool twoLines =
          language == TLanguage::Spanish && std::string_view(row.component) == "Label8";
      EXPECT_EQ(text.contains(QChar(u'\r')), twoLines) << Trace(language, row.component);
    }
  }
  for (TLanguage language : kAllLanguages) {
    for (const QString& message : MessagesFor(language)) {
      EXPECT_FALSE(message.contains(QChar(u'\r')) || message.contains(QChar(u'\n')))
          << Trace(language, message.toStdString().c_str());
    }
  }
}

// Leftover blanks at either end would show in the buttons and boxes; the one
// wanted leading blank is on the bad-date message, which follows the date text.
TEST(MainWindowLanguages, NoTextHasStrayBlanksAtItsEnds) {
  for (const CaptionRow& row : MainWindowCaptions()) {
    for (TLanguage language : kAllLanguages) {
      for (const QString& line : CaptionText(row, language).split(QChar(u'\r'))) {
        EXPECT_FALSE(line.endsWith(QChar(u' '))) << Trace(language, row.component);
      }
      EXPECT_FALSE(CaptionText(row, language).startsWith(QChar(u' ')))
          << Trace(language, row.component);
    }
  }
  for (TLanguage language : kAllLanguages) {
    const TMessageTable messages = MessagesFor(language);
    for (int slot = 0; slot < kMessageCount; ++slot) {
      SCOPED_TRACE(Trace(language, "message") + " slot " + std::to_string(slot));
      EXPECT_FALSE(messages[slot].endsWith(QChar(u' ')));
      EXPECT_EQ(messages[slot].startsWith(QChar(u' ')), slot == MsgBadDate);
      EXPECT_FALSE(messages[slot].startsWith(QStringLiteral("  ")));
    }
  }
}

TEST(MainWindowLanguages, MessagesReadAsTranslated) {
  struct Case {
    TLanguage language;
    TMessageSlot slot;
    QString text;
  };
  const Case cases[] = {
      {TLanguage::English, MsgDeleteRecord, u"About to delete record !!  Continue?"_s},
      {TLanguage::Portuguese, MsgDeleteRecord, u"Vai eliminar record !!  Continuar?"_s},
      {TLanguage::English, MsgNoName, u"No Name entered - Please correct."_s},
      {TLanguage::Portuguese, MsgNoName, u"N\u00E3o entrou Nome - Corrija por favor."_s},
      {TLanguage::English, MsgBadDate, u" is not a valid Date ..!  Please correct."_s},
      {TLanguage::Portuguese, MsgBadDate,
       u" n\u00E3o \u00E9 uma Data v\u00E1lida ..!  Corrija por favor."_s},
      {TLanguage::French, MsgBadDate, u" n'est pas une Date valide ..!  Veuillez corriger."_s},
      {TLanguage::Portuguese, MsgDateFormat, u"Formato de data : dia - m\u00EAs - ano"_s},
      {TLanguage::French, MsgDateFormat, u"Date format: jour - mois - ann\u00E9e"_s},
      {TLanguage::French, MsgNewFile, u"Nouvelle base de donn\u00E9es !"_s},
      {TLanguage::French, MsgErase1, u"Supprimer la base de donn\u00E9e compl\u00E8tement"_s},
      {TLanguage::French, MsgEraseSure1, u"Etes-vous certain de vouloir compl\u00E8tement"_s},
      {TLanguage::Portuguese, MsgNoPhone, u"Sem n\u00FAmero de telefone ..!  Corrija por favor."_s},
      {TLanguage::French, MsgNoPhone,
       u"Pas de num\u00E9ro de t\u00E9l\u00E9phone...! Veuillez compl\u00E9ter."_s},
      {TLanguage::French, MsgNotFound, u"Aucune entr\u00E9e trouv\u00E9e."_s},
      {TLanguage::English, MsgNewFile, u"New data file !"_s},
      {TLanguage::English, MsgErase2, u"and Exit ?"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Trace(c.language, "message") + " slot " + std::to_string(c.slot));
    EXPECT_EQ(Message(c.language, c.slot), c.text);
  }
}

TEST(MainWindowLanguages, SpanishMessagesAreEnglishWithPortugueseAboutAndDateFormat) {
  const TMessageTable spanish = MessagesFor(TLanguage::Spanish);
  const TMessageTable english = MessagesFor(TLanguage::English);
  const TMessageTable portuguese = MessagesFor(TLanguage::Portuguese);
  for (int slot = 0; slot < kMessageCount; ++slot) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    const bool portugueseSlot = slot == MsgAbout || slot == MsgDateFormat;
    EXPECT_EQ(spanish[slot], portugueseSlot ? portuguese[slot] : english[slot]);
  }
  // A bad birthday in Spanish reads on in English and ends in Portuguese.
  EXPECT_EQ(spanish[MsgBadDate] + QChar(u'\r') + spanish[MsgDateFormat],
            u" is not a valid Date ..!  Please correct.\r"
            u"Formato de data : dia - m\u00EAs - ano"_s);
}

TEST(MainWindowLanguages, SpanishAndFrenchBorrowWhereTheyHaveNoWordOfTheirOwn) {
  struct Case {
    const char* component;
    TLanguage language;
    TLanguage borrowedFrom;
  };
  const Case cases[] = {
      {"Label7", TLanguage::Spanish, TLanguage::Portuguese},
      {"Button_print", TLanguage::Spanish, TLanguage::Portuguese},
      {"IeButtn_about", TLanguage::Spanish, TLanguage::Portuguese},
      {"PopAbout1", TLanguage::Spanish, TLanguage::Portuguese},
      {"PopCut3", TLanguage::Spanish, TLanguage::Portuguese},
      {"PopCopy3", TLanguage::Spanish, TLanguage::Portuguese},
      {"PopPaste3", TLanguage::Spanish, TLanguage::Portuguese},
      {"PopDelete3", TLanguage::Spanish, TLanguage::Portuguese},
      {"PopSelectAll3", TLanguage::Spanish, TLanguage::Portuguese},
      {"Label6", TLanguage::French, TLanguage::English},
      {"Label7", TLanguage::French, TLanguage::English},
      {"Button_options", TLanguage::French, TLanguage::English},
      {"PopOptions1", TLanguage::French, TLanguage::English},
      {"PopCut3", TLanguage::French, TLanguage::English},
      {"PopCopy3", TLanguage::French, TLanguage::English},
      {"PopPaste3", TLanguage::French, TLanguage::English},
      {"PopDelete3", TLanguage::French, TLanguage::English},
      {"PopSelectAll3", TLanguage::French, TLanguage::English},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Trace(c.language, c.component));
    EXPECT_EQ(Caption(c.component, c.language), Caption(c.component, c.borrowedFrom));
  }
  EXPECT_EQ(Caption("Button_addrec", TLanguage::French), u"ajout enreg."_s);
  EXPECT_EQ(Caption("Button_inputok", TLanguage::French), u"ajout enreg."_s);
}

// The system menu's About item comes from the message table, the panels' menu
// item from the caption table; only French spells them differently.
TEST(MainWindowLanguages, SystemMenuAboutMatchesThePanelMenuExceptInFrench) {
  struct Case {
    TLanguage language;
    QString systemMenu;
    QString panelMenu;
  };
  const Case cases[] = {
      {TLanguage::Portuguese, u"&Acerca..."_s, u"&Acerca..."_s},
      {TLanguage::English, u"&About..."_s, u"&About..."_s},
      {TLanguage::Spanish, u"&Acerca..."_s, u"&Acerca..."_s},
      {TLanguage::French, u"A &Propos..."_s, u"A &propos..."_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(LanguageName(c.language).toStdString());
    EXPECT_EQ(Message(c.language, MsgAbout), c.systemMenu);
    EXPECT_EQ(Caption("PopAbout1", c.language), c.panelMenu);
  }
}

TEST(MainWindowLanguages, AnUnknownComponentHasNoCaptionRow) {
  EXPECT_EQ(FindMainWindowCaption("Button10"), nullptr);
  EXPECT_EQ(FindMainWindowCaption("label1"), nullptr);
  EXPECT_EQ(FindMainWindowCaption(""), nullptr);
}

}  // namespace
