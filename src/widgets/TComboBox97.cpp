#include "widgets/TComboBox97.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>

// The flat look is drawn in the system's colours, which the application
// palette holds: button text (the outer line), Base (the window colour of
// the inner line), Button (the face of the drop-down button).

namespace {

constexpr int kTextIndent = 2;

// A rectangle given by its edges, the right and bottom ones excluded, as the
// drawing of the flat look is measured.
QRect Edges(int left, int top, int right, int bottom) {
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// The one way items are drawn, in the list and in the box: the item's
// rectangle filled with the selection or the background colour, its text
// written two pixels in from the left.
void DrawItem(QPainter& painter, const QRect& box, const QString& text, bool selected,
              const QPalette& colours, const QColor& background, const QFont& font) {
  painter.fillRect(box, selected ? colours.color(QPalette::Highlight) : background);
  painter.setPen(colours.color(selected ? QPalette::HighlightedText : QPalette::Text));
  painter.setFont(font);
  painter.drawText(box.adjusted(kTextIndent, 0, 0, 0),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

class FixedHeightItems : public QStyledItemDelegate {
 public:
  explicit FixedHeightItems(TComboBox97& box) : QStyledItemDelegate(&box), box_(box) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), box_.ItemHeight()};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    DrawItem(*painter, option.rect, index.data(Qt::DisplayRole).toString(),
             option.state.testFlag(QStyle::State_Selected), option.palette, box_.Color(),
             box_.font());
  }

 private:
  TComboBox97& box_;
};

}  // namespace

TComboBox97::TComboBox97(QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  setItemDelegate(new FixedHeightItems(*this));
  color_ = palette().color(QPalette::Base);
  FSavedColor = color_;
  FSavedParentColor = parentColor_;
  FButtonWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) + 2;
}

void TComboBox97::SetFlat(bool value) {
  if (value == FFlat) return;
  FFlat = value;
  setFrame(!value);
  update();
}

QColor TComboBox97::Color() const {
  if (parentColor_ && parentWidget()) return parentWidget()->palette().color(QPalette::Window);
  return color_;
}

void TComboBox97::SetColor(const QColor& color) {
  color_ = color;
  parentColor_ = false;
  ApplyColor();
}

void TComboBox97::SetParentColor(bool value) {
  parentColor_ = value;
  ApplyColor();
}

// The standard drawing and the list fill with the palette's Base; a disabled
// box keeps the style's own disabled colours.
void TComboBox97::ApplyColor() {
  QPalette colours = palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
    colours.setColor(group, QPalette::Base, Color());
  setPalette(colours);
  update();
}

void TComboBox97::SetItemHeight(int pixels) {
  itemHeight_ = pixels;
  // The list measures its rows again when it next opens.
  view()->reset();
}

void TComboBox97::SetItemIndex(int index) {
  setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

int TComboBox97::IndexOfItem(const QString& text) const {
  for (int i = 0; i < count(); ++i)
    if (itemText(i).compare(text, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QString TComboBox97::Text() const {
  return currentIndex() < 0 ? QString() : itemText(currentIndex());
}

int TComboBox97::TextRoom() const {
  if (!FFlat) {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this)
        .width();
  }
  return TextArea().width() - kTextIndent;
}

QRect TComboBox97::TextArea() const {
  // The text stops where the drop-down button's face and edge begin.
  return Edges(3, 3, width() - FButtonWidth - 4, height() - 3);
}

QRect TComboBox97::ButtonArea() const {
  return Edges(width() - FButtonWidth, 0, width(), height());
}

void TComboBox97::paintEvent(QPaintEvent* event) {
  if (!FFlat) {
    QComboBox::paintEvent(event);
    return;
  }
  QPainter painter(this);
  painter.fillRect(rect(), Color());
  DrawButton(painter);
  painter.save();
  painter.setClipRegion(
      QRegion(rect()).subtracted(Edges(width() - FButtonWidth - 4, 0, width(), height())));
  DrawSelectedItem(painter);
  painter.restore();
  DrawFlatFrame(painter);
}

// A down arrow on a flat face.
void TComboBox97::DrawButton(QPainter& painter) const {
  const QPalette system = QApplication::palette(this);
  const QRect face = ButtonArea().adjusted(1, 1, -1, -1);
  painter.fillRect(face, system.color(QPalette::Button));
  painter.setPen(
      system.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  const QPoint tip = face.center() + QPoint(0, 2);
  for (int row = 0; row < 4; ++row)
    painter.drawLine(tip.x() - row, tip.y() - row, tip.x() + row, tip.y() - row);
}

// The box shows its selected item as the list draws it, marked as selected
// while the box has the focus and its list is closed.
void TComboBox97::DrawSelectedItem(QPainter& painter) const {
  if (currentIndex() < 0) return;
  QPalette colours = palette();
  if (!isEnabled()) colours.setCurrentColorGroup(QPalette::Disabled);
  const bool marked = hasFocus() && !view()->isVisible();
  DrawItem(painter, Edges(3, 3, width() - FButtonWidth, height() - 3), Text(), marked, colours,
           Color(), font());
}

void TComboBox97::DrawFlatFrame(QPainter& painter) const {
  if (!FFlat) return;
  DrawBorder(painter);
  DrawButtonEdge(painter);
}

// A dark outer line and a light inner one around the whole box.
void TComboBox97::DrawBorder(QPainter& painter) const {
  const QPalette system = QApplication::palette(this);
  painter.setPen(system.color(QPalette::ButtonText));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  painter.setPen(system.color(QPalette::Base));
  painter.drawRect(rect().adjusted(1, 1, -2, -2));
}

// A ring of button face around the drop-down button, where a standard box
// has its raised edge, so that the arrow stands on a flat face.
void TComboBox97::DrawButtonEdge(QPainter& painter) const {
  const int w = width();
  const int h = height();
  QRegion ring(Edges(w - FButtonWidth + 1, 3, w - 3, h - 3));
  ring -= Edges(w - FButtonWidth + 4, 4, w - 4, h - 4);
  const QColor face = QApplication::palette(this).color(QPalette::Button);
  for (const QRect& part : ring) painter.fillRect(part, face);
}

void TComboBox97::changeEvent(QEvent* event) {
  QComboBox::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) EnabledChanged();
}

// A disabled flat box takes its parent's colour and gets its own back when
// enabled again, also when it stopped being flat in between.
void TComboBox97::EnabledChanged() {
  if (isEnabled()) {
    if (!colorLent_) return;
    colorLent_ = false;
    SetColor(FSavedColor);
    SetParentColor(FSavedParentColor);
    return;
  }
  if (!FFlat) return;
  FSavedParentColor = parentColor_;
  FSavedColor = Color();
  colorLent_ = true;
  SetParentColor(true);
}

// Qt opens the list in the standard handling of the press, so whether the
// press left it dropped down is known only afterwards.
void TComboBox97::mousePressEvent(QMouseEvent* event) {
  QComboBox::mousePressEvent(event);
  if (view()->isVisible()) SetPressed(true);
}

void TComboBox97::mouseMoveEvent(QMouseEvent* event) {
  if (FPressed) CheckRelease(event->position().toPoint());
  QComboBox::mouseMoveEvent(event);
}

void TComboBox97::mouseReleaseEvent(QMouseEvent* event) {
  CheckRelease({-1, -1});
  QComboBox::mouseReleaseEvent(event);
}

// While the list is open it takes the mouse, so the pointer's moves and the
// release reach this box only through the application.
bool TComboBox97::eventFilter(QObject* watched, QEvent* event) {
  if (!FPressed || watched == this || !watched->isWidgetType()) return false;
  if (event->type() == QEvent::MouseMove) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    CheckRelease(mapFromGlobal(mouse->globalPosition().toPoint()));
  } else if (event->type() == QEvent::MouseButtonRelease) {
    CheckRelease({-1, -1});
  }
  return false;
}

void TComboBox97::SetPressed(bool value) {
  FPressed = value;
  if (value)
    qApp->installEventFilter(this);
  else
    qApp->removeEventFilter(this);
  update();
}

// The frame is drawn again, once, when the pointer has left the button area.
void TComboBox97::CheckRelease(QPoint at) {
  if (FPressed && !ButtonArea().contains(at)) SetPressed(false);
}
