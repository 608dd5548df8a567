#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "platform/ModalRunner.h"

// Hands each dialog to a callback instead of running a nested event loop.
class ScriptedModalRunner : public ModalRunner {
 public:
  int Exec(QDialog& dialog) override {
    opened.push_back(&dialog);
    return onExec ? onExec(dialog) : QDialog::Rejected;
  }

  std::vector<QDialog*> opened;
  std::function<int(QDialog&)> onExec;
};
