#pragma once

#include <QPoint>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lang/LanguageTables.h"
#include "mainwindow/ContactBook.h"
#include "mainwindow/DesktopRequest.h"
#include "mainwindow/RecordEditor.h"
#include "platform/ErrorBox.h"
#include "platform/Platform.h"
#include "store/DatePattern.h"
#include "store/TContactFile.h"
#include "store/TContactRecord.h"
#include "widgets/TTabListBox.h"

class QAction;
class QKeyEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class TIeButtn;
class MemoField;
class TTabListBox;
class TForm3;
class TForm4;
class TFormAbout;
class TForm2;
class TTelefon;

// The main window: three stacked panels (the contact list, the record editor,
// the birthday and search results), the book they show (the open data file
// and the list's lines, kept by ContactBook) and the one record in memory.
// Handlers are thin; each enters through the error box wrapper.
class TForm1 : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kClientWidth = 412;
  static constexpr int kClientHeight = 190;
  static constexpr int kAboutCommand = 1025;
  // Where the new-file notice and the erase questions stand on the screen.
  static constexpr QPoint kBoxPlace{170, 280};

  explicit TForm1(Platform& platform, QWidget* parent = nullptr);
  ~TForm1() override;

  // The other windows, created after this one and owned by it as their Qt
  // parent.
  struct Dialogs {
    TForm3* form3 = nullptr;
    // The preferences dialog built last.
    TForm4* form4 = nullptr;
    TFormAbout* about = nullptr;
    TForm2* form2 = nullptr;
    // Builds a fresh preferences dialog, which reads the settings anew, in
    // place of the last one.
    std::function<TForm4*()> rebuildForm4;
  };
  void SetDialogs(Dialogs dialogs) { dialogs_ = std::move(dialogs); }

  // Start-up, and every reload: the steps in their order; a failed step
  // throws, ending the routine there.
  void FormCreate(std::optional<ListBeforeDelete> before = std::nullopt);
  // Loads the list, the first line chosen and its contact shown.
  void FillList(const RecordHook& alert, std::optional<ListBeforeDelete> before);
  // Clears the list and runs the start-up again. After a delete, `removed`
  // names the record that went, so that the rest need not be sorted again.
  void ReloadList(std::optional<int> removed = std::nullopt);
  void Main_Language();
  void SetupSystemMenu();
  int GetPosition(const TTabListBox& list) const;
  void ListBox1Click();
  void ClearFields();
  void Button_end2Click();
  void Button_lookClick();
  void Button_addrecClick();
  void Button_findClick();
  void PopAbout1Click();
  // Every item of the fields' context menu, and the menu's own opening.
  void PopupMenu3Click(QObject* sender);

  // The record editor.
  void ShowCurrentRecord();
  void Edit7Change();
  void Edit8Change();
  void Button_inputokClick();
  void Button_deleteClick();
  void Button6Click();

  // The birthday panel and the search.
  void Button_aniversClick();
  void Button10Click(QPushButton* button);
  void Button_listokClick();
  void ListBox2DblClick();
  void Button_searchClick();

  // The preferences, the dial command and the mail button.
  void Button_optionsClick();
  void Button_dialClick();
  void IeButtn2Click();

  // "print all" and its two choices.
  void Button_printClick();
  void PopPrinter2Click();
  void PopMemory2Click();

  // The book in and out of the formats other programs read.
  void PopImport1Click();
  void PopExport1Click();

  // The book kept in step with a CardDAV address book.
  void PopSync1Click();
  void PopSyncSettings1Click();

  // A file or a link opened from the desktop: the window comes to the front,
  // then shows what an import of the file would add and imports it after OK,
  // or dials the link's number, or says why it cannot. One that comes while
  // a command or a modal window is still open waits until it has ended, in
  // the order they came.
  void OpenFromDesktop(const DesktopRequest& request);

  TContactFile& ContactFile() { return book_->File(); }
  const QString& ProgramDir() const { return programDir_; }
  const DatePattern& BirthdayPattern() const { return datePattern_; }
  QString Title() const;
  QMenu* WindowMenu() const { return windowMenu_; }

  TContactRecord CurrentRecord;
  int CurrentPosition = 0;
  MessageTexts MessageTable;

 signals:
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Runs a handler through the error box; false when it failed.
  template <typename Handler>
  bool Run(Handler&& handler) {
    ++commandsRunning_;
    const bool done = Guarded(platform_.messages, Title(), std::forward<Handler>(handler));
    --commandsRunning_;
    return done;
  }
  // A command runs, or a modal window is open: another one now would open
  // its window over it and work on the book beside it.
  bool Busy() const;
  void HoldFromDesktop(const DesktopRequest& request);
  void OpenHeldFromDesktop();

  void BuildPanelLook();
  void BuildPanelAdd();
  void BuildPanelAnivers();
  void BuildMenus();
  void ShowPanel(QFrame* panel);
  // The names screen readers speak for the controls whose caption does not
  // say what they are, in the language last applied.
  void NameControls();
  void ApplyWindowSettings();
  void ConnectEditor();
  void ConnectBirthdays();
  void ConnectEditMenu();
  void ConnectCommands();
  void ConnectOutput();
  void ConnectExchange();
  void ConnectSync();
  // The sync's password from the keyring, or asked of the user; none when
  // the user cancels.
  std::optional<QString> SyncPassword(const struct SyncSettings& where);
  void ConnectKeys();
  struct ExchangeSettings CurrentExchangeSettings() const;
  // What an import or an export did, in the window's language.
  void ShowReport(const struct ExchangeResult& result);
  // Shows what importing `file` would add and imports it after OK.
  void ImportFromDesktop(const QByteArray& file);
  // Dials `number` through the modem, with the port and method of the
  // settings, after the modem's question.
  void DialNumber(const std::string& number);
  void BringToFront();
  int commandsRunning_ = 0;
  std::vector<DesktopRequest> heldFromDesktop_;
  class QTimer* heldTimer_ = nullptr;
  // The panel's list emptied, its month controls hidden, the month dialog
  // closed: record numbers in the list go stale with every rewrite.
  void LeaveResults();
  void AlertBirthday(const TContactRecord& record);
  // Key handlers: true when the key was used up.
  bool FormKeyDown(QKeyEvent& event);
  void FormKeyUp(QKeyEvent& event);
  bool ListBox1KeyDown(QKeyEvent& event);
  void OpenContextMenu(QWidget& control);
  bool Edit6KeyPress(QKeyEvent& event);
  void SaveRecord();
  // Where the editor stands as a save begins.
  ContactBook::EditorPlace CurrentEditorPlace() const;
  // The editor's fields as a save reads them.
  EditorFields ReadEditor() const;
  // True when the editor's fields are what it was last given, or the user
  // answers that they may go; `question` names the row of the question.
  bool MayDiscardEditor(const char* question);
  // True when every character can be stored, or the user accepts "?" for
  // those that cannot.
  bool MayStoreAsQuestionMarks(const EditorFields& fields);
  // A question's text in the language last applied.
  QString Question(const char* row) const;

  Platform& platform_;
  QString programDir_;
  DatePattern datePattern_;
  // The data file and the contact list's lines, built once ListBox1 is.
  std::unique_ptr<ContactBook> book_;
  bool alertBirthday_ = false;
  // The list is filled as the window is first shown (FormCreate).
  bool fillOnShow_ = false;
  bool systemMenuReady_ = false;
  // The record the editor shows, or -1 when it is empty for a new contact.
  int editorRecord_ = -1;
  // What the editor was last given, to tell the user's changes from it.
  EditorFields loaded_;
  // The language last applied; none keeps the design texts.
  std::optional<Language> language_;

  Dialogs dialogs_;

 public:
  // Components, by the names the rest of the program knows them by.
  QFrame* Panel_look = nullptr;
  QFrame* Panel_add = nullptr;
  QFrame* Panel_anivers = nullptr;

  QLabel* Label1 = nullptr;
  TTabListBox* ListBox1 = nullptr;
  QFrame* Bevel1 = nullptr;
  TIeButtn* IeButtn_about = nullptr;
  QLineEdit* Edit1 = nullptr;
  TIeButtn* Button_search = nullptr;
  QPushButton* Button_anivers = nullptr;
  QPushButton* Button_look = nullptr;
  QPushButton* Button_print = nullptr;
  QPushButton* Button_options = nullptr;
  QPushButton* Button_addrec = nullptr;
  QPushButton* Button_end2 = nullptr;

  QLabel* Label2 = nullptr;
  QLineEdit* Edit3 = nullptr;
  QLabel* Label3 = nullptr;
  QLineEdit* Edit4 = nullptr;
  QLabel* Label4 = nullptr;
  QLineEdit* Edit5 = nullptr;
  QLabel* Label9 = nullptr;
  QLineEdit* Edit11 = nullptr;
  QLabel* Label6 = nullptr;
  QLineEdit* Edit6 = nullptr;
  QLabel* Label10 = nullptr;
  QLineEdit* Edit12 = nullptr;
  QLabel* Label11 = nullptr;
  QLineEdit* Edit13 = nullptr;
  TIeButtn* IeButtn2 = nullptr;
  QLabel* Label5 = nullptr;
  QLineEdit* Edit7 = nullptr;
  QLineEdit* Edit8 = nullptr;
  QLineEdit* Edit9 = nullptr;
  QLabel* Label7 = nullptr;
  MemoField* Edit10 = nullptr;
  QPushButton* Button_delete = nullptr;
  QPushButton* Button_inputok = nullptr;
  QPushButton* Button_dial = nullptr;
  QPushButton* Button6 = nullptr;
  QPushButton* Button_find = nullptr;
  QPushButton* Button_end1 = nullptr;

  QLabel* Label8 = nullptr;
  TTabListBox* ListBox2 = nullptr;
  QPushButton* Button_listok = nullptr;
  QFrame* Panel_month = nullptr;
  QPushButton* MonthButtons[12] = {};

  // The modem dialer.
  TTelefon* Telefon1 = nullptr;

  QMenu* PopupMenu1 = nullptr;
  QMenu* PopupMenu2 = nullptr;
  QMenu* PopupMenu3 = nullptr;

 private:
  QMenu* windowMenu_ = nullptr;
};
