#include "widgets/TIeButtn.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFocusRect>

// The palette names the system colours differently: the border is the window
// frame colour (WindowText), the bevel's highlight is Light and its shadow
// Dark, the face is Button.

TIeButtn::TIeButtn(QWidget* parent) : QToolButton(parent) {
  setToolButtonStyle(Qt::ToolButtonTextOnly);
  // Tab reaches it, a click leaves the focus where it was.
  setFocusPolicy(Qt::TabFocus);
  resize(75, 25);
}

void TIeButtn::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& colours = palette();
  const QRect box = rect();
  painter.fillRect(box, colours.color(QPalette::Button));
  painter.setPen(colours.color(QPalette::WindowText));
  painter.drawRect(box.adjusted(0, 0, -1, -1));

  if (bevel_ != Bevel::None) {
    const QRect edge = box.adjusted(1, 1, -1, -1);
    QColor lit = colours.color(QPalette::Light);
    QColor shaded = colours.color(QPalette::Dark);
    if (bevel_ == Bevel::Lowered) std::swap(lit, shaded);
    painter.setPen(lit);
    painter.drawLine(edge.topLeft(), edge.topRight());
    painter.drawLine(edge.topLeft(), edge.bottomLeft());
    painter.setPen(shaded);
    painter.drawLine(edge.bottomLeft(), edge.bottomRight());
    painter.drawLine(edge.topRight(), edge.bottomRight());
  }

  painter.setFont(font());
  painter.setPen(colours.color(QPalette::ButtonText));
  painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, text());
  if (hasFocus()) DrawFocusMark(painter);
}

void TIeButtn::DrawFocusMark(QPainter& painter) {
  QStyleOptionFocusRect mark;
  mark.initFrom(this);
  // Shown however the focus came, not only after a key moved it.
  mark.state |= QStyle::State_KeyboardFocusChange;
  mark.rect = rect().adjusted(2, 2, -2, -2);
  mark.backgroundColor = palette().color(QPalette::Button);
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &mark, &painter, this);
}

void TIeButtn::enterEvent(QEnterEvent* event) {
  QToolButton::enterEvent(event);
  MouseEnter();
}

void TIeButtn::leaveEvent(QEvent* event) {
  QToolButton::leaveEvent(event);
  MouseLeave();
}

void TIeButtn::mousePressEvent(QMouseEvent* event) {
  QToolButton::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) SetBevel(Bevel::Lowered);
}

// While a button is held Qt keeps the pointer's leaving to itself until the
// release; the look follows the pointer at once.
void TIeButtn::mouseMoveEvent(QMouseEvent* event) {
  QToolButton::mouseMoveEvent(event);
  if (!(event->buttons() & Qt::LeftButton)) return;
  const bool inside = rect().contains(event->position().toPoint());
  if (inside && FMouseOut) MouseEnter();
  if (!inside && !FMouseOut) MouseLeave();
}

void TIeButtn::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QToolButton::mouseReleaseEvent(event);
    return;
  }
  const bool releasedOver = rect().contains(event->position().toPoint());
  QPointer<TIeButtn> alive(this);
  // The click runs its whole action here, a modal box included.
  QToolButton::mouseReleaseEvent(event);
  if (!alive) return;
  // The pointer may have gone anywhere while a box the click opened was up:
  // the edge follows where it is now, not where it was at the press.
  const bool over = releasedOver && !FMouseOut && underMouse();
  FMouseOut = !over;
  SetBevel(over ? Bevel::Raised : Bevel::None);
}

void TIeButtn::MouseEnter() {
  FMouseOut = false;
  SetBevel(Bevel::Raised);
}

void TIeButtn::MouseLeave() {
  FMouseOut = true;
  SetBevel(Bevel::None);
}

void TIeButtn::SetBevel(Bevel bevel) {
  if (bevel == bevel_) return;
  bevel_ = bevel;
  update();
}
