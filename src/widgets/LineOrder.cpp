#include "widgets/LineOrder.h"

#include <algorithm>

#include "platform/core/Parallel.h"

namespace {

// Calls f with each column of text as a view into it: the collator reads the
// characters in place, so keying a line allocates nothing but its keys.
template <typename F>
void ForEachColumn(const QString& text, F&& f) {
  for (qsizetype from = 0;;) {
    const qsizetype tab = text.indexOf(QLatin1Char('\t'), from);
    const qsizetype end = tab < 0 ? text.size() : tab;
    f(QString::fromRawData(text.constData() + from, end - from));
    if (tab < 0) return;
    from = tab + 1;
  }
}

// A collator that shares nothing with the one it copies. A plain copy of a
// QCollator shares its ICU collator, which is made on first use and is not
// documented as safe to use from two threads at once.
QCollator OwnCopy(const QCollator& collator) {
  QCollator copy(collator.locale());
  copy.setCaseSensitivity(collator.caseSensitivity());
  copy.setNumericMode(collator.numericMode());
  copy.setIgnorePunctuation(collator.ignorePunctuation());
  return copy;
}

// A line while it is sorted: where its keys are, its record, and its place
// among the lines given, which settles every tie so that any way of sorting
// gives the same order.
struct Keyed {
  const QCollatorSortKey* keys;
  std::uint32_t columns;
  int record;
  std::uint32_t position;
};

bool Before(const Keyed& a, const Keyed& b) {
  const int c = CompareLines({a.keys, a.columns}, a.record, {b.keys, b.columns}, b.record);
  return c != 0 ? c < 0 : a.position < b.position;
}

// How many of the first `count` lines of the merge of the sorted runs a
// (aSize lines) and b (bSize lines) come from a.
std::size_t FromFirstRun(const Keyed* a, std::size_t aSize, const Keyed* b, std::size_t bSize,
                         std::size_t count) {
  std::size_t low = count > bSize ? count - bSize : 0;
  std::size_t high = std::min(count, aSize);
  while (low < high) {
    const std::size_t taken = low + (high - low) / 2;
    if (Before(b[count - taken - 1], a[taken])) {
      high = taken;
    } else {
      low = taken + 1;
    }
  }
  return low;
}

// The lines are cut into one slice per worker. Each slice is keyed with a
// collator of its own and sorted; then the sorted slices are merged pairwise,
// round after round, each worker writing an equal share of each round's
// output. Every step is split across threads, and a step needs nothing of the
// others while it runs, so it gives the same order on any number of them.
class ParallelSort {
 public:
  ParallelSort(std::span<const ListLine> lines, const QCollator& collator, int workers)
      : lines_(lines), workers_(workers) {
    collators_.reserve(static_cast<std::size_t>(workers));
    collators_.push_back(collator);
    for (int i = 1; i < workers; ++i) collators_.push_back(OwnCopy(collator));
    stores_.resize(static_cast<std::size_t>(workers));
    items_[0].resize(lines.size());
    if (workers == 1) return;
    items_[1].resize(lines.size());
    while ((1 << rounds_) < workers) ++rounds_;
  }

  std::vector<std::uint32_t> Run() {
    ForEachWorker([this](int worker) { KeyAndSort(worker); });
    for (int round = 0; round < rounds_; ++round)
      ForEachWorker([this, round](int worker) { MergeShare(round, worker); });
    // Every merge reads every slice's keys; freeing them is work too.
    ForEachWorker([this](int worker) {
      std::vector<QCollatorSortKey>().swap(stores_[static_cast<std::size_t>(worker)]);
    });
    const std::vector<Keyed>& sorted = items_[rounds_ % 2];
    std::vector<std::uint32_t> order;
    order.reserve(sorted.size());
    for (const Keyed& item : sorted) order.push_back(item.position);
    return order;
  }

 private:
  template <typename Step>
  void ForEachWorker(const Step& step) {
    SplitAcrossThreads(static_cast<std::size_t>(workers_),
                       [&step](std::size_t worker) { step(static_cast<int>(worker)); });
  }

  std::size_t SliceStart(int slice) const {
    return lines_.size() * static_cast<std::size_t>(std::min(slice, workers_)) /
           static_cast<std::size_t>(workers_);
  }

  void KeyAndSort(int worker) {
    const QCollator& collator = collators_[static_cast<std::size_t>(worker)];
    // Filled here and handed over at the end: the stores' own fields lie side
    // by side, and writing to them from every thread would make the threads
    // wait on one another's cache lines.
    std::vector<QCollatorSortKey> store;
    const std::size_t begin = SliceStart(worker);
    const std::size_t end = SliceStart(worker + 1);
    // Room for every key up front, so that the lines can point into the store.
    std::size_t columns = 0;
    for (std::size_t i = begin; i < end; ++i)
      columns += static_cast<std::size_t>(lines_[i].text.count(QLatin1Char('\t'))) + 1;
    store.reserve(columns);
    std::vector<Keyed>& items = items_[0];
    for (std::size_t i = begin; i < end; ++i) {
      const std::size_t first = store.size();
      ForEachColumn(lines_[i].text,
                    [&](const QString& column) { store.push_back(collator.sortKey(column)); });
      items[i] = {store.data() + first, static_cast<std::uint32_t>(store.size() - first),
                  lines_[i].record, static_cast<std::uint32_t>(i)};
    }
    std::sort(items.begin() + static_cast<std::ptrdiff_t>(begin),
              items.begin() + static_cast<std::ptrdiff_t>(end), Before);
    stores_[static_cast<std::size_t>(worker)] = std::move(store);
  }

  // Round r merges runs of 2^r slices in pairs; this worker writes its share
  // of the round's output, wherever the pairs' boundaries fall in it.
  void MergeShare(int round, int worker) {
    const std::vector<Keyed>& from = items_[round % 2];
    std::vector<Keyed>& to = items_[(round + 1) % 2];
    const std::size_t shareBegin = SliceStart(worker);
    const std::size_t shareEnd = SliceStart(worker + 1);
    const int width = 1 << round;
    for (int first = 0; first < workers_; first += 2 * width) {
      const std::size_t low = SliceStart(first);
      const std::size_t middle = SliceStart(first + width);
      const std::size_t high = SliceStart(first + 2 * width);
      const std::size_t begin = std::max(low, shareBegin);
      const std::size_t end = std::min(high, shareEnd);
      if (begin >= end) continue;
      const Keyed* a = from.data() + low;
      const Keyed* b = from.data() + middle;
      const std::size_t aSize = middle - low;
      const std::size_t bSize = high - middle;
      const std::size_t aBegin = FromFirstRun(a, aSize, b, bSize, begin - low);
      const std::size_t aEnd = FromFirstRun(a, aSize, b, bSize, end - low);
      std::merge(a + aBegin, a + aEnd, b + (begin - low - aBegin), b + (end - low - aEnd),
                 to.data() + begin, Before);
    }
  }

  std::span<const ListLine> lines_;
  int workers_;
  int rounds_ = 0;
  std::vector<QCollator> collators_;
  std::vector<std::vector<QCollatorSortKey>> stores_;
  std::vector<Keyed> items_[2];
};

}  // namespace

std::vector<QCollatorSortKey> ColumnKeys(const QCollator& collator, const QString& text) {
  std::vector<QCollatorSortKey> keys;
  ForEachColumn(text, [&](const QString& column) { keys.push_back(collator.sortKey(column)); });
  return keys;
}

int CompareLines(std::span<const QCollatorSortKey> a, int recordA,
                 std::span<const QCollatorSortKey> b, int recordB) {
  const std::size_t columns = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < columns; ++i) {
    const int c = a[i].compare(b[i]);
    if (c != 0) return c;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return recordA < recordB ? -1 : recordA > recordB ? 1 : 0;
}

std::vector<std::uint32_t> SortedOrder(std::span<const ListLine> lines, const QCollator& collator,
                                       int workers) {
  return ParallelSort(lines, collator, std::max(workers, 1)).Run();
}

int SortWorkersFor(std::size_t lines) {
  // A short list sorts in a millisecond or two on one thread; a long one
  // gets a thread for every this many lines.
  constexpr std::size_t kLinesPerWorker = 4096;
  constexpr std::size_t kMostWorkers = 8;
  return static_cast<int>(
      PiecesFor(lines, kLinesPerWorker, std::min(AvailableThreads(), kMostWorkers)));
}
