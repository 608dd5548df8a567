#pragma once

#include <QDialog>
#include <atomic>

#include "sync/Synchronizer.h"
#include "syncwindow/SyncTexts.h"

class QLabel;
class QProgressBar;
class QPushButton;

// What a sync is doing, with a bar and Cancel. Cancel, Escape and the close
// box ask the sync to stop before its next write; the dialog closes when the
// sync has ended.
class SyncProgressDialog : public QDialog {
  Q_OBJECT
 public:
  SyncProgressDialog(const SyncTexts& texts, QWidget* parent);

  // From the window's thread only.
  void Show(const SyncProgress& progress);
  void CancelClick();
  // Read by the sync's thread before each step and write.
  bool CancelAsked() const { return cancelAsked_; }

  QLabel* LabelStep = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QPushButton* ButtonCancel = nullptr;

 signals:
  // Each step's text as it is shown, for whoever reads along.
  void Stepped(const QString& text);

 public slots:
  void reject() override { CancelClick(); }

 private:
  // The step's text shown, to the reader and to whoever reads along.
  void Said();

  const SyncTexts& texts_;
  std::atomic<bool> cancelAsked_ = false;
};
