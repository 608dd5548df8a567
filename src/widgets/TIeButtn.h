#pragma once

#include <QToolButton>

class QEnterEvent;
class QPainter;

// A flat button: a box with a thin border at rest, a raised edge while the
// pointer is over it, a sunken one while the left button holds it. It clicks
// as any button does, when the press is released over it, or with the space
// bar once Tab has brought the focus to it, which a dotted mark then shows.
class TIeButtn : public QToolButton {
  Q_OBJECT
 public:
  enum class Bevel { None, Raised, Lowered };

  explicit TIeButtn(QWidget* parent = nullptr);

  // The one-pixel edge just inside the border.
  Bevel OuterBevel() const { return bevel_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void MouseEnter();
  void MouseLeave();
  void SetBevel(Bevel bevel);
  void DrawFocusMark(QPainter& painter);

  // True once the pointer has left the button, false once it came in.
  bool FMouseOut = false;
  Bevel bevel_ = Bevel::None;
};
