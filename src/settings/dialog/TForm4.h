#pragma once

#include <QDialog>

class QCheckBox;

// The preferences dialog. Building it reads the settings, so its boxes hold
// what the file says at program start and after each opening.
class TForm4 : public QDialog {
  Q_OBJECT
 public:
  TForm4(const QString& programDir, QWidget* parent = nullptr);

  // "Save  Position": whether the exit command stores the window's place.
  QCheckBox* CheckBox1 = nullptr;

  void LoadSettings();

 private:
  QString programDir_;
};
