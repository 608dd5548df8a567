#include "widgets/TextField.h"

#include <QFocusEvent>

void TextField::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (event->reason() != Qt::MouseFocusReason) selectAll();
}
