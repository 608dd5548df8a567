#pragma once

class QDialog;

// Runs a dialog modally. Tests replace it with one that works the dialog's
// controls and returns a result without a nested event loop.
class ModalRunner {
 public:
  virtual ~ModalRunner() = default;
  virtual int Exec(QDialog& dialog) = 0;
};

class QtModalRunner : public ModalRunner {
 public:
  int Exec(QDialog& dialog) override;
};
