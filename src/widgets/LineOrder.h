#pragma once

#include <QCollator>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/ContactLine.h"

class ThreadTeam;

// The order of the sorted lists: the tab-separated columns compared one after
// the other in the collator's order (so a name sorts before the phone that
// follows it), a line that runs out of columns before the other first, then
// the lower record number.
//
// A line's order is kept as bytes: the collation keys of its columns back to
// back, each ending in a zero byte found nowhere else in it. Two such keys
// compared byte by byte (a prefix first) order their lines column by column,
// so a list sorts, and takes a new line in, by plain byte comparisons.

// How a list's keys are made. By the collator itself, for any text; or from
// a table of the weights the collator gives each of the 256 characters that
// stored text shows as, read from the collator once, for text made only of
// those: no call into the collator per line. The two kinds order lines
// alike, but their bytes differ, so one list's keys are all of one kind.
enum class KeyKind : std::uint8_t { Collator, Table };

// Makes the keys in a collator's order. A copy has a collator of its own, for
// a thread of its own, and shares the table.
class LineCollation {
 public:
  explicit LineCollation(const QCollator& collator);
  LineCollation(const LineCollation& other);
  LineCollation& operator=(const LineCollation&) = delete;
  ~LineCollation();

  // Lines from which a list waits for the table to be made: fewer are
  // keyed by the collator sooner than the table is made.
  static constexpr std::size_t kTableLines = 16384;
  // Begins making the table on a thread of its own, for a list that will be
  // long, unless it is made or begun already.
  void BeginTable() const;

  // The locale and the settings that make this order: two collations of
  // the same name sort alike. Empty for the order of plain code points
  // (the C locale).
  std::string OrderName() const;

  // Whether there is a table (made now if need be): the collator compares
  // the first two levels only (letter case ignored), and gives each shown
  // character the same weights wherever it stands (no contraction but of
  // two characters).
  bool HasTable() const;
  // Whether a list of `lines` lines is keyed by the table: there is one,
  // made already, or worth waiting for at that length.
  bool UseTable(std::size_t lines) const;
  // Whether the table keys this text: there is one, and each of the text's
  // characters is one that stored text shows as.
  bool TableCovers(QStringView text) const;
  KeyKind KindFor(std::size_t lines) const {
    return UseTable(lines) ? KeyKind::Table : KeyKind::Collator;
  }

  // Appends the key of one column of text; a table key only for text the
  // table covers.
  void AppendColumnKey(std::string& out, QStringView column,
                       KeyKind kind = KeyKind::Collator) const;
  // Appends the key of a line: each tab-separated column's, in turn.
  void AppendLineKey(std::string& out, QStringView text, KeyKind kind = KeyKind::Collator) const;
  // Appends the key of a column of stored bytes as a list shows them
  // (ListChars).
  void AppendStoredColumnKey(std::string& out, std::string_view stored, KeyKind kind) const;

  struct Table;

 private:
  // The table once made; the first to ask waits for it. A collation used by
  // several threads at once has been asked before.
  const Table* Resolved() const;

  struct Impl;
  std::unique_ptr<Impl> impl_;
  mutable std::shared_future<std::shared_ptr<const Table>> table_;
  mutable const Table* resolved_ = nullptr;
  mutable bool known_ = false;
};

// Lines' keys packed into one block: for each, its first eight bytes held
// apart as a number, which settles most comparisons without reading further,
// and where the whole key lies. A key is known by the place it was added at.
class LineKeys {
 public:
  KeyKind Kind() const { return kind_; }
  // Only while there are no keys.
  void SetKind(KeyKind kind) { kind_ = kind; }
  void Reserve(std::size_t keys, std::size_t bytes);
  // Drops the keys, keeping the room they took.
  void Clear() {
    entries_.clear();
    bytes_.clear();
    spaced_ = false;
  }
  std::uint32_t Add(std::string_view key);
  // Adds every key of `more` after these, in their order.
  void Append(const LineKeys& more);
  // The keys of every part, in their order, copied into one on the threads
  // of `team`; the parts are left empty.
  static LineKeys Joined(std::vector<LineKeys>& parts, ThreadTeam& team);
  std::size_t Count() const { return entries_.size(); }
  std::string_view Key(std::uint32_t key) const {
    const Entry& entry = entries_[key];
    return {bytes_.data() + entry.begin, entry.size};
  }
  // Negative, zero or positive as key a sorts before, with or after key b.
  int Compare(std::uint32_t a, std::uint32_t b) const {
    const Entry& x = entries_[a];
    const Entry& y = entries_[b];
    if (x.prefix != y.prefix) return x.prefix < y.prefix ? -1 : 1;
    return Key(a).compare(Key(b));
  }

  // Where one thread of KeySlices adds its lines' keys, in order.
  class Sink {
   public:
    void Add(std::string_view key);

   private:
    friend class LineKeys;
    LineKeys* part_ = nullptr;  // a part of its own, joined after
    // Else keys i = entry_, entry_ + 1 ... of `all_`, their bytes from at_
    // up to end_; the room is too small when `full_`.
    LineKeys* all_ = nullptr;
    std::size_t entry_ = 0;
    std::size_t at_ = 0;
    std::size_t end_ = 0;
    bool full_ = false;
  };
  using KeySlice = std::function<void(std::size_t begin, std::size_t end,
                                      const LineCollation& collation, Sink& keys)>;
  // The keys of `count` lines, of one kind, made in `slices` slices on the
  // threads of `team`: keySlice(begin, end, collation, keys) adds the keys
  // of lines [begin, end) to keys, in order, with a collation of its
  // thread's own. Key i is line i's. Each thread writes its keys in a room
  // of its own in one block, and its memory is backed as it writes; should
  // a room prove too small, the slices are keyed again apart and joined.
  static LineKeys KeySlices(std::size_t count, const LineCollation& collation, KeyKind kind,
                            ThreadTeam& team, std::size_t slices, const KeySlice& keySlice);

 private:
  struct Entry {
    std::uint64_t prefix;
    std::uint32_t begin;
    std::uint32_t size;
  };
  // Makes room without writing it: a block for every key is backed by
  // memory only where keys are written.
  template <typename T>
  struct Unwritten : std::allocator<T> {
    template <typename U>
    struct rebind {
      using other = Unwritten<U>;
    };
    Unwritten() = default;
    template <typename U>
    Unwritten(const Unwritten<U>&) {}
    template <typename U>
    void construct(U* at) {
      ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Args>
    void construct(U* at, Args&&... args) {
      ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
  };
  // Closes the unwritten room between the rooms KeySlices wrote, before more
  // keys are added.
  void Pack();

  std::vector<Entry, Unwritten<Entry>> entries_;
  std::vector<char, Unwritten<char>> bytes_;
  // Whether bytes_ holds unwritten room between keys.
  bool spaced_ = false;
  KeyKind kind_ = KeyKind::Collator;
};

// One row of a sorted list: the record it stands for and its line's key.
struct ListRow {
  int record = 0;
  std::uint32_t key = 0;
};

// Whether row a sorts before row b: by key, then record, then the order the
// keys were added in.
inline bool RowBefore(const LineKeys& keys, const ListRow& a, const ListRow& b) {
  const int c = keys.Compare(a.key, b.key);
  if (c != 0) return c < 0;
  if (a.record != b.record) return a.record < b.record;
  return a.key < b.key;
}

// The keys of `count` lines, of one kind, made across `workers` threads:
// keyOf(i, collation, out) appends line i's key to out, with a collation of
// its thread's own. Key i is line i's.
using KeyOf =
    std::function<void(std::size_t line, const LineCollation& collation, std::string& out)>;
LineKeys KeyLines(std::size_t count, const LineCollation& collation, int workers, KeyKind kind,
                  const KeyOf& keyOf);

// The kind of keys for these lines: the table's when it covers every one.
KeyKind KindFor(std::span<const ListLine> lines, const LineCollation& collation);

// Puts rows in their sorted order across `workers` threads; any number of
// them gives the same order.
// On `team`, when given, else on threads of its own.
void SortRows(std::vector<ListRow>& rows, const LineKeys& keys, int workers,
              ThreadTeam* team = nullptr);

// The positions of lines in their sorted order; lines that compare equal keep
// the order they were given in.
std::vector<std::uint32_t> SortedOrder(std::span<const ListLine> lines, const QCollator& collator,
                                       int workers);

// How many threads keying and sorting are worth for this many lines: one
// until the list is long enough to repay starting the others, never more than
// the machine has cores, and a few at most.
int SortWorkersFor(std::size_t lines);
