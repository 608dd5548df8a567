#include "syncwindow/SyncSettingsDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <array>

#include "platform/ErrorBox.h"
#include "platform/MessageBoxes.h"
#include "platform/SecretStore.h"
#include "platform/WindowFrame.h"
#include "settings/SettingsKeys.h"
#include "settings/TIniFile.h"
#include "sync/DavClient.h"
#include "sync/Discovery.h"
#include "sync/SyncFailure.h"
#include "sync/SyncSettings.h"
#include "syncwindow/SyncPassword.h"
#include "widgets/Captions.h"
#include "widgets/Layout.h"
#include "widgets/TextFit.h"

namespace {

constexpr int kFieldLength = 500;

QString Key(const char* name) { return QString::fromLatin1(name); }

}  // namespace

SyncSettingsDialog::SyncSettingsDialog(const QString& programDir, FileOps& files,
                                       SecretStore& secrets, MessageBoxes& messages,
                                       const QString& title, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      programDir_(programDir),
      files_(files),
      secrets_(secrets),
      messages_(messages),
      title_(title),
      texts_(programDir, files) {
  setObjectName(QStringLiteral("FormSync"));
  setFont(Layout::SansSerif(11, false));
  BuildControls();
  KeepOnScreenWhenShown(*this);
  const TIniFile ini(Settings::FileName(programDir_), files_);
  const QString section = QLatin1String(kSyncSection);
  EditUrl->setText(ini.ReadString(section, Key("Url"), {}));
  EditUser->setText(ini.ReadString(section, Key("User"), {}));
  // Kept as the file has them: the test trusts the same authority and picks
  // the same book as the sync will.
  caFile_ = ini.ReadString(section, Key("CaFile"), {});
  book_ = ini.ReadString(section, Key("Book"), {});
  ApplyTexts();
  connect(ButtonTest, &QPushButton::clicked, this, [this] { ButtonTestClick(); });
  connect(ButtonOk, &QPushButton::clicked, this, [this] { ButtonOkClick(); });
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void SyncSettingsDialog::BuildControls() {
  const QFont& type = font();
  LabelUrl = Layout::Label(this, "LabelUrl", 8, 11, 96, 13, "&Server address", type);
  EditUrl = Layout::Edit(this, "EditUrl", 108, 8, 226, 19, kFieldLength);
  LabelUser = Layout::Label(this, "LabelUser", 8, 35, 96, 13, "&User name", type);
  EditUser = Layout::Edit(this, "EditUser", 108, 32, 226, 19, kFieldLength);
  LabelPassword = Layout::Label(this, "LabelPassword", 8, 59, 96, 13, "&Password", type);
  EditPassword = Layout::Edit(this, "EditPassword", 108, 56, 226, 19, kFieldLength);
  EditPassword->setEchoMode(QLineEdit::Password);
  // Screen readers name each field by its label.
  LabelUrl->setBuddy(EditUrl);
  LabelUser->setBuddy(EditUser);
  LabelPassword->setBuddy(EditPassword);
  LabelResult = Layout::Label(this, "LabelResult", 8, 82, 326, 42, "", type);
  LabelResult->setWordWrap(true);
  LabelResult->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  LabelResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
  ButtonTest = Layout::Button(this, "ButtonTest", 8, 130, 64, 19, "&Test");
  ButtonOk = Layout::Button(this, "ButtonOk", 200, 130, 64, 19, "OK");
  ButtonCancel = Layout::Button(this, "ButtonCancel", 270, 130, 64, 19, "Cancel");
  setFixedSize(342, 156);
  EditUrl->setFocus();
}

void SyncSettingsDialog::ApplyTexts() {
  setWindowTitle(texts_("FormSync"));
  if (texts_.ChosenLanguage()) ApplyCaptions(*this, SyncCaptions(), *texts_.ChosenLanguage());
  FitToTexts(*this);
  LineUpFields();
}

void SyncSettingsDialog::LineUpFields() {
  // A longer label pushes only its own field: the three would start and end
  // wherever their labels left them.
  const std::array fields = {EditUrl, EditUser, EditPassword};
  int left = 0;
  int right = 0;
  for (const QLineEdit* field : fields) {
    left = std::max(left, field->x());
    right = std::max(right, field->geometry().right());
  }
  for (QLineEdit* field : fields)
    field->setGeometry(left, field->y(), right - left + 1, field->height());
}

QString SyncSettingsDialog::TestPassword(const SyncSettings& settings) {
  if (!EditPassword->text().isEmpty()) return EditPassword->text();
  const SecretAnswer stored = secrets_.Read(SyncSecretKey(settings));
  return stored.kind == SecretAnswer::Kind::Found ? stored.secret : QString();
}

void SyncSettingsDialog::ButtonTestClick() {
  setEnabled(false);
  QString shown;
  try {
    const SyncSettings settings =
        SyncSettingsOf(EditUrl->text().trimmed(), EditUser->text().trimmed(), caFile_, book_);
    DavClient client(settings.user, TestPassword(settings), settings.caFile);
    shown = texts_("SyncFound").arg(DiscoverAddressBook(client, settings).toDisplayString());
  } catch (const SyncFailure& failure) {
    shown = failure.reason;
  }
  LabelResult->setText(shown);
  setEnabled(true);
}

void SyncSettingsDialog::ButtonOkClick() {
  Guarded(messages_, title_, [this] {
    const QString url = EditUrl->text().trimmed();
    const QString user = EditUser->text().trimmed();
    if (url.isEmpty() || user.isEmpty()) throw AppError(texts_("SyncNoAddress"));
    SyncSettings settings;
    try {
      settings = SyncSettingsOf(url, user);
    } catch (const SyncFailure& failure) {
      throw AppError(failure.reason);
    }
    TIniFile ini(Settings::FileName(programDir_), files_);
    const QString section = QLatin1String(kSyncSection);
    ini.WriteString(section, Key("Url"), url);
    ini.WriteString(section, Key("User"), user);
    if (!EditPassword->text().isEmpty()) {
      if (const std::optional<QString> refused =
              secrets_.Write(SyncSecretKey(settings), EditPassword->text()))
        messages_.Show({texts_("SyncNoKeyring").arg(*refused), title_, MsgIcon::Warning,
                        MsgButtons::Ok, std::nullopt});
    }
    accept();
  });
}
