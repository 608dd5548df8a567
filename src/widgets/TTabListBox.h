#pragma once

#include <QAbstractListModel>
#include <QCollator>
#include <QListView>
#include <QStyledItemDelegate>
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "store/ContactLine.h"
#include "widgets/LineOrder.h"

// The texts of a list that does not hold its lines: the contact list reads
// the line of each row it shows from the data file, by its record number.
class LineTexts {
 public:
  virtual ~LineTexts() = default;
  // Never throws: a line that cannot be read shows as an empty one.
  virtual QString Text(int record) const = 0;
};

// The lines of a TTabListBox, kept in the order of their collation keys.
// Sorting compares the columns one after the other (so a name sorts before
// the phone that follows it), letter case ignored, in the locale's order;
// equal lines keep record order (see LineOrder.h).
//
// Per row the model keeps the record number and the line's key, packed with
// the others' (LineKeys); a list of search results holds its lines' texts
// too, while the contact list asks LineTexts for the texts of the few rows
// that are shown.
class TabListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  static constexpr int RecordRole = Qt::UserRole + 1;

  explicit TabListModel(QObject* parent = nullptr);
  ~TabListModel() override;

  void SetCollator(const QCollator& collator);
  // Makes keys in the list's order, for lines given by their keys.
  const LineCollation& Collation() const { return *collation_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // Without the checks through rowCount and columnCount: the list's view
  // asks for the index of every row each time it lays the rows out.
  QModelIndex index(int row, int column = 0,
                    const QModelIndex& parent = QModelIndex()) const override {
    return row >= 0 && row < Count() && column == 0 && !parent.isValid() ? createIndex(row, 0)
                                                                         : QModelIndex();
  }
  QVariant data(const QModelIndex& index, int role) const override;

  // The line of a row as shown; `stored` only for lines held whole.
  ListLine Line(int row) const;
  // The text of a row: the one place that makes it.
  QString Text(int row) const;
  int Record(int row) const { return content_.rows[static_cast<std::size_t>(row)].record; }
  int Count() const { return static_cast<int>(content_.rows.size()); }

  // Replaces every line by lines held whole, sorted once.
  void Reset(std::vector<ListLine> lines);
  // Replaces every line by one for each record 0 .. keys.Count() - 1, key i
  // record i's line's, made from stored bytes with fingerprint sources[i],
  // sorted once; their texts come from `texts`.
  // The sort runs on `team` when one is given.
  void ResetRead(LineKeys keys, std::vector<std::uint64_t> sources,
                 std::shared_ptr<const LineTexts> texts, ThreadTeam* team = nullptr);
  // Adds one line in its sorted place; returns its row. A list that reads
  // its texts keeps only the line's key, record and the fingerprint of its
  // stored bytes.
  int Insert(ListLine line);
  // Puts a line in the place of row, without re-sorting.
  void ReplaceAt(int row, ListLine line);

  struct Snapshot {
    std::vector<ListRow> rows;
    LineKeys keys;
    std::vector<ListLine> held;  // by key, for lines held whole
    // By key, for lines read through their texts: the fingerprints of the
    // stored bytes each was made from.
    std::vector<std::uint64_t> sources;
    std::shared_ptr<const LineTexts> texts;
    bool sorted = true;
  };
  // Empties the list, handing its lines to the caller.
  Snapshot TakeAll();
  // The lines ResetRead puts in place, sorted, without their texts: for a
  // list made ready on another thread.
  static Snapshot SortedRead(LineKeys keys, std::vector<std::uint64_t> sources,
                             ThreadTeam* team = nullptr);
  // Sorting a large list by collation is the slow part of a reload. When the
  // file read afresh (stored bytes by record number) is exactly the earlier
  // sorted list without record `removed`, that list minus the line, with the
  // later records renumbered, is the sorted list: it is taken back and true
  // returned. Otherwise nothing changes and the caller sorts anew.
  bool RestoreWithout(Snapshot&& earlier, int removed, const std::vector<std::string_view>& stored);
  // After a rewrite that gave record r the number renumbered[r] (-1: the
  // record went) and left `count` records, lines keep their keys: `lines`
  // are renumbered, equal lines put in the order of their new numbers, and
  // true returned. When they do not carry each record of `renumbered` once,
  // or `count` records would not have a line each, nothing changes and the
  // caller builds the list anew.
  static bool Renumbered(Snapshot& lines, const std::vector<int>& renumbered, int count);
  // The numbers a delete of record `removed` leaves to a file of `count`.
  static std::vector<int> NumbersWithout(int removed, std::size_t count);
  // Whether the lines were made from the stored bytes whose fingerprints
  // `fresh` gives, by record: what a reload of their file would build.
  static bool MadeFrom(const Snapshot& lines, const std::vector<std::uint64_t>& fresh);
  bool MadeFrom(const std::vector<std::uint64_t>& fresh) const { return MadeFrom(content_, fresh); }
  // Puts lines taken earlier back.
  void Restore(Snapshot&& lines);
  // Renumbers the lines in place (see Renumbered).
  bool Renumber(const std::vector<int>& renumbered, int count);

 private:
  struct Shown {
    int record = -1;
    QString text;
  };
  static constexpr std::size_t kShown = 64;

  // The row a line with this key and record takes among the sorted rows.
  std::size_t SortedPlace(const ListRow& row) const;
  std::uint32_t AddKey(const ListLine& line);
  // Makes every key anew by the collator itself, for a line the table does
  // not cover.
  void KeyWithCollator();
  void ForgetShown() const;

  std::unique_ptr<LineCollation> collation_;
  Snapshot content_;
  // The texts of the rows shown last, so that painting the same rows again
  // reads nothing.
  mutable std::array<Shown, kShown> shown_;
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
