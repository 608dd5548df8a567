#include "widgets/TTabListBox.h"

#include <QPainter>
#include <algorithm>

#include "widgets/Accessibility.h"
#include "widgets/LineOrder.h"

TabListModel::TabListModel(QObject* parent) : QAbstractListModel(parent) {
  collator_.setCaseSensitivity(Qt::CaseInsensitive);
}

void TabListModel::SetCollator(const QCollator& collator) { collator_ = collator; }

int TabListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Count();
}

QVariant TabListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count()) return {};
  // A screen reader speaks the columns, not the tab between them.
  if (role == Qt::AccessibleTextRole) return SpokenLine(data(index, Qt::DisplayRole).toString());
  const ListLine& line = *lines_[index.row()];
  if (role == Qt::DisplayRole) return line.text;
  if (role == RecordRole) return line.record;
  return {};
}

void TabListModel::Reset(std::vector<ListLine> lines) {
  const std::vector<std::uint32_t> order =
      SortedOrder(lines, collator_, SortWorkersFor(lines.size()));
  std::vector<std::unique_ptr<ListLine>> sorted;
  sorted.reserve(order.size());
  for (const std::uint32_t i : order)
    sorted.push_back(std::make_unique<ListLine>(std::move(lines[i])));
  beginResetModel();
  lines_ = std::move(sorted);
  sorted_ = true;
  endResetModel();
}

TabListModel::Snapshot TabListModel::TakeAll() {
  beginResetModel();
  Snapshot snapshot{std::move(lines_), sorted_};
  lines_.clear();
  sorted_ = true;
  endResetModel();
  return snapshot;
}

bool TabListModel::RestoreWithout(Snapshot&& earlier, int removed,
                                  const std::vector<std::string_view>& stored) {
  const std::size_t count = earlier.lines.size();
  if (!earlier.sorted || count != stored.size() + 1 || removed < 0 ||
      static_cast<std::size_t>(removed) >= count)
    return false;
  // The earlier lines must carry each record number 0 .. count-1 once.
  std::vector<const ListLine*> byRecord(count, nullptr);
  for (const auto& line : earlier.lines) {
    const int record = line->record;
    if (record < 0 || static_cast<std::size_t>(record) >= count || byRecord[record]) return false;
    byRecord[record] = line.get();
  }
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const ListLine* was = byRecord[i < static_cast<std::size_t>(removed) ? i : i + 1];
    if (was->stored.empty() || was->stored != stored[i]) return false;
  }
  std::vector<std::unique_ptr<ListLine>> kept;
  kept.reserve(stored.size());
  for (auto& line : earlier.lines) {
    int& record = line->record;
    if (record == removed) continue;
    if (record > removed) --record;
    kept.push_back(std::move(line));
  }
  beginResetModel();
  lines_ = std::move(kept);
  sorted_ = true;
  endResetModel();
  return true;
}

int TabListModel::Insert(ListLine line) {
  const std::vector<QCollatorSortKey> keys = ColumnKeys(collator_, line.text);
  const auto at = std::upper_bound(
      lines_.begin(), lines_.end(), line.record,
      [&](int record, const std::unique_ptr<ListLine>& probe) {
        return CompareLines(keys, record, ColumnKeys(collator_, probe->text), probe->record) < 0;
      });
  const int row = static_cast<int>(at - lines_.begin());
  beginInsertRows(QModelIndex(), row, row);
  lines_.insert(at, std::make_unique<ListLine>(std::move(line)));
  endInsertRows();
  return row;
}

void TabListModel::ReplaceAt(int row, ListLine line) {
  lines_[row] = std::make_unique<ListLine>(std::move(line));
  sorted_ = false;
  emit dataChanged(index(row), index(row));
}

int TabStops::AtOrAfter(int x) const {
  const auto stop = std::lower_bound(set.begin(), set.end(), std::max(x, 1));
  if (stop != set.end()) return *stop;
  const int step = std::max(interval, 1);
  const int from = std::max(x, set.empty() ? 1 : set.back() + 1);
  return (from + step - 1) / step * step;
}

std::vector<ColumnPlace> LayOutColumns(const std::vector<int>& widths, const TabStops& stops,
                                       int gap, int available) {
  const std::size_t count = widths.size();
  std::vector<ColumnPlace> places(count);
  for (std::size_t i = 1; i < count; ++i) places[i].left = stops.AtOrAfter(places[i - 1].left + 1);
  std::size_t drawn = 0;
  while (drawn < count && places[drawn].left < available) ++drawn;
  // Each column keeps its stop whatever the one before it holds, so the
  // phones of all lines stand in one column; a text that would reach the
  // next column, or the edge, is shortened to end before it.
  for (std::size_t i = 0; i < drawn; ++i) {
    const int right = i + 1 < drawn ? places[i + 1].left - gap : available;
    places[i].width = std::clamp(right - places[i].left, 0, widths[i]);
  }
  return places;
}

class TabDelegate : public QStyledItemDelegate {
 public:
  explicit TabDelegate(TTabListBox* list) : QStyledItemDelegate(list), list_(list) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {option.rect.width(), list_->lineHeight_};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QStringList columns = opt.text.split(QLatin1Char('\t'));
    opt.text.clear();
    list_->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, list_);

    const QFontMetrics metrics(opt.font);
    std::vector<int> widths;
    for (const QString& column : columns) widths.push_back(metrics.horizontalAdvance(column));
    const QRect area = opt.rect.adjusted(kMargin, 0, -kMargin, 0);
    // One average character keeps a name that ends near a stop from reading
    // on into the phone.
    const std::vector<ColumnPlace> places =
        LayOutColumns(widths, list_->Stops(), metrics.averageCharWidth(), area.width());

    const bool selected = opt.state & QStyle::State_Selected;
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(
        opt.palette.color(QPalette::Normal, selected ? QPalette::HighlightedText : QPalette::Text));
    for (std::size_t i = 0; i < places.size(); ++i) {
      const ColumnPlace& place = places[i];
      if (place.width <= 0) continue;
      const QString& text = columns[static_cast<qsizetype>(i)];
      const QRect cell(area.left() + place.left, area.top(), place.width, area.height());
      painter->drawText(
          cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
          place.width < widths[i] ? metrics.elidedText(text, Qt::ElideRight, place.width) : text);
    }
    painter->restore();
  }

 private:
  static constexpr int kMargin = 2;  // pixels kept clear at either end of a line
  TTabListBox* list_;
};

TTabListBox::TTabListBox(QWidget* parent) : QListView(parent), model_(new TabListModel(this)) {
  setModel(model_);
  setItemDelegate(new TabDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTextElideMode(Qt::ElideNone);
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected) {
            // Only the user's choices count as clicks; the program selects
            // lines through SetItemIndex.
            if (!settingIndex_ && !selected.isEmpty()) emit Clicked();
          });
}

void TTabListBox::SetTabStops(std::vector<int> dialogUnits) {
  tabStops_ = std::move(dialogUnits);
  viewport()->update();
}

std::vector<int> TTabListBox::TabStopPixels() const {
  const int average = fontMetrics().averageCharWidth();
  std::vector<int> pixels;
  for (int units : tabStops_) pixels.push_back(units * average / 4);
  return pixels;
}

TabStops TTabListBox::Stops() const {
  // Without set stops a tab advances to the next multiple of 32 dialog units.
  return {TabStopPixels(), 32 * fontMetrics().averageCharWidth() / 4};
}

void TTabListBox::SetLineHeight(int pixels) {
  lineHeight_ = pixels;
  doItemsLayout();
}

QItemSelectionModel::SelectionFlags TTabListBox::selectionCommand(const QModelIndex& index,
                                                                  const QEvent* event) const {
  const QItemSelectionModel::SelectionFlags command = QListView::selectionCommand(index, event);
  // Show detail, Enter and Delete all act on the chosen line; a gesture that
  // would leave none chosen would leave them doing nothing.
  if (!index.isValid() || command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
    return QItemSelectionModel::NoUpdate;
  return command;
}

int TTabListBox::ItemIndex() const {
  const QModelIndexList selected = selectionModel()->selectedIndexes();
  return selected.isEmpty() ? -1 : selected.first().row();
}

void TTabListBox::SetItemIndex(int row) {
  settingIndex_ = true;
  if (row < 0 || row >= Count()) {
    selectionModel()->clear();
  } else {
    const QModelIndex index = model_->index(row);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
  }
  settingIndex_ = false;
}
