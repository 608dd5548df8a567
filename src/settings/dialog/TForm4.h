#pragma once

#include <QString>

#include "platform/core/FileOps.h"
#include "widgets/NoCancelDialog.h"

class QCheckBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;
class QRadioButton;
class MessageBoxes;
class TComboBox97;
class TIniFile;

// The preferences dialog: dialling, the birthday alert, the main window's
// options and the language. Building it loads its controls from the settings
// file; "ok" writes them all back, cancel and the close box write nothing.
// After it closes it keeps what the user left in it, so the exit command can
// read its Save Position box.
class TForm4 : public NoCancelDialog {
  Q_OBJECT
 public:
  static constexpr int kClientWidth = 189;
  static constexpr int kClientHeight = 146;

  // Errors go to the message boxes on the screen, captioned with this
  // executable's title.
  TForm4(const QString& programDir, QWidget* parent = nullptr);
  // Errors go to `messages` as error boxes captioned `title`; the settings
  // file is read and written through `files`.
  TForm4(const QString& programDir, QWidget* parent, MessageBoxes& messages, const QString& title,
         FileOps& files = SystemFileOps());

  // "ok": the OK result, then the six settings written. A failure shows the
  // error box and leaves the keys written before it; the dialog closes with
  // OK all the same.
  void Button1Click();

  // Every key release of this window, before its controls see it.
  void FormKeyUp(QKeyEvent& event);

  // "Save  Position": whether the exit command stores the window's place.
  bool SavesPosition() const;

  QFrame* Bevel2 = nullptr;
  QLabel* Label1 = nullptr;
  QRadioButton* RadioButton1 = nullptr;
  QRadioButton* RadioButton2 = nullptr;
  TComboBox97* ComboBox_Com = nullptr;
  QFrame* Bevel3 = nullptr;
  QCheckBox* CheckBox4 = nullptr;
  QFrame* Bevel1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QCheckBox* CheckBox2 = nullptr;
  QCheckBox* CheckBox3 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  TComboBox97* ComboBox_Lang = nullptr;
  QLabel* Image1 = nullptr;

 private:
  void BuildControls();
  // Loads the controls and the captions from one reading of the settings.
  void FormCreate();
  // The captions of the language the open settings file names; none of the
  // four leaves the design texts.
  void Form_Language(const TIniFile& ini);
  // The two words of the dial methods' caption, each beside its button.
  void ShowDialMethods(const QString& caption);
  void SaveSettings();

  QString programDir_;
  MessageBoxes& messages_;
  QString title_;
  FileOps& files_;
};
