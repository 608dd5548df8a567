#include "platform/ErrorBox.h"

void ShowErrorBox(MessageBoxes& boxes, const QString& title, const QString& description) {
  QString text = description;
  if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
  boxes.Show({text, title, MsgIcon::Error, MsgButtons::Ok, std::nullopt});
}
