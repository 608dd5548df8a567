#include "syncwindow/SyncProgressDialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "widgets/Accessibility.h"
#include "widgets/Layout.h"
#include "widgets/TextFit.h"

SyncProgressDialog::SyncProgressDialog(const SyncTexts& texts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      texts_(texts) {
  setObjectName(QStringLiteral("FormSyncProgress"));
  setWindowTitle(texts_("SyncTitle"));
  setFont(Layout::SansSerif(11, false));
  LabelStep = Layout::Label(this, "LabelStep", 8, 8, 260, 13, "", font());
  ProgressBar = Layout::Place<QProgressBar>(this, "ProgressBar", 8, 26, 260, 16);
  ProgressBar->setTextVisible(false);
  ApplySpokenNames(*this, SpokenNames(), texts_.ChosenLanguage().value_or(Language::English));
  ButtonCancel = Layout::Button(this, "ButtonCancel", 204, 50, 64, 19, "Cancel");
  ButtonCancel->setText(texts_("ButtonCancel"));
  setFixedSize(276, 76);
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
  Show({SyncProgress::Step::Reading, 0, 0});
  FitToTexts(*this);
}

void SyncProgressDialog::Show(const SyncProgress& progress) {
  if (cancelAsked_) return;
  switch (progress.step) {
    case SyncProgress::Step::Reading:
      LabelStep->setText(texts_("SyncReading"));
      // No count to show while the server answers: the bar moves on its own.
      ProgressBar->setRange(0, 0);
      break;
    case SyncProgress::Step::Sending:
      LabelStep->setText(texts_("SyncSending")
                             .arg(progress.done + 1)
                             .arg(std::max(progress.total, progress.done + 1)));
      ProgressBar->setRange(0, std::max(progress.total, 1));
      ProgressBar->setValue(progress.done);
      break;
    case SyncProgress::Step::WritingBook:
      LabelStep->setText(texts_("SyncWritingBook"));
      ProgressBar->setRange(0, 1);
      ProgressBar->setValue(1);
      break;
  }
  Said();
}

void SyncProgressDialog::Said() {
  // A reader that comes to the bar hears what it measures.
  ProgressBar->setAccessibleDescription(LabelStep->text());
  emit Stepped(LabelStep->text());
}

void SyncProgressDialog::CancelClick() {
  if (cancelAsked_) return;
  cancelAsked_ = true;
  LabelStep->setText(texts_("SyncCancelling"));
  ButtonCancel->setEnabled(false);
  Said();
}
