#pragma once

#include <QString>
#include <array>
#include <optional>
#include <span>
#include <string_view>

enum class Language { Portuguese = 0, English = 1, Spanish = 2, French = 3 };
inline constexpr int kLanguageCount = 4;

// The stored setting selects a language only when it is exactly one of
// "Português", "English", "Español", "Français" (case and accents count).
std::optional<Language> LanguageFromSetting(const QString& value);
QString LanguageName(Language language);

enum MessageSlot {
  MsgAbout = 0,
  MsgNewFile,
  MsgDeleteRecord,
  MsgNoName,
  MsgBadDate,
  MsgErase1,
  MsgErase2,
  MsgEraseSure1,
  MsgEraseSure2,
  MsgNoPhone,
  MsgNotFound,
  MsgDateFormat,
  kMessageCount
};
using MessageTexts = std::array<QString, kMessageCount>;

MessageTexts MessagesFor(Language language);

// One row per component of the main window: its object name, the text it is
// designed with, and its text in each language (indexed by Language).
struct CaptionRow {
  const char* component;
  const char* design;
  std::array<const char*, kLanguageCount> text;
};

std::span<const CaptionRow> MainWindowCaptions();

// The preferences dialog's table, one row per component as above; the row
// "Form4" is the dialog's own window caption.
std::span<const CaptionRow> PreferencesCaptions();
// The main window's import and export menu items.
std::span<const CaptionRow> ExchangeCaptions();
// The synchronisation's texts: the main window's two menu items, the sync
// settings dialog (the row "FormSync" is its window caption), the progress
// dialog and the messages of a sync run from the window. In "SyncSending" %1
// and %2 are the writes made and to make; in "SyncFound" %1 is the address
// book's URL; in "SyncNoKeyring" %1 is the keyring's reason; in "SyncAskPassword"
// %1 is the user and %2 the server.
std::span<const CaptionRow> SyncCaptions();
// The editor's questions before typing is thrown away or changed, one row per
// question under the name the window asks it by; the design text is the
// English one. In "AskUnstorable" %1 stands for the characters named.
std::span<const CaptionRow> EditorQuestions();
// The import and export report window: its titles, its OK button and its
// summary lines, whose %1, %2 ... are filled in as the rows say.
std::span<const CaptionRow> ReportCaptions();

// The names screen readers speak for the controls whose caption does not say
// what they are (or that have none), by the component's object name; and the
// rows "BirthdayDay", "BirthdayMonth", "BirthdayYear" for the birthday's
// fields, "BirthdayList" and "FoundList" for what the result list holds. The
// design text is the English one.
std::span<const CaptionRow> SpokenNames();

// The row of one component of a table by its object name, or nullptr when it
// has none.
const CaptionRow* FindCaption(std::span<const CaptionRow> rows, std::string_view component);
const CaptionRow* FindMainWindowCaption(std::string_view component);

inline QString CaptionText(const CaptionRow& row, Language language) {
  return QString::fromUtf8(row.text[static_cast<int>(language)]);
}
inline QString DesignText(const CaptionRow& row) { return QString::fromUtf8(row.design); }
