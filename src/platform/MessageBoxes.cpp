#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>

#include "platform/WindowFrame.h"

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

// A box takes its final size only as it is shown, and only then can one
// asked for at a place be kept on the screen.
class PlacedBox : public QMessageBox {
 public:
  PlacedBox(const MessageRequest& request, std::optional<QPoint> place)
      : QMessageBox(ToQt(request.icon), request.caption,
                    QString(request.text).replace(QLatin1Char('\r'), QLatin1Char('\n')),
                    ToQt(request.buttons)),
        place_(place) {}

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    if (place_) MoveOnScreen(*this, *place_);
  }

 private:
  std::optional<QPoint> place_;
};

}  // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(const MessageRequest& request) {
  // The program breaks its lines with a carriage return.
  std::unique_ptr<QMessageBox> box = std::make_unique<PlacedBox>(request, request.topLeft);
  box->setTextFormat(Qt::PlainText);
  box->setEscapeButton(ToQt(EscapeAnswer(request.buttons)));
  if (request.defaultButton) box->setDefaultButton(ToQt(*request.defaultButton));
  // The box sizes itself to its text when it is shown; a short text would
  // leave too narrow a title bar for its caption. Its layout is a grid.
  if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
    grid->addItem(new QSpacerItem(TitleBarWidth(request.caption), 0, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  box->adjustSize();
  if (request.topLeft) {
    box->move(*request.topLeft);
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    box->move(screen->geometry().center() - box->rect().center());
  }
  return box;
}

MsgResult QtMessageBoxes::Show(const MessageRequest& request) {
  const std::unique_ptr<QMessageBox> box = MakeMessageBox(request);
  switch (box->exec()) {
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
      return EscapeAnswer(request.buttons);
  }
}
