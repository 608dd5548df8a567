#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>

namespace {

QMessageBox::Icon ToQt(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::Information:
      return QMessageBox::Information;
    case MsgIcon::Warning:
      return QMessageBox::Warning;
    case MsgIcon::Error:
      return QMessageBox::Critical;
    case MsgIcon::Question:
      return QMessageBox::Question;
    case MsgIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQt(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::OkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::Ok:
      break;
  }
  return QMessageBox::Ok;
}

}  // namespace

MsgResult QtMessageBoxes::Show(const MessageRequest& request) {
  // The program breaks its lines with a carriage return.
  QMessageBox box(ToQt(request.icon), request.caption,
                  QString(request.text).replace(QLatin1Char('\r'), QLatin1Char('\n')),
                  ToQt(request.buttons));
  box.setTextFormat(Qt::PlainText);
  if (request.buttons == MsgButtons::OkCancel) box.setEscapeButton(QMessageBox::Cancel);
  if (request.buttons == MsgButtons::YesNo) box.setEscapeButton(QMessageBox::No);
  if (request.topLeft) {
    box.adjustSize();
    box.move(*request.topLeft);
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    box.adjustSize();
    box.move(screen->geometry().center() - box.rect().center());
  }
  switch (box.exec()) {
    case QMessageBox::Ok:
      return MsgResult::Ok;
    case QMessageBox::Yes:
      return MsgResult::Yes;
    case QMessageBox::No:
      return MsgResult::No;
    default:
      return request.buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Cancel;
  }
}
