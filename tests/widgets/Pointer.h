#pragma once

#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

// The mouse as the window system reports it: events go to the window, and Qt
// works out enter, leave, mouse grabs and popups itself, as it does for a
// user's hand.
namespace Pointer {

inline QWindow* WindowOf(QWidget* widget) { return widget->window()->windowHandle(); }
inline QPoint InWindow(QWidget* widget, QPoint at) { return widget->mapTo(widget->window(), at); }

inline void Move(QWidget* widget, QPoint at) {
  QTest::mouseMove(WindowOf(widget), InWindow(widget, at));
}
inline void Press(QWidget* widget, QPoint at) {
  QTest::mousePress(WindowOf(widget), Qt::LeftButton, {}, InWindow(widget, at));
}
inline void Release(QWidget* widget, QPoint at) {
  QTest::mouseRelease(WindowOf(widget), Qt::LeftButton, {}, InWindow(widget, at));
}

}  // namespace Pointer
