#pragma once

#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

// Gives a window every key before its focused control sees it, once per key
// (Qt delivers a key to the focused control and then to each of its parents;
// only the first delivery counts). `keyDown` returns true when it used the
// key up, which the control then does not get; `keyUp` only looks.
class KeyPreview : public QObject {
 public:
  using KeyDown = std::function<bool(QKeyEvent&)>;
  using KeyUp = std::function<void(QKeyEvent&)>;

  KeyPreview(QWidget& window, KeyDown keyDown, KeyUp keyUp);
  ~KeyPreview() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window_;
  KeyDown keyDown_;
  KeyUp keyUp_;
};

// The key-release routine of every program window, after Tab or Alt: the
// moment the window's push buttons, radio buttons and check boxes would need
// repainting for their focus and accelerator marks to follow the keyboard.
// Nothing happens without a window or for any other key.
void RepaintButtons(QWidget* form, int key);
