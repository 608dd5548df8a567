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
    case MsgButtons::AbortRetry:
      return QMessageBox::Abort | QMessageBox::Retry;
    case MsgButtons::Ok:
      break;
  }
  return QMessageBox::Ok;
}

QMessageBox::StandardButton ToQt(MsgResult result) {
  switch (result) {
    case MsgResult::Ok:
      return QMessageBox::Ok;
    case MsgResult::Cancel:
      return QMessageBox::Cancel;
    case MsgResult::Yes:
      return QMessageBox::Yes;
    case MsgResult::No:
      return QMessageBox::No;
    case MsgResult::Abort:
      return QMessageBox::Abort;
    case MsgResult::Retry:
      break;
  }
  return QMessageBox::Retry;
}

// What Esc and the close box answer.
MsgResult EscapeAnswer(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::Ok:
      return MsgResult::Ok;
    case MsgButtons::YesNo:
      return MsgResult::No;
    case MsgButtons::AbortRetry:
      return MsgResult::Retry;
    case MsgButtons::OkCancel:
      break;
  }
  return MsgResult::Cancel;
}

}  // namespace

MsgResult QtMessageBoxes::Show(const MessageRequest& request) {
  // The program breaks its lines with a carriage return.
  QMessageBox box(ToQt(request.icon), request.caption,
                  QString(request.text).replace(QLatin1Char('\r'), QLatin1Char('\n')),
                  ToQt(request.buttons));
  box.setTextFormat(Qt::PlainText);
  const MsgResult escape = EscapeAnswer(request.buttons);
  box.setEscapeButton(ToQt(escape));
  if (request.defaultButton) box.setDefaultButton(ToQt(*request.defaultButton));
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
    case QMessageBox::Abort:
      return MsgResult::Abort;
    case QMessageBox::Retry:
      return MsgResult::Retry;
    default:
      return escape;
  }
}
