#pragma once

#include <QString>
#include <vector>

#include "platform/Clipboard.h"

// Records every text the program puts on the clipboard, in order.
class RecordingClipboard : public Clipboard {
 public:
  void SetText(const QString& text) override { texts.push_back(text); }

  std::vector<QString> texts;
};
