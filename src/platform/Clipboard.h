#pragma once

#include <QString>

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Replaces what the clipboard holds with `text`, as plain text, whole.
  virtual void SetText(const QString& text) = 0;
};

// The system clipboard (on X11 the CLIPBOARD selection, which is what paste
// in a spreadsheet reads).
class QtClipboard : public Clipboard {
 public:
  void SetText(const QString& text) override;
};
