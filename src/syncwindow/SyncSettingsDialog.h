#pragma once

#include <QDialog>
#include <QString>

#include "syncwindow/SyncTexts.h"

class FileOps;
class MessageBoxes;
class QLabel;
class QLineEdit;
class QPushButton;
class SecretStore;

// The sync settings: the server's address, the user name and the password.
// "Test" looks for the address book with what the fields hold and shows the
// book found or why none was. OK writes Url and User to the [Sync] section
// of the settings file and the password, when one was typed, to the
// desktop's keyring; where no keyring answers it says so and stores the
// password nowhere. Cancel and the close box write nothing.
class SyncSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  SyncSettingsDialog(const QString& programDir, FileOps& files, SecretStore& secrets,
                     MessageBoxes& messages, const QString& title, QWidget* parent);

  void ButtonTestClick();
  void ButtonOkClick();

  QLabel* LabelUrl = nullptr;
  QLineEdit* EditUrl = nullptr;
  QLabel* LabelUser = nullptr;
  QLineEdit* EditUser = nullptr;
  QLabel* LabelPassword = nullptr;
  QLineEdit* EditPassword = nullptr;
  // What the last test found, or why it found nothing.
  QLabel* LabelResult = nullptr;
  QPushButton* ButtonTest = nullptr;
  QPushButton* ButtonOk = nullptr;
  QPushButton* ButtonCancel = nullptr;

 private:
  void BuildControls();
  void ApplyTexts();
  void LineUpFields();
  // The password typed, or the keyring's when none was.
  QString TestPassword(const struct SyncSettings& settings);

  QString programDir_;
  FileOps& files_;
  SecretStore& secrets_;
  MessageBoxes& messages_;
  QString title_;
  SyncTexts texts_;
  QString caFile_;
  QString book_;
};
