#pragma once

#include <QPoint>
#include <QString>
#include <memory>
#include <optional>

class QMessageBox;
class QWidget;

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, AbortRetry };
enum class MsgResult { Ok, Cancel, Yes, No, Abort, Retry };

// One message box as the program asks for it. Without a position the box is
// centred on the screen.
struct MessageRequest {
  QString text;
  QString caption;
  MsgIcon icon = MsgIcon::None;
  MsgButtons buttons = MsgButtons::Ok;
  std::optional<QPoint> topLeft;  // screen pixels
  // The button Enter presses; without one the box picks its own.
  std::optional<MsgResult> defaultButton = std::nullopt;
};

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // Modal. Esc or the close box answer Cancel, No or, in an Abort/Retry box,
  // Retry: leaving that box is never taken for giving up.
  virtual MsgResult Show(const MessageRequest& request) = 0;
};

// The box Show runs, placed and ready: wide enough for its caption in the
// title bar, and with its title bar on a screen wherever it was asked for.
std::unique_ptr<QMessageBox> MakeMessageBox(const MessageRequest& request);

class QtMessageBoxes : public MessageBoxes {
 public:
  MsgResult Show(const MessageRequest& request) override;
};
