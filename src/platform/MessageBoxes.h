#pragma once

#include <QPoint>
#include <QString>
#include <optional>

class QWidget;

enum class TMsgIcon { None, Information, Warning, Error, Question };
enum class TMsgButtons { Ok, OkCancel, YesNo };
enum class TMsgResult { Ok, Cancel, Yes, No };

// One message box as the program asks for it. Without a position the box is
// centred on the screen.
struct MessageRequest {
  QString text;
  QString caption;
  TMsgIcon icon = TMsgIcon::None;
  TMsgButtons buttons = TMsgButtons::Ok;
  std::optional<QPoint> topLeft;  // screen pixels
};

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // Modal; closing the box without a button answers Cancel or No.
  virtual TMsgResult Show(const MessageRequest& request) = 0;
};

class QtMessageBoxes : public MessageBoxes {
 public:
  TMsgResult Show(const MessageRequest& request) override;
};
