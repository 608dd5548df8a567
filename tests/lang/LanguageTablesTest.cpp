#include <gtest/gtest.h>

#include <QSet>
#include <QString>
#include <optional>

#include "lang/LanguageTables.h"

using namespace Qt::StringLiterals;

namespace {

constexpr Language kAllLanguages[] = {Language::Portuguese, Language::English, Language::Spanish,
                                      Language::French};

// The components the main window names its widgets and menu items after.
const char* const kCaptionedComponents[] = {
    "Label1",        "Label2",      "Label3",         "Label4",         "Label5",
    "Label6",        "Label7",      "Label8",         "Button_look",    "Button_delete",
    "Button_addrec", "Button_find", "Button_inputok", "Button_listok",  "Button_print",
    "Button_end1",   "Button_end2", "IeButtn_about",  "Button_options", "Button_anivers",
    "Button_search", "PopOptions1", "PopSearch1",     "PopAbout1",      "PopExit1",
    "PopCut3",       "PopCopy3",    "PopPaste3",      "PopDelete3",     "PopSelectAll3",
};

QString Caption(const char* component, Language language) {
  const CaptionRow* row = FindMainWindowCaption(component);
  if (row == nullptr) {
    ADD_FAILURE() << "no caption row for " << component;
    return {};
  }
  return CaptionText(*row, language);
}

QString Message(Language language, MessageSlot slot) { return MessagesFor(language)[slot]; }

std::string Trace(Language language, const char* what) {
  return LanguageName(language).toStdString() + " " + what;
}

TEST(MainWindowLanguages, EveryLanguageHasEveryCaptionAndMessage) {
  QSet<QString> seen;
  for (const CaptionRow& row : MainWindowCaptions()) {
    SCOPED_TRACE(row.component);
    EXPECT_FALSE(seen.contains(QString::fromUtf8(row.component))) << "component listed twice";
    seen.insert(QString::fromUtf8(row.component));
    EXPECT_FALSE(DesignText(row).isEmpty());
    for (Language language : kAllLanguages) {
      EXPECT_FALSE(CaptionText(row, language).isEmpty()) << LanguageName(language).toStdString();
    }
  }
  QSet<QString> expected;
  for (const char* component : kCaptionedComponents) expected.insert(QString::fromUtf8(component));
  EXPECT_EQ(seen, expected);

  for (Language language : kAllLanguages) {
    const MessageTexts messages = MessagesFor(language);
    for (int slot = 0; slot < kMessageCount; ++slot) {
      EXPECT_FALSE(messages[slot].isEmpty())
          << LanguageName(language).toStdString() << " slot " << slot;
    }
  }
}

TEST(LanguageSetting, OnlyTheFourExactNamesSelectALanguage) {
  struct Case {
    QString value;
    std::optional<Language> language;
  };
  const Case cases[] = {
      {u"Portugu\u00EAs"_s, Language::Portuguese},
      {u"English"_s, Language::English},
      {u"Espa\u00F1ol"_s, Language::Spanish},
      {u"Fran\u00E7ais"_s, Language::French},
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
  for (Language language : kAllLanguages) {
    const QString name = LanguageName(language);
    EXPECT_EQ(name, names[static_cast<int>(language)]);
    EXPECT_EQ(LanguageFromSetting(name), language) << name.toStdString();
  }
}

TEST(MainWindowLanguages, CaptionsReadAsTranslated) {
  struct Case {
    const char* component;
    Language language;
    QString text;
  };
  const Case cases[] = {
      {"Button_options", Language::Portuguese, u"op\u00E7\u00F5es"_s},
      {"PopOptions1", Language::Portuguese, u"&Op\u00E7\u00F5es"_s},
      {"Button_end1", Language::Portuguese, u"sai&r"_s},
      {"Button_end2", Language::English, u"e&xit"_s},
      {"PopExit1", Language::English, u"E&xit"_s},
      {"Label3", Language::English, u"Addres."_s},
      {"Label6", Language::Spanish, u"Tel\u00E9f."_s},
      {"Button_anivers", Language::Spanish, u"cumplea\u00F1os"_s},
      {"Label5", Language::Spanish, u"F. Nac."_s},
      {"Button_find", Language::Spanish, u"localizar"_s},
      {"Label6", Language::French, u"Phone"_s},
      {"Button_anivers", Language::French, u"list d'annivers."_s},
      {"Button_find", Language::French, u"lister touts"_s},
      {"PopAbout1", Language::French, u"A &propos..."_s},
      {"PopCut3", Language::French, u"C&ut"_s},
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
  EXPECT_EQ(Caption("Label8", Language::Spanish), u"Cumple\r   a\u00F1os"_s);

  for (const CaptionRow& row : MainWindowCaptions()) {
    EXPECT_FALSE(DesignText(row).contains(QChar(u'\r'))) << row.component;
    for (Language language : kAllLanguages) {
      const QString text = CaptionText(row, language);
      EXPECT_FALSE(text.contains(QChar(u'\n'))) << Trace(language, row.component);
      const bool twoLines =
          language == Language::Spanish && std::string_view(row.component) == "Label8";
      EXPECT_EQ(text.contains(QChar(u'\r')), twoLines) << Trace(language, row.component);
    }
  }
  for (Language language : kAllLanguages) {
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
    for (Language language : kAllLanguages) {
      for (const QString& line : CaptionText(row, language).split(QChar(u'\r'))) {
        EXPECT_FALSE(line.endsWith(QChar(u' '))) << Trace(language, row.component);
      }
      EXPECT_FALSE(CaptionText(row, language).startsWith(QChar(u' ')))
          << Trace(language, row.component);
    }
  }
  for (Language language : kAllLanguages) {
    const MessageTexts messages = MessagesFor(language);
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
    Language language;
    MessageSlot slot;
    QString text;
  };
  const Case cases[] = {
      {Language::English, MsgDeleteRecord, u"About to delete record !!  Continue?"_s},
      {Language::Portuguese, MsgDeleteRecord, u"Vai eliminar record !!  Continuar?"_s},
      {Language::English, MsgNoName, u"No Name entered - Please correct."_s},
      {Language::Portuguese, MsgNoName, u"N\u00E3o entrou Nome - Corrija por favor."_s},
      {Language::English, MsgBadDate, u" is not a valid Date ..!  Please correct."_s},
      {Language::Portuguese, MsgBadDate,
       u" n\u00E3o \u00E9 uma Data v\u00E1lida ..!  Corrija por favor."_s},
      {Language::French, MsgBadDate, u" n'est pas une Date valide ..!  Veuillez corriger."_s},
      {Language::Portuguese, MsgDateFormat, u"Formato de data : dia - m\u00EAs - ano"_s},
      {Language::French, MsgDateFormat, u"Date format: jour - mois - ann\u00E9e"_s},
      {Language::French, MsgNewFile, u"Nouvelle base de donn\u00E9es !"_s},
      {Language::French, MsgErase1, u"Supprimer la base de donn\u00E9e compl\u00E8tement"_s},
      {Language::French, MsgEraseSure1, u"Etes-vous certain de vouloir compl\u00E8tement"_s},
      {Language::Portuguese, MsgNoPhone, u"Sem n\u00FAmero de telefone ..!  Corrija por favor."_s},
      {Language::French, MsgNoPhone,
       u"Pas de num\u00E9ro de t\u00E9l\u00E9phone...! Veuillez compl\u00E9ter."_s},
      {Language::French, MsgNotFound, u"Aucune entr\u00E9e trouv\u00E9e."_s},
      {Language::English, MsgNewFile, u"New data file !"_s},
      {Language::English, MsgErase2, u"and Exit ?"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Trace(c.language, "message") + " slot " + std::to_string(c.slot));
    EXPECT_EQ(Message(c.language, c.slot), c.text);
  }
}

TEST(MainWindowLanguages, SpanishMessagesAreEnglishWithPortugueseAboutAndDateFormat) {
  const MessageTexts spanish = MessagesFor(Language::Spanish);
  const MessageTexts english = MessagesFor(Language::English);
  const MessageTexts portuguese = MessagesFor(Language::Portuguese);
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
    Language language;
    Language borrowedFrom;
  };
  const Case cases[] = {
      {"Label7", Language::Spanish, Language::Portuguese},
      {"Button_print", Language::Spanish, Language::Portuguese},
      {"IeButtn_about", Language::Spanish, Language::Portuguese},
      {"PopAbout1", Language::Spanish, Language::Portuguese},
      {"PopCut3", Language::Spanish, Language::Portuguese},
      {"PopCopy3", Language::Spanish, Language::Portuguese},
      {"PopPaste3", Language::Spanish, Language::Portuguese},
      {"PopDelete3", Language::Spanish, Language::Portuguese},
      {"PopSelectAll3", Language::Spanish, Language::Portuguese},
      {"Label6", Language::French, Language::English},
      {"Label7", Language::French, Language::English},
      {"Button_options", Language::French, Language::English},
      {"PopOptions1", Language::French, Language::English},
      {"PopCut3", Language::French, Language::English},
      {"PopCopy3", Language::French, Language::English},
      {"PopPaste3", Language::French, Language::English},
      {"PopDelete3", Language::French, Language::English},
      {"PopSelectAll3", Language::French, Language::English},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Trace(c.language, c.component));
    EXPECT_EQ(Caption(c.component, c.language), Caption(c.component, c.borrowedFrom));
  }
  EXPECT_EQ(Caption("Button_addrec", Language::French), u"ajout enreg."_s);
  EXPECT_EQ(Caption("Button_inputok", Language::French), u"ajout enreg."_s);
}

// The system menu's About item comes from the message table, the panels' menu
// item from the caption table; only French spells them differently.
TEST(MainWindowLanguages, SystemMenuAboutMatchesThePanelMenuExceptInFrench) {
  struct Case {
    Language language;
    QString systemMenu;
    QString panelMenu;
  };
  const Case cases[] = {
      {Language::Portuguese, u"&Acerca..."_s, u"&Acerca..."_s},
      {Language::English, u"&About..."_s, u"&About..."_s},
      {Language::Spanish, u"&Acerca..."_s, u"&Acerca..."_s},
      {Language::French, u"A &Propos..."_s, u"A &propos..."_s},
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

// A name a reader speaks is a word of the language, never left to the
// English, and says its control apart from the others of its window.
TEST(SpokenNames, EveryLanguageHasItsOwnNameForEveryRowOnce) {
  QSet<QString> rows;
  for (const CaptionRow& row : SpokenNames()) {
    SCOPED_TRACE(row.component);
    EXPECT_FALSE(rows.contains(QString::fromUtf8(row.component))) << "row listed twice";
    rows.insert(QString::fromUtf8(row.component));
    EXPECT_EQ(DesignText(row), CaptionText(row, Language::English));
    for (Language language : kAllLanguages)
      EXPECT_FALSE(CaptionText(row, language).trimmed().isEmpty()) << Trace(language, "");
  }
  for (Language language : kAllLanguages) {
    QSet<QString> names;
    for (const CaptionRow& row : SpokenNames()) names.insert(CaptionText(row, language));
    EXPECT_EQ(names.size(), std::ssize(SpokenNames())) << Trace(language, "names");
  }
}
