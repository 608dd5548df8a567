#pragma once

#include <QDialog>

class QCheckBox;
class QKeyEvent;

// The preferences dialog. Building it reads the settings, so its boxes hold
// what the file says at program start and after each opening.
class TForm4 : public QDialog {
  Q_OBJECT
 public:
  TForm4(const QString& programDir, QWidget* parent = nullptr);

  // Every key release of this window, before its controls see it.
  void FormKeyUp(QKeyEvent& event);

  // "Save  Position": whether the exit command stores the window's place.
  bool SavesPosition() const;

  void LoadSettings();

  QCheckBox* CheckBox1 = nullptr;

 private:
  QString programDir_;
};
