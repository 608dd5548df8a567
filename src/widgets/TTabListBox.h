#pragma once

#include <QAbstractListModel>
#include <QCollator>
#include <QListView>
#include <QStyledItemDelegate>
#include <memory>
#include <string_view>
#include <vector>

#include "store/ContactLine.h"

// The lines of a TTabListBox, kept in the order of their collation keys.
// Sorting compares the columns one after the other (so a name sorts before
// the phone that follows it), letter case ignored, in the locale's order;
// equal lines keep record order (see LineOrder.h).
class TabListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  static constexpr int RecordRole = Qt::UserRole + 1;

  explicit TabListModel(QObject* parent = nullptr);

  void SetCollator(const QCollator& collator);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  const ListLine& Line(int row) const { return *lines_[row]; }
  int Count() const { return static_cast<int>(lines_.size()); }

  // Replaces every line, sorted once.
  void Reset(std::vector<ListLine> lines);
  // Adds one line in its sorted place; returns its row.
  int Insert(ListLine line);
  // Puts a line in the place of row, without re-sorting.
  void ReplaceAt(int row, ListLine line);

  struct Snapshot {
    std::vector<std::unique_ptr<ListLine>> lines;
    bool sorted = true;
  };
  // Empties the list, handing its lines to the caller.
  Snapshot TakeAll();
  // Sorting a large list by collation is the slow part of a reload. When the
  // file read afresh (stored bytes by record number) is exactly the earlier
  // sorted list without record `removed`, that list minus the line, with the
  // later records renumbered, is the sorted list: it is taken back and true
  // returned. Otherwise nothing changes and the caller sorts anew.
  bool RestoreWithout(Snapshot&& earlier, int removed, const std::vector<std::string_view>& stored);

 private:
  QCollator collator_;
  // Pointers, so that adding one line to a long list moves little memory.
  // The collation keys are not kept: a list is sorted once, and a line added
  // later is compared with the few lines its binary search meets.
  std::vector<std::unique_ptr<ListLine>> lines_;
  bool sorted_ = true;  // false once a line was put in place without sorting
};

// The tab stops of a list, in pixels: the set ones in rising order, then
// every multiple of the default interval beyond the last of them.
struct TabStops {
  std::vector<int> set;
  int interval = 1;

  // The first stop at or after x; stops lie right of the line's start.
  int AtOrAfter(int x) const;
};

// Where one column of a line is drawn, in pixels from the line's text start.
struct ColumnPlace {
  int left = 0;
  // The room given to the column's text: less than its width means the text
  // is elided to fit, 0 that the column is not drawn.
  int width = 0;

  friend bool operator==(const ColumnPlace&, const ColumnPlace&) = default;
};

// Places the tab-separated columns of a line, given the widths of their
// texts. Each column starts at its own tab stop, the one a tab takes after
// short columns, whatever the texts before it hold: column after column, the
// lines line up. Only the columns whose stop lies within `available` are
// drawn; the others are carried beyond the right edge by design. A text that
// would come closer than `gap` to the next drawn column, or reach past
// `available`, is given only the room up to there and drawn shortened with
// an ellipsis: a long name never pushes the phone out of its column.
std::vector<ColumnPlace> LayOutColumns(const std::vector<int>& widths, const TabStops& stops,
                                       int gap, int available);

// The list control of the contact list and of the result list: a plain
// single-selection list whose lines expand tab characters at tab stops given
// in dialog units (a quarter of the font's average character width). While it
// has lines, the user can move the selection but never drop it: a click on
// empty space or a ctrl-click on the chosen line leaves it chosen. Only the
// program clears it, through SetItemIndex(-1).
class TTabListBox : public QListView {
  Q_OBJECT
 public:
  explicit TTabListBox(QWidget* parent = nullptr);

  TabListModel* Lines() const { return model_; }

  void SetTabStops(std::vector<int> dialogUnits);
  // The set stops only; Stops() adds the default ones beyond them.
  std::vector<int> TabStopPixels() const;
  TabStops Stops() const;
  void SetLineHeight(int pixels);

  int Count() const { return model_->Count(); }
  // -1 when no line is selected.
  int ItemIndex() const;
  void SetItemIndex(int row);

 signals:
  // A line was chosen by the user, by mouse or keyboard.
  void Clicked();

 protected:
  QItemSelectionModel::SelectionFlags selectionCommand(
      const QModelIndex& index, const QEvent* event = nullptr) const override;

 private:
  TabListModel* model_;
  std::vector<int> tabStops_;
  int lineHeight_ = 13;
  bool settingIndex_ = false;
  friend class TabDelegate;
};
