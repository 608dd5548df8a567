#include "widgets/KeyPreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "widgets/Captions.h"

KeyPreview::KeyPreview(QWidget& window, KeyDown keyDown, KeyUp keyUp)
    : QObject(&window), window_(window), keyDown_(std::move(keyDown)), keyUp_(std::move(keyUp)) {
  qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview() { qApp->removeEventFilter(this); }

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // Keys in a popup menu or a dialog belong to that window, not this one.
  if (!widget || widget->window() != &window_) return false;
  QWidget* focused = QApplication::focusWidget();
  if (widget != (focused && focused->window() == &window_ ? focused : &window_)) return false;
  auto& key = static_cast<QKeyEvent&>(*event);
  if (type == QEvent::KeyPress) return keyDown_ && keyDown_(key);
  if (keyUp_) keyUp_(key);
  return false;
}

void RepaintButtons(QWidget* form, int key) {
  if (!form) return;
  if (key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Alt) return;
  // Some systems leave a button's focus frame and accelerator marks stale
  // after Tab or Alt until something repaints it; Qt's styles repaint a
  // button themselves whenever its focus or the Alt state changes, so there
  // is nothing left to force here.
}
