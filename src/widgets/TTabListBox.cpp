#include "widgets/TTabListBox.h"

#include <QPainter>
#include <algorithm>

#include "widgets/Accessibility.h"
#include "widgets/LineOrder.h"

TabListModel::TabListModel(QObject* parent) : QAbstractListModel(parent) {
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  SetCollator(collator);
}

TabListModel::~TabListModel() = default;

void TabListModel::SetCollator(const QCollator& collator) {
  collation_ = std::make_unique<LineCollation>(collator);
}

int TabListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Count();
}

QVariant TabListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count()) return {};
  // A screen reader speaks the columns, not the tab between them.
  if (role == Qt::AccessibleTextRole) return SpokenLine(Text(index.row()));
  if (role == Qt::DisplayRole) return Text(index.row());
  if (role == RecordRole) return Record(index.row());
  return {};
}

ListLine TabListModel::Line(int row) const {
  const ListRow& at = content_.rows[static_cast<std::size_t>(row)];
  if (content_.texts) return {Text(row), at.record, {}};
  const ListLine& held = content_.held[at.key];
  return {held.text, at.record, held.stored};
}

QString TabListModel::Text(int row) const {
  const ListRow& at = content_.rows[static_cast<std::size_t>(row)];
  if (!content_.texts) return content_.held[at.key].text;
  Shown& shown = shown_[static_cast<std::size_t>(at.record) % kShown];
  if (shown.record != at.record) shown = {at.record, content_.texts->Text(at.record)};
  return shown.text;
}

void TabListModel::Reset(std::vector<ListLine> lines) {
  Snapshot content;
  const int workers = SortWorkersFor(lines.size());
  const KeyKind kind = KindFor(lines, *collation_);
  content.keys = KeyLines(lines.size(), *collation_, workers, kind,
                          [&](std::size_t i, const LineCollation& own, std::string& out) {
                            own.AppendLineKey(out, lines[i].text, kind);
                          });
  content.rows.resize(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i)
    content.rows[i] = {lines[i].record, static_cast<std::uint32_t>(i)};
  SortRows(content.rows, content.keys, workers);
  content.held = std::move(lines);
  Restore(std::move(content));
}

TabListModel::Snapshot TabListModel::SortedRead(LineKeys keys, std::vector<std::uint64_t> sources,
                                                ThreadTeam* team) {
  Snapshot content;
  content.rows.resize(keys.Count());
  for (std::size_t i = 0; i < keys.Count(); ++i)
    content.rows[i] = {static_cast<int>(i), static_cast<std::uint32_t>(i)};
  SortRows(content.rows, keys, SortWorkersFor(keys.Count()), team);
  content.keys = std::move(keys);
  content.sources = std::move(sources);
  return content;
}

void TabListModel::ResetRead(LineKeys keys, std::vector<std::uint64_t> sources,
                             std::shared_ptr<const LineTexts> texts, ThreadTeam* team) {
  Snapshot content = SortedRead(std::move(keys), std::move(sources), team);
  content.texts = std::move(texts);
  Restore(std::move(content));
}

void TabListModel::Restore(Snapshot&& content) {
  beginResetModel();
  content_ = std::move(content);
  ForgetShown();
  endResetModel();
}

TabListModel::Snapshot TabListModel::TakeAll() {
  beginResetModel();
  Snapshot snapshot = std::move(content_);
  content_ = Snapshot();
  ForgetShown();
  endResetModel();
  return snapshot;
}

std::vector<int> TabListModel::NumbersWithout(int removed, std::size_t count) {
  std::vector<int> numbers(count);
  for (std::size_t r = 0; r < count; ++r) {
    const int record = static_cast<int>(r);
    numbers[r] = record < removed ? record : record == removed ? -1 : record - 1;
  }
  return numbers;
}

bool TabListModel::Renumbered(Snapshot& content, const std::vector<int>& renumbered, int count) {
  std::vector<ListRow>& rows = content.rows;
  if (rows.size() != renumbered.size()) return false;
  std::vector<bool> seen(rows.size(), false);
  int kept = 0;
  for (const ListRow& row : rows) {
    const auto record = static_cast<std::size_t>(row.record);
    if (row.record < 0 || record >= rows.size() || seen[record]) return false;
    seen[record] = true;
    if (renumbered[record] >= 0) ++kept;
  }
  if (kept != count) return false;
  std::erase_if(rows, [&](const ListRow& row) {
    return renumbered[static_cast<std::size_t>(row.record)] < 0;
  });
  for (ListRow& row : rows) row.record = renumbered[static_cast<std::size_t>(row.record)];
  const LineKeys& keys = content.keys;
  const auto before = [&keys](const ListRow& a, const ListRow& b) { return RowBefore(keys, a, b); };
  if (!content.sorted) {
    SortRows(rows, keys, SortWorkersFor(rows.size()));
    content.sorted = true;
    return true;
  }
  // Only lines with equal keys can have changed places, and only when the
  // new numbers do not keep the records' order (a delete keeps it): they
  // follow their records' new numbers.
  int last = -1;
  const bool keepsOrder = std::all_of(renumbered.begin(), renumbered.end(), [&last](int number) {
    if (number < 0) return true;
    const bool later = number > last;
    last = number;
    return later;
  });
  if (keepsOrder) return true;
  for (std::size_t first = 0; first < rows.size();) {
    std::size_t end = first + 1;
    while (end < rows.size() && keys.Compare(rows[first].key, rows[end].key) == 0) ++end;
    if (end - first > 1)
      std::sort(rows.begin() + static_cast<std::ptrdiff_t>(first),
                rows.begin() + static_cast<std::ptrdiff_t>(end), before);
    first = end;
  }
  return true;
}

bool TabListModel::MadeFrom(const Snapshot& lines, const std::vector<std::uint64_t>& fresh) {
  if (!lines.texts || lines.rows.size() != fresh.size()) return false;
  return std::all_of(lines.rows.begin(), lines.rows.end(), [&](const ListRow& row) {
    const auto record = static_cast<std::size_t>(row.record);
    return record < fresh.size() && lines.sources[row.key] == fresh[record];
  });
}

bool TabListModel::RestoreWithout(Snapshot&& earlier, int removed,
                                  const std::vector<std::string_view>& stored) {
  const std::size_t count = earlier.rows.size();
  // Lines read through their texts carry no stored bytes to recognise.
  if (earlier.texts || !earlier.sorted || count != stored.size() + 1 || removed < 0 ||
      static_cast<std::size_t>(removed) >= count)
    return false;
  // The earlier lines must carry each record number 0 .. count-1 once.
  std::vector<const ListRow*> byRecord(count, nullptr);
  for (const ListRow& row : earlier.rows) {
    const int record = row.record;
    if (record < 0 || static_cast<std::size_t>(record) >= count || byRecord[record]) return false;
    byRecord[record] = &row;
  }
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const ListRow* was = byRecord[i < static_cast<std::size_t>(removed) ? i : i + 1];
    const std::string& bytes = earlier.held[was->key].stored;
    if (bytes.empty() || bytes != stored[i]) return false;
  }
  if (!Renumbered(earlier, NumbersWithout(removed, count), static_cast<int>(stored.size())))
    return false;
  Restore(std::move(earlier));
  return true;
}

bool TabListModel::Renumber(const std::vector<int>& renumbered, int count) {
  Snapshot content = TakeAll();
  const bool done = Renumbered(content, renumbered, count);
  Restore(std::move(content));
  return done;
}

void TabListModel::KeyWithCollator() {
  // Each key's text, by the place it was added at: held, or read by the
  // record of the row that has it (a key no row has any longer is never
  // compared again).
  std::vector<int> recordOf(content_.keys.Count(), -1);
  for (const ListRow& row : content_.rows) recordOf[row.key] = row.record;
  LineKeys keys;
  keys.Reserve(content_.keys.Count(), content_.keys.Count() * 64);
  std::string key;
  for (std::size_t i = 0; i < recordOf.size(); ++i) {
    key.clear();
    const QString text = content_.texts
                             ? recordOf[i] >= 0 ? content_.texts->Text(recordOf[i]) : QString()
                             : content_.held[i].text;
    collation_->AppendLineKey(key, text);
    keys.Add(key);
  }
  content_.keys = std::move(keys);
}

std::uint32_t TabListModel::AddKey(const ListLine& line) {
  // One list's keys are of one kind: the table's while it covers every line.
  if (content_.keys.Count() == 0) {
    const bool table = collation_->UseTable(1) && collation_->TableCovers(line.text);
    content_.keys.SetKind(table ? KeyKind::Table : KeyKind::Collator);
  } else if (content_.keys.Kind() == KeyKind::Table && !collation_->TableCovers(line.text)) {
    KeyWithCollator();
  }
  std::string key;
  collation_->AppendLineKey(key, line.text, content_.keys.Kind());
  if (content_.texts) {
    content_.sources.push_back(LineFingerprint(line.stored));
  } else {
    content_.held.push_back(line);
  }
  return content_.keys.Add(key);
}

std::size_t TabListModel::SortedPlace(const ListRow& row) const {
  const auto at = std::upper_bound(
      content_.rows.begin(), content_.rows.end(), row,
      [this](const ListRow& a, const ListRow& b) { return RowBefore(content_.keys, a, b); });
  return static_cast<std::size_t>(at - content_.rows.begin());
}

int TabListModel::Insert(ListLine line) {
  const ListRow added{line.record, AddKey(line)};
  const std::size_t place = SortedPlace(added);
  const int row = static_cast<int>(place);
  beginInsertRows(QModelIndex(), row, row);
  content_.rows.insert(content_.rows.begin() + static_cast<std::ptrdiff_t>(place), added);
  ForgetShown();
  endInsertRows();
  return row;
}

void TabListModel::ReplaceAt(int row, ListLine line) {
  content_.rows[static_cast<std::size_t>(row)] = {line.record, AddKey(line)};
  content_.sorted = false;
  ForgetShown();
  emit dataChanged(index(row), index(row));
}

void TabListModel::ForgetShown() const { shown_.fill(Shown()); }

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
