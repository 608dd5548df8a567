#pragma once

#include <QPoint>
#include <QString>
#include <optional>

class QWidget;

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo };
enum class MsgResult { Ok, Cancel, Yes, No };

// One message box as the program asks for it. Without a position the box is
// centred on the screen.
struct MessageRequest {
  QString text;
  QString caption;
  MsgIcon icon = MsgIcon::None;
  MsgButtons buttons = MsgButtons::Ok;
  std::optional<QPoint> topLeft;  // screen pixels
};

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // Modal; closing the box without a button answers Cancel or No.
  virtual MsgResult Show(const MessageRequest& request) = 0;
};

class QtMessageBoxes : public MessageBoxes {
 public:
  MsgResult Show(const MessageRequest& request) override;
};
