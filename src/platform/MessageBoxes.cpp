#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>

namespace {

QMessageBox::Icon ToQt(TMsgIcon icon) {
  switch (icon) {
    case TMsgIcon::Information:
      return QMessageBox::Information;
    case TMsgIcon::Warning:
      return QMessageBox::Warning;
    case TMsgIcon::Error:
      return QMessageBox::Critical;
    case TMsgIcon::Question:
      return QMessageBox::Question;
    case TMsgIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQt(TMsgButtons buttons) {
  switch (buttons) {
    case TMsgButtons::OkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case TMsgButtons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case TMsgButtons::Ok:
      break;
  }
  return QMessageBox::Ok;
}

}  // namespace

TMsgResult QtMessageBoxes::Show(const MessageRequest& request) {
  // The program breaks its lines with a carriage return.
  QMessageBox box(ToQt(request.icon), request.caption,
                  QString(request.text).replace(QLatin1Char('\r'), QLatin1Char('\n')),
                  ToQt(request.buttons));
  box.setTextFormat(Qt::PlainText);
  if (request.buttons == TMsgButtons::OkCancel) box.setEscapeButton(QMessageBox::Cancel);
  if (request.buttons == TMsgButtons::YesNo) box.setEscapeButton(QMessageBox::No);
  if (request.topLeft) {
    box.adjustSize();
    box.move(*request.topLeft);
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    box.adjustSize();
    box.move(screen->geometry().center() - box.rect().center());
  }
  switch (box.exec()) {
    case QMessageBox::Ok:
      return TMsgResult::Ok;
    case QMessageBox::Yes:
      return TMsgResult::Yes;
    case QMessageBox::No:
      return TMsgResult::No;
    default:
      return request.buttons == TMsgButtons::YesNo ? TMsgResult::No : TMsgResult::Cancel;
  }
}
