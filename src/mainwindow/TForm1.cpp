#include "mainwindow/TForm1.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QWindow>
#include <utility>

#include "dialogs/TFormAbout.h"
#include "mainwindow/ContactListLoader.h"
#include "platform/ErrorBox.h"
#include "platform/MessageBoxes.h"
#include "platform/ModalRunner.h"
#include "platform/WindowFrame.h"
#include "platform/core/ProgramPaths.h"
#include "settings/SettingsKeys.h"
#include "settings/TIniFile.h"
#include "settings/dialog/TForm4.h"
#include "widgets/Accessibility.h"
#include "widgets/Captions.h"
#include "widgets/MemoField.h"
#include "widgets/TIeButtn.h"
#include "widgets/TTabListBox.h"
#include "widgets/TextFit.h"

namespace {

constexpr int kHiddenTop = 460;

}  // namespace

TForm1::TForm1(Platform& platform, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      platform_(platform) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral(" Kadrel"));
  BuildMenus();
  BuildPanelLook();
  BuildPanelAdd();
  BuildPanelAnivers();
  move(187, 115);
  setFixedSize(kClientWidth, kClientHeight);

  book_ = std::make_unique<ContactBook>(
      *ListBox1->Lines(),
      [this](std::optional<ListBeforeDelete> before) { FormCreate(std::move(before)); });

  connect(ListBox1, &TTabListBox::Clicked, this, [this] { Run([this] { ListBox1Click(); }); });
  connect(Button_end2, &QPushButton::clicked, this, [this] { Button_end2Click(); });
  connect(Button_end1, &QPushButton::clicked, this, [this] { Button_end2Click(); });
  connect(IeButtn_about, &QToolButton::clicked, this, [this] { PopAbout1Click(); });
  ConnectEditor();
  ConnectBirthdays();
  ConnectEditMenu();
  ConnectCommands();
  ConnectOutput();
  ConnectExchange();
  ConnectSync();
  ConnectKeys();

  // Only one copy runs, so a temporary settings file is a killed run's.
  TIniFile::RemoveLeftovers(Settings::FileName(ProgramDirectory(platform_.executablePath)));

  Run([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

QString TForm1::Title() const { return ProgramTitle(platform_.executablePath); }

void TForm1::FormCreate(std::optional<ListBeforeDelete> before) {
  programDir_ = ProgramDirectory(platform_.executablePath);
  book_->Open(programDir_, platform_.files);

  ShowPanel(Panel_look);

  Edit7->setMaxLength(2);
  Edit8->setMaxLength(2);
  Edit9->setMaxLength(4);
  Edit6->setMaxLength(15);
  Edit10->SetMaxLength(60);

  LeaveResults();

  const QChar separator = platform_.locale.dateSeparator;
  datePattern_ = {NormaliseDatePattern(platform_.locale.shortDateFormat, separator), separator};
  Edit7->setToolTip(datePattern_.pattern);
  Edit8->setToolTip(datePattern_.pattern);

  setFixedSize(Panel_add->width() + 3, Panel_add->height());

  ApplyWindowSettings();
  Main_Language();
  // The window menu's About item calls the About box itself, so there is no
  // message hook to install.
  if (!systemMenuReady_) SetupSystemMenu();

  // A file made or restored that the system could not confirm on disk is
  // there all the same: load it, and report the doubt once the list is right.
  std::optional<UnconfirmedError> unconfirmed;
  try {
    if (book_->File().CreateIfMissing())
      platform_.messages.Show(
          {MessageTable[MsgNewFile], Title(), MsgIcon::Information, MsgButtons::Ok, kBoxPlace});
  } catch (const UnconfirmedError& error) {
    unconfirmed = error;
  }

  ClearFields();
  ListBox2->Lines()->SetCollator(platform_.locale.MakeCollator());
  ListBox1->Lines()->SetCollator(platform_.locale.MakeCollator());
  ListBox2->SetTabStops({140, 240});
  ListBox1->SetTabStops({140, 240});

  RecordHook alert;
  if (alertBirthday_) alert = [this](const TContactRecord& record, int) { AlertBirthday(record); };
  // The list being read ahead as the program started is taken as the window
  // is first shown: the other windows are built meanwhile.
  if (!before && !alert && !unconfirmed && !isVisible() && ContactListReadAheadFor(programDir_)) {
    fillOnShow_ = true;
    return;
  }
  FillList(alert, std::move(before));
  if (unconfirmed) throw *unconfirmed;
}

void TForm1::FillList(const RecordHook& alert, std::optional<ListBeforeDelete> before) {
  book_->Load(CurrentRecord, alert, std::move(before));
  if (ListBox1->Count() > 0) {
    ListBox1->SetItemIndex(0);
    ListBox1Click();
  }
}

void TForm1::showEvent(QShowEvent* event) {
  if (std::exchange(fillOnShow_, false)) Run([this] { FillList(nullptr, std::nullopt); });
  QWidget::showEvent(event);
}

void TForm1::ReloadList(std::optional<int> removed) { book_->Reload(removed); }

void TForm1::ShowPanel(QFrame* panel) {
  for (QFrame* each : {Panel_look, Panel_add, Panel_anivers}) {
    const bool shown = each == panel;
    each->move(0, shown ? 0 : kHiddenTop);
    each->setVisible(shown);
  }
  // Qt leaves the keys with a control it hides when nothing else can take
  // them: the panel in view takes them, in its list or its first field.
  QWidget* first = panel == Panel_look  ? static_cast<QWidget*>(ListBox1)
                   : panel == Panel_add ? static_cast<QWidget*>(Edit3)
                                        : ListBox2;
  first->setFocus(Qt::OtherFocusReason);
}

void TForm1::ApplyWindowSettings() {
  const TIniFile ini(Settings::FileName(programDir_), platform_.files);
  const bool onTop = Settings::ReadText(ini, Settings::FormStyle) == QStringLiteral("fsStayOnTop");
  if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop) {
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible) show();
  }
  // A place saved on another screen, or before the screen shrank, is brought
  // back within reach.
  const int left = Settings::ReadNumber(ini, Settings::FormLeft, x());
  MoveOnScreen(*this, QPoint(left, Settings::ReadNumber(ini, Settings::FormTop, y())));
  alertBirthday_ = Settings::ReadFlag(ini, Settings::AlertBirthday);
}

void TForm1::Main_Language() {
  const TIniFile ini(Settings::FileName(programDir_), platform_.files);
  if (const auto language = LanguageFromSetting(Settings::ReadText(ini, Settings::Language))) {
    ApplyCaptions(*this, MainWindowCaptions(), *language);
    ApplyCaptions(*this, ExchangeCaptions(), *language);
    ApplyCaptions(*this, SyncCaptions(), *language);
    MessageTable = MessagesFor(*language);
    language_ = language;
  }
  for (int m = 0; m < 12; ++m) MonthButtons[m]->setText(platform_.locale.shortMonthNames.value(m));
  NameControls();
  FitToTexts(*this);
}

void TForm1::NameControls() {
  const Language language = language_.value_or(Language::English);
  ApplySpokenNames(*this, SpokenNames(), language);
  // The first two birthday fields take the day and the month in the order
  // the date pattern writes them.
  const QString& pattern = datePattern_.pattern;
  const bool monthFirst = pattern.indexOf(QLatin1Char('M')) < pattern.indexOf(QLatin1Char('d'));
  const auto spoken = [language](const char* row) {
    return CaptionText(*FindCaption(SpokenNames(), row), language);
  };
  Edit7->setAccessibleName(spoken(monthFirst ? "BirthdayMonth" : "BirthdayDay"));
  Edit8->setAccessibleName(spoken(monthFirst ? "BirthdayDay" : "BirthdayMonth"));
  Edit9->setAccessibleName(spoken("BirthdayYear"));
  ListBox2->setAccessibleName(
      spoken(Label8->isVisibleTo(Panel_anivers) ? "BirthdayList" : "FoundList"));
}

void TForm1::SetupSystemMenu() {
  // Desktop window managers keep Alt+Space for their own window menu; this
  // one serves sessions without a window manager. The window has a fixed
  // size, so there is nothing to maximise or size.
  windowMenu_ = new QMenu(this);
  windowMenu_->setObjectName(QStringLiteral("SystemMenu"));
  const auto item = [this](const char* name, const QString& text, auto&& slot) {
    QAction* action = windowMenu_->addAction(text, this, std::forward<decltype(slot)>(slot));
    action->setObjectName(QString::fromLatin1(name));
    return action;
  };
  QAction* restore = item("SystemRestore", tr("&Restore"), &QWidget::showNormal);
  item("SystemMove", tr("&Move"), [this] {
    // Only the window system can move a window; where it refuses, the window stays.
    if (QWindow* window = windowHandle()) window->startSystemMove();
  });
  item("SystemMinimize", tr("Mi&nimize"), &QWidget::showMinimized);
  item("SystemClose", tr("&Close"), &QWidget::close);
  windowMenu_->addSeparator();
  QAction* about = item("SystemAbout", MessageTable[MsgAbout], [this] { PopAbout1Click(); });
  about->setData(kAboutCommand);
  // Only a minimised window has anything to restore.
  const auto updateRestore = [this, restore] { restore->setEnabled(isMinimized()); };
  updateRestore();
  connect(windowMenu_, &QMenu::aboutToShow, restore, updateRestore);
  auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
  connect(shortcut, &QShortcut::activated, this,
          [this] { windowMenu_->popup(mapToGlobal(QPoint(0, 0))); });
  systemMenuReady_ = true;
}

int TForm1::GetPosition(const TTabListBox& list) const {
  const int row = list.ItemIndex();
  if (row < 0) throw AppError(QStringLiteral("No line is selected"));
  return list.Lines()->Record(row);
}

void TForm1::ListBox1Click() {
  if (ListBox1->Count() == 0 || ListBox1->ItemIndex() < 0) return;
  CurrentPosition = GetPosition(*ListBox1);
  book_->File().ReadAt(CurrentPosition, CurrentRecord);
}

void TForm1::ClearFields() {
  for (QLineEdit* edit : findChildren<QLineEdit*>())
    if (OwningWindow(edit) == this) edit->clear();
  Edit10->clear();
  editorRecord_ = -1;
  loaded_ = {};
}

void TForm1::PopAbout1Click() {
  Run([this] {
    if (dialogs_.about) platform_.modal.Exec(*dialogs_.about);
  });
}

void TForm1::Button_end2Click() {
  Run([this] {
    book_->File().CloseFile();
    if (dialogs_.form4 && dialogs_.form4->SavesPosition()) {
      TIniFile ini(Settings::FileName(programDir_), platform_.files);
      Settings::WriteNumber(ini, Settings::FormLeft, x());
      Settings::WriteNumber(ini, Settings::FormTop, y());
    }
    close();
  });
}

void TForm1::closeEvent(QCloseEvent* event) {
  event->accept();
  emit Closed();
}
