#include "widgets/TextFit.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <vector>

#include "widgets/TComboBox97.h"
#include "widgets/TIeButtn.h"

namespace {

constexpr char kDesignLeft[] = "designLeft";
constexpr char kDesignWidth[] = "designWidth";
// What a push keeps between two neighbours, or between a frame and what it
// holds, unless they were drawn closer.
constexpr int kLeastGap = 4;

int Remembered(QWidget& widget, const char* name, int now) {
  const QVariant kept = widget.property(name);
  if (kept.isValid()) return kept.toInt();
  widget.setProperty(name, now);
  return now;
}

// Without the "&" that marks an accelerator ("&&" stands for one "&").
QString Shown(const QString& caption) {
  QString shown;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) ++i;
    shown += caption[i];
  }
  return shown;
}

int WidestLine(const QFontMetrics& metrics, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n')))
    widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

std::optional<TextFit> LabelFit(const QLabel& label) {
  if (label.wordWrap() || label.text().isEmpty() || !label.pixmap().isNull()) return std::nullopt;
  const int indent = std::max(label.indent(), 0);
  const int room = label.contentsRect().width() - 2 * label.margin() - indent;
  return TextFit{WidestLine(label.fontMetrics(), label.text()), room};
}

// Check and radio buttons draw their text in the style's contents area,
// beside the indicator.
template <typename Box>
TextFit BoxFit(const Box& box, QStyle::SubElement contents) {
  QStyleOptionButton option;
  option.initFrom(&box);
  option.text = box.text();
  const int room = box.style()->subElementRect(contents, &option, &box).width();
  return {box.fontMetrics().horizontalAdvance(Shown(box.text())), room};
}

TextFit PushButtonFit(const QPushButton& button) {
  QStyleOptionButton option;
  option.initFrom(&button);
  option.text = button.text();
  if (button.autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
  if (button.isDefault()) option.features |= QStyleOptionButton::DefaultButton;
  if (button.isFlat()) option.features |= QStyleOptionButton::Flat;
  const int room =
      button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button).width();
  return {button.fontMetrics().horizontalAdvance(Shown(button.text())), room};
}

TextFit FlatButtonFit(const TIeButtn& button) {
  // The caption is centred inside the one-pixel border and bevel.
  return {button.fontMetrics().horizontalAdvance(Shown(button.text())), button.width() - 4};
}

std::optional<TextFit> ListFit(const TComboBox97& list) {
  if (list.count() == 0) return std::nullopt;
  int widest = 0;
  for (int i = 0; i < list.count(); ++i)
    widest = std::max(widest, list.fontMetrics().horizontalAdvance(list.itemText(i)));
  return TextFit{widest, list.TextRoom()};
}

bool IsFrame(const QWidget& widget) {
  const auto* frame = qobject_cast<const QFrame*>(&widget);
  return frame && !qobject_cast<const QLabel*>(frame) &&
         !qobject_cast<const QAbstractScrollArea*>(frame);
}

// A panel of controls placed by hand, which is laid out as a window is.
bool IsPanel(const QWidget& widget) {
  if (widget.isWindow() || widget.layout()) return false;
  if (!IsFrame(widget) && widget.metaObject() != &QWidget::staticMetaObject) return false;
  for (const QObject* child : widget.children())
    if (const auto* control = qobject_cast<const QWidget*>(child); control && !control->isWindow())
      return true;
  return false;
}

// The controls of one container, each at the place and width it was drawn
// with, and where they go once every text has the room it needs.
class Row {
 public:
  explicit Row(QWidget& container) {
    for (QObject* child : container.children()) {
      auto* control = qobject_cast<QWidget*>(child);
      if (!control || control->isWindow()) continue;
      if (IsPanel(*control)) FitToTexts(*control);
      items_.push_back(Measure(*control));
    }
    for (std::size_t i = 0; i < items_.size(); ++i) FindHolder(i);
  }

  // Moves and widens the controls; returns the width the container needs,
  // which was drawn `designWidth` wide.
  int Apply(int designWidth) {
    int needed = designWidth;
    for (std::size_t i = 0; i < items_.size(); ++i) {
      const int margin = designWidth - items_[i].DesignRight();
      needed = std::max(needed, Right(i) + std::clamp(margin, 0, kLeastGap));
    }
    for (std::size_t i = 0; i < items_.size(); ++i) {
      const Item& item = items_[i];
      int right = Right(i);
      // A frame drawn across to the edge stays across when the container
      // widens.
      const int margin = designWidth - item.DesignRight();
      if (item.frame && margin >= 0 && margin <= kLeastGap)
        right = std::max(right, needed - margin);
      item.widget->setGeometry(Left(i), item.widget->y(), right - Left(i), item.widget->height());
    }
    return needed;
  }

 private:
  struct Item {
    QWidget* widget = nullptr;
    int designLeft = 0;
    int designWidth = 0;
    int top = 0;
    int bottom = 0;
    // The width its own text needs, never less than the one drawn.
    int width = 0;
    bool frame = false;
    std::optional<std::size_t> holder;
    std::vector<std::size_t> held;
    std::optional<int> left;
    std::optional<int> right;

    int DesignRight() const { return designLeft + designWidth; }
    bool SharesARowWith(const Item& other) const {
      return top < other.bottom && other.top < bottom;
    }
    bool DrawnAround(const Item& other) const {
      return frame && designLeft <= other.designLeft && other.DesignRight() <= DesignRight() &&
             top <= other.top && other.bottom <= bottom;
    }
  };

  static Item Measure(QWidget& control) {
    Item item;
    item.widget = &control;
    item.designLeft = Remembered(control, kDesignLeft, control.x());
    item.designWidth = DesignWidth(control);
    item.top = control.y();
    item.bottom = control.y() + control.height();
    item.frame = IsFrame(control) && !IsPanel(control);
    // A panel was just laid out; any other control's text room grows with
    // its width, pixel for pixel.
    int width = IsPanel(control) ? control.width() : item.designWidth;
    if (const std::optional<TextFit> fit = FitOf(control))
      width = control.width() + fit->text - fit->room;
    item.width = std::max(item.designWidth, width);
    return item;
  }

  // The innermost frame drawn around a control holds it.
  void FindHolder(std::size_t i) {
    for (std::size_t f = 0; f < items_.size(); ++f) {
      if (f == i || !items_[f].DrawnAround(items_[i])) continue;
      if (!items_[i].holder || items_[*items_[i].holder].DrawnAround(items_[f]))
        items_[i].holder = f;
    }
    if (items_[i].holder) items_[*items_[i].holder].held.push_back(i);
  }

  // A control stays where it was drawn unless the frame holding it moved or
  // a neighbour on its left grew into it. Everything it depends on was
  // drawn further left, so the recursion ends.
  int Left(std::size_t i) {
    Item& item = items_[i];
    if (item.left) return *item.left;
    int left = item.designLeft;
    if (item.holder)
      left = std::max(left, Left(*item.holder) + item.designLeft - items_[*item.holder].designLeft);
    for (std::size_t j = 0; j < items_.size(); ++j) {
      const Item& other = items_[j];
      if (j == i || !other.SharesARowWith(item) || other.DesignRight() > item.designLeft) continue;
      left = std::max(left, Right(j) + std::min(item.designLeft - other.DesignRight(), kLeastGap));
    }
    item.left = left;
    return left;
  }

  // A frame reaches as far as what it holds needs.
  int Right(std::size_t i) {
    Item& item = items_[i];
    if (item.right) return *item.right;
    int right = Left(i) + item.width;
    for (std::size_t k : item.held) {
      const int margin = item.DesignRight() - items_[k].DesignRight();
      right = std::max(right, Right(k) + std::min(margin, kLeastGap));
    }
    item.right = right;
    return right;
  }

  std::vector<Item> items_;
};

}  // namespace

std::optional<TextFit> FitOf(const QWidget& control) {
  if (const auto* label = qobject_cast<const QLabel*>(&control)) return LabelFit(*label);
  if (const auto* box = qobject_cast<const QCheckBox*>(&control))
    return BoxFit(*box, QStyle::SE_CheckBoxContents);
  if (const auto* radio = qobject_cast<const QRadioButton*>(&control))
    return BoxFit(*radio, QStyle::SE_RadioButtonContents);
  if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
    if (button->text().isEmpty()) return std::nullopt;
    return PushButtonFit(*button);
  }
  if (const auto* flat = qobject_cast<const TIeButtn*>(&control)) {
    if (flat->text().isEmpty()) return std::nullopt;
    return FlatButtonFit(*flat);
  }
  if (const auto* list = qobject_cast<const TComboBox97*>(&control)) return ListFit(*list);
  return std::nullopt;
}

int DesignWidth(QWidget& control) { return Remembered(control, kDesignWidth, control.width()); }

void FitToTexts(QWidget& container) {
  const int designWidth = DesignWidth(container);
  const int width = Row(container).Apply(designWidth);
  if (container.isWindow() && container.minimumWidth() == container.maximumWidth())
    container.setFixedWidth(width);
  else
    container.resize(width, container.height());
}
