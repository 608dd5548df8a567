#pragma once

#include <QColor>
#include <QComboBox>

// A drop-down list that can draw itself flat: a dark outer line and a light
// inner one around the whole box, and a flat drop-down button. The items are
// drawn at one fixed height, each as a filled box with its text two pixels in.
// Everything else is the standard combo box.
class TComboBox97 : public QComboBox {
  Q_OBJECT
 public:
  explicit TComboBox97(QWidget* parent = nullptr);

  bool Flat() const { return FFlat; }
  // Setting the value it already has repaints nothing.
  void SetFlat(bool value);

  // The colour the box is filled with. Setting it stops taking the parent's.
  QColor Color() const;
  void SetColor(const QColor& color);
  // Whether the box takes its parent window's colour instead of its own.
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool value);

  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int pixels);

  // The selected item, -1 for none; an index outside the list selects none.
  int ItemIndex() const { return currentIndex(); }
  void SetItemIndex(int index);
  // The item whose text matches exactly, letter case aside; -1 when none does.
  int IndexOfItem(const QString& text) const;
  // The selected item's text, empty when none is selected.
  QString Text() const;

  // Width of the drop-down button area, in pixels.
  int ButtonWidth() const { return FButtonWidth; }
  // The width the box gives the text of its selected item.
  int TextRoom() const;
  // True from a press that left the list dropped down until the pointer
  // leaves the button area or a button is released.
  bool Pressed() const { return FPressed; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QRect ButtonArea() const;
  QRect TextArea() const;
  void EnabledChanged();
  void ApplyColor();
  void DrawButton(QPainter& painter) const;
  void DrawSelectedItem(QPainter& painter) const;
  void DrawFlatFrame(QPainter& painter) const;
  void DrawBorder(QPainter& painter) const;
  void DrawButtonEdge(QPainter& painter) const;
  void SetPressed(bool value);
  void CheckRelease(QPoint at);

  bool FFlat = false;
  QColor color_;
  bool parentColor_ = false;
  // The own colour and parent-colour flag, kept while a flat box is disabled.
  QColor FSavedColor;
  bool FSavedParentColor = false;
  // Whether the disabled box is showing its parent's colour in place of the
  // saved one, which enabling gives back.
  bool colorLent_ = false;
  int FButtonWidth = 0;
  bool FPressed = false;
  int itemHeight_ = 16;
};
