#pragma once

#include <QUrl>
#include <vector>

#include "platform/ShellOpen.h"

// Records every target the program asks the desktop to open, and opens none.
class RecordingShellOpen : public ShellOpen {
 public:
  void Open(const QUrl& target) override { opened.push_back(target); }

  std::vector<QUrl> opened;
};
