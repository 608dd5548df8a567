#include "settings/dialog/TForm4.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <iterator>
#include <optional>

#include "lang/LanguageTables.h"
#include "platform/ErrorBox.h"
#include "platform/MessageBoxes.h"
#include "platform/WindowFrame.h"
#include "platform/core/AppError.h"
#include "platform/core/ProgramPaths.h"
#include "settings/SettingsKeys.h"
#include "settings/TIniFile.h"
#include "widgets/Accessibility.h"
#include "widgets/Captions.h"
#include "widgets/KeyPreview.h"
#include "widgets/Layout.h"
#include "widgets/TComboBox97.h"
#include "widgets/TextFit.h"

using Layout::Place;

namespace {

MessageBoxes& ScreenMessageBoxes() {
  static QtMessageBoxes boxes;
  return boxes;
}

// The program's name in blue italic letters on a red line, drawn here rather
// than shipped as a picture.
QPixmap Logo() {
  QPixmap logo(75, 16);
  logo.fill(Qt::transparent);
  QPainter painter(&logo);
  painter.fillRect(QRect(0, 13, 75, 2), QColor(0xd3, 0x2f, 0x2f));
  painter.setPen(QColor(0x1b, 0x3c, 0x82));
  painter.setFont(Layout::SansSerif(14, true, true));
  painter.drawText(QRect(0, 0, 75, 14), Qt::AlignHCenter | Qt::AlignBottom,
                   QStringLiteral("Kadrel"));
  return logo;
}

QFrame* Bevel(QWidget* parent, const char* name, int left, int top, int width, int height) {
  QFrame* bevel = Place<QFrame>(parent, name, left, top, width, height);
  bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
  return bevel;
}

template <typename Box>
Box* Check(QWidget* parent, const char* name, int left, int top, int width, int height,
           const char* caption) {
  Box* box = Place<Box>(parent, name, left, top, width, height);
  box->setText(QString::fromUtf8(caption));
  return box;
}

TComboBox97* List(QWidget* parent, const char* name, int left, int top, int width, int height,
                  int itemHeight, const QStringList& items) {
  TComboBox97* list = Place<TComboBox97>(parent, name, left, top, width, height);
  list->SetFlat(true);
  list->SetItemHeight(itemHeight);
  list->addItems(items);
  return list;
}

QStringList LanguageItems() {
  QStringList items;
  for (Language language :
       {Language::Portuguese, Language::English, Language::Spanish, Language::French})
    items << LanguageName(language);
  return items;
}

// The port item's number, from its fourth character on. With no port
// selected there is nothing to convert.
int PortNumber(const QString& item) {
  const QString digits = item.mid(3);
  bool ok = false;
  const int number = digits.toInt(&ok);
  if (!ok) throw AppError(QStringLiteral("'%1' is not a valid integer value").arg(digits));
  return number;
}

}  // namespace

TForm4::TForm4(const QString& programDir, QWidget* parent)
    : TForm4(programDir, parent, ScreenMessageBoxes(),
             ProgramTitle(QCoreApplication::applicationFilePath())) {}

TForm4::TForm4(const QString& programDir, QWidget* parent, MessageBoxes& messages,
               const QString& title, FileOps& files)
    : NoCancelDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      programDir_(programDir),
      messages_(messages),
      title_(title),
      files_(files) {
  setObjectName(QStringLiteral("Form4"));
  setWindowTitle(QStringLiteral(" Preferences"));
  setFont(Layout::SansSerif(11, false));
  new KeyPreview(*this, nullptr, [this](QKeyEvent& event) { FormKeyUp(event); });
  BuildControls();
  // It opens beside the main window, which may stand near the screen's edge.
  KeepOnScreenWhenShown(*this);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  FormCreate();
}

void TForm4::BuildControls() {
  Bevel2 = Bevel(this, "Bevel2", 2, 2, 183, 40);
  Label1 = Layout::Label(this, "Label1", 30, 5, 117, 13, "Dial out method [modem]", font());
  // Each shows its own word, and grows to it: one label with both words,
  // spaced out to stand beside the two circles, would run into the second
  // one wherever the first word is longer than it was drawn.
  RadioButton1 = Check<QRadioButton>(this, "RadioButton1", 8, 21, 15, 17, "Pulse");
  RadioButton2 = Check<QRadioButton>(this, "RadioButton2", 59, 21, 15, 17, "Tone");
  RadioButton2->setChecked(true);
  ComboBox_Com = List(this, "ComboBox_Com", 114, 20, 57, 18, 12,
                      {QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
                       QStringLiteral("COM4"), QStringLiteral("COM5"), QStringLiteral("COM6")});
  Bevel3 = Bevel(this, "Bevel3", 2, 44, 183, 22);
  CheckBox4 = Check<QCheckBox>(this, "CheckBox4", 8, 49, 129, 12, "Alert monthly birthdays");
  Bevel1 = Bevel(this, "Bevel1", 2, 68, 111, 52);
  CheckBox1 = Check<QCheckBox>(this, "CheckBox1", 8, 73, 98, 12, "Save  Position");
  CheckBox2 = Check<QCheckBox>(this, "CheckBox2", 8, 88, 98, 12, "Stay  on  Top");
  CheckBox3 = Check<QCheckBox>(this, "CheckBox3", 8, 103, 98, 12, "Min. to Tray");
  Button1 = Layout::Button(this, "Button1", 120, 78, 64, 17, "ok");
  Button2 = Layout::Button(this, "Button2", 120, 100, 64, 17, "cancel");
  // Ends short of the logo beside it, which was drawn over its edge.
  ComboBox_Lang = List(this, "ComboBox_Lang", 2, 123, 107, 20, 14, LanguageItems());
  Image1 = Place<QLabel>(this, "Image1", 110, 125, 75, 17);
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Image1->setPixmap(Logo());

  // Neither button is a default one (Layout's buttons are not), so Return on
  // another control presses nothing.

  QWidget* const tabOrder[] = {Button1,   Button2,      ComboBox_Lang, CheckBox1,    CheckBox2,
                               CheckBox3, RadioButton1, RadioButton2,  ComboBox_Com, CheckBox4};
  for (std::size_t i = 1; i < std::size(tabOrder); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);
  Button1->setFocus();
}

void TForm4::FormCreate() {
  const TIniFile ini(Settings::FileName(programDir_), files_);
  CheckBox2->setChecked(Settings::ReadText(ini, Settings::FormStyle) ==
                        QStringLiteral("fsStayOnTop"));
  // Widened, so that the lowest integer has an item before it too.
  const qint64 port = Settings::ReadNumber(ini, Settings::ComPort);
  ComboBox_Com->SetItemIndex(port >= 1 && port <= ComboBox_Com->count() ? static_cast<int>(port - 1)
                                                                        : -1);
  ComboBox_Lang->SetItemIndex(
      ComboBox_Lang->IndexOfItem(Settings::ReadText(ini, Settings::Language)));
  if (Settings::ReadText(ini, Settings::ConectMethod) == QStringLiteral("dmPulse"))
    RadioButton1->setChecked(true);
  CheckBox1->setChecked(Settings::ReadText(ini, Settings::FormPosition) == QStringLiteral("Save"));
  CheckBox4->setChecked(Settings::ReadFlag(ini, Settings::AlertBirthday));

  const QRect lowest = ComboBox_Lang->geometry();
  const QRect rightmost = Button2->geometry();
  setFixedSize(rightmost.x() + rightmost.width() + 5, lowest.y() + lowest.height() + 3);

  Form_Language(ini);
  FitToTexts(*this);
}

void TForm4::Form_Language(const TIniFile& ini) {
  const std::optional<Language> language =
      LanguageFromSetting(Settings::ReadText(ini, Settings::Language));
  ApplySpokenNames(*this, SpokenNames(), language.value_or(Language::English));
  if (!language) return;
  ApplyCaptions(*this, PreferencesCaptions(), *language);
  // The applier sets the captions of the window's controls; the window's own
  // caption is set here.
  if (const CaptionRow* row = FindCaption(PreferencesCaptions(), "Form4"))
    setWindowTitle(CaptionText(*row, *language));
  if (const CaptionRow* row = FindCaption(PreferencesCaptions(), "Label3"))
    ShowDialMethods(CaptionText(*row, *language));
}

void TForm4::ShowDialMethods(const QString& caption) {
  // The caption names pulse first and tone second, its words set apart by
  // the blanks that once placed them.
  const QStringList words = caption.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  RadioButton1->setText(words.value(0));
  RadioButton2->setText(words.mid(1).join(QLatin1Char(' ')));
}

void TForm4::Button1Click() {
  setResult(QDialog::Accepted);
  Guarded(messages_, title_, [this] { SaveSettings(); });
  done(QDialog::Accepted);
}

void TForm4::SaveSettings() {
  // Converted before the file is touched: without a port nothing is written.
  const int port = PortNumber(ComboBox_Com->Text());
  TIniFile ini(Settings::FileName(programDir_), files_);
  Settings::WriteNumber(ini, Settings::ComPort, port);
  Settings::WriteText(ini, Settings::Language, ComboBox_Lang->Text());
  Settings::WriteText(
      ini, Settings::ConectMethod,
      RadioButton1->isChecked() ? QStringLiteral("dmPulse") : QStringLiteral("dmTone"));
  Settings::WriteText(
      ini, Settings::FormStyle,
      CheckBox2->isChecked() ? QStringLiteral("fsStayOnTop") : QStringLiteral("fsNormal"));
  Settings::WriteText(ini, Settings::FormPosition,
                      CheckBox1->isChecked() ? QStringLiteral("Save") : QString());
  Settings::WriteFlag(ini, Settings::AlertBirthday, CheckBox4->isChecked());
}

void TForm4::FormKeyUp(QKeyEvent& event) { RepaintButtons(this, event.key()); }

bool TForm4::SavesPosition() const { return CheckBox1->isChecked(); }
