// "Synchronise" and "Sync settings...": the book kept in step with a CardDAV
// address book, run from the window with its progress and its report.

#include <QAction>
#include <QInputDialog>
#include <QLineEdit>

#include "dialogs/ReportWindow.h"
#include "mainwindow/TForm1.h"
#include "platform/MessageBoxes.h"
#include "platform/ModalRunner.h"
#include "platform/SecretStore.h"
#include "sync/SyncFailure.h"
#include "sync/SyncSettings.h"
#include "syncwindow/BackgroundSync.h"
#include "syncwindow/SyncPassword.h"
#include "syncwindow/SyncProgressDialog.h"
#include "syncwindow/SyncSettingsDialog.h"
#include "syncwindow/SyncTexts.h"
#include "widgets/Captions.h"

void TForm1::ConnectSync() {
  connect(FindOwn<QAction>(*this, "PopSync1"), &QAction::triggered, this,
          [this] { PopSync1Click(); });
  connect(FindOwn<QAction>(*this, "PopSyncSettings1"), &QAction::triggered, this,
          [this] { PopSyncSettings1Click(); });
}

void TForm1::PopSyncSettings1Click() {
  Run([this] {
    SyncSettingsDialog dialog(programDir_, platform_.files, platform_.secrets, platform_.messages,
                              Title(), this);
    platform_.modal.Exec(dialog);
  });
}

std::optional<QString> TForm1::SyncPassword(const SyncSettings& where) {
  KeyringSecrets keyring(platform_.secrets);
  if (std::optional<QString> known = keyring.Password(where)) return known;
  // No keyring, or nothing in it: asked for this sync only, kept nowhere.
  const SyncTexts texts(programDir_, platform_.files);
  QInputDialog ask(this);
  ask.setObjectName(QStringLiteral("SyncPasswordDialog"));
  ask.setWindowTitle(texts("SyncTitle"));
  ask.setLabelText(texts("SyncAskPassword").arg(where.user, where.url.host()));
  ask.setTextEchoMode(QLineEdit::Password);
  if (platform_.modal.Exec(ask) != QDialog::Accepted) return std::nullopt;
  return ask.textValue();
}

void TForm1::PopSync1Click() {
  Run([this] {
    if (!MayDiscardEditor("AskDiscard")) return;
    SyncSettings where;
    try {
      where = ReadSyncSettings(programDir_);
    } catch (const SyncFailure& failure) {
      throw AppError(failure.reason);
    }
    const std::optional<QString> password = SyncPassword(where);
    if (!password) return;
    const SyncTexts texts(programDir_, platform_.files);
    SyncProgressDialog progress(texts, this);
    // The sync rewrites the book through a file of its own; the list reads it
    // again afterwards, as after an import.
    book_->File().CloseFile();
    const BackgroundResult done =
        RunInBackground({programDir_, *password, CurrentExchangeSettings(), platform_.files},
                        progress, platform_.modal);
    ReloadList();
    if (done.cancelled) {
      platform_.messages.Show(
          {texts("SyncCancelled"), Title(), MsgIcon::Information, MsgButtons::Ok, std::nullopt});
      return;
    }
    if (done.sync.status == ExchangeStatus::Failed) throw AppError(done.sync.report.trimmed());
    if (done.sync.inStep) {
      platform_.messages.Show(
          {texts("SyncInStep"), Title(), MsgIcon::Information, MsgButtons::Ok, std::nullopt});
      return;
    }
    ReportWindow report(texts("SyncTitle"), texts("SyncSummary").arg(where.url.toDisplayString()),
                        done.sync.report.trimmed(), texts("ButtonOk"), this);
    platform_.modal.Exec(report);
  });
}
