#include "widgets/LineOrder.h"

#include <unicode/ucol.h>

#include <QByteArray>
#include <QLocale>
#include <algorithm>
#include <cstring>

#include "platform/core/Parallel.h"

namespace {

// The first eight bytes of a key as one number, zero-padded: where two of
// them differ, they order their keys.
std::uint64_t PrefixOf(std::string_view key) {
  std::uint64_t prefix = 0;
  for (std::size_t i = 0; i < 8; ++i)
    prefix = (prefix << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
  return prefix;
}

// How many of the first `count` rows of the merge of the sorted runs a (aSize
// rows) and b (bSize rows) come from a.
std::size_t FromFirstRun(const LineKeys& keys, const ListRow* a, std::size_t aSize,
                         const ListRow* b, std::size_t bSize, std::size_t count) {
  std::size_t low = count > bSize ? count - bSize : 0;
  std::size_t high = std::min(count, aSize);
  while (low < high) {
    const std::size_t taken = low + (high - low) / 2;
    if (RowBefore(keys, b[count - taken - 1], a[taken])) {
      high = taken;
    } else {
      low = taken + 1;
    }
  }
  return low;
}

// The rows are cut into one slice per worker, each sorted on its own thread;
// then the sorted slices are merged pairwise, round after round, each worker
// writing an equal share of each round's output. A step needs nothing of the
// others while it runs, so it gives the same order on any number of threads.
class RowSort {
 public:
  RowSort(std::vector<ListRow>& rows, const LineKeys& keys, int workers)
      : rows_(rows), keys_(keys), workers_(workers), other_(rows.size()) {
    while ((1 << rounds_) < workers) ++rounds_;
  }

  void Run() {
    const auto before = [this](const ListRow& a, const ListRow& b) {
      return RowBefore(keys_, a, b);
    };
    ForEachWorker([&](int worker) {
      std::sort(rows_.begin() + static_cast<std::ptrdiff_t>(SliceStart(worker)),
                rows_.begin() + static_cast<std::ptrdiff_t>(SliceStart(worker + 1)), before);
    });
    std::vector<ListRow>* from = &rows_;
    std::vector<ListRow>* to = &other_;
    for (int round = 0; round < rounds_; ++round) {
      ForEachWorker([&](int worker) { MergeShare(*from, *to, round, worker); });
      std::swap(from, to);
    }
    if (from != &rows_) rows_.swap(*from);
  }

 private:
  template <typename Step>
  void ForEachWorker(const Step& step) {
    SplitAcrossThreads(static_cast<std::size_t>(workers_),
                       [&step](std::size_t worker) { step(static_cast<int>(worker)); });
  }

  std::size_t SliceStart(int slice) const {
    return rows_.size() * static_cast<std::size_t>(std::min(slice, workers_)) /
           static_cast<std::size_t>(workers_);
  }

  // Round r merges runs of 2^r slices in pairs; this worker writes its share
  // of the round's output, wherever the pairs' boundaries fall in it.
  void MergeShare(const std::vector<ListRow>& from, std::vector<ListRow>& to, int round,
                  int worker) const {
    const std::size_t shareBegin = SliceStart(worker);
    const std::size_t shareEnd = SliceStart(worker + 1);
    const int width = 1 << round;
    const auto before = [this](const ListRow& a, const ListRow& b) {
      return RowBefore(keys_, a, b);
    };
    for (int first = 0; first < workers_; first += 2 * width) {
      const std::size_t low = SliceStart(first);
      const std::size_t middle = SliceStart(first + width);
      const std::size_t high = SliceStart(first + 2 * width);
      const std::size_t begin = std::max(low, shareBegin);
      const std::size_t end = std::min(high, shareEnd);
      if (begin >= end) continue;
      const ListRow* a = from.data() + low;
      const ListRow* b = from.data() + middle;
      const std::size_t aSize = middle - low;
      const std::size_t bSize = high - middle;
      const std::size_t aBegin = FromFirstRun(keys_, a, aSize, b, bSize, begin - low);
      const std::size_t aEnd = FromFirstRun(keys_, a, aSize, b, bSize, end - low);
      std::merge(a + aBegin, a + aEnd, b + (begin - low - aBegin), b + (end - low - aEnd),
                 to.data() + begin, before);
    }
  }

  std::vector<ListRow>& rows_;
  const LineKeys& keys_;
  int workers_;
  int rounds_ = 0;
  std::vector<ListRow> other_;
};

}  // namespace

// Without a collator (the C locale) the order is the code points', as the
// stored text's UTF-8 bytes give it.
struct LineCollation::Impl {
  UCollator* collator = nullptr;

  ~Impl() {
    if (collator) ucol_close(collator);
  }
};

LineCollation::LineCollation(const QCollator& collator) : impl_(std::make_unique<Impl>()) {
  const QLocale locale = collator.locale();
  if (locale.language() == QLocale::C) return;
  const QByteArray name = locale.bcp47Name().replace('-', '_').toLatin1();
  UErrorCode status = U_ZERO_ERROR;
  UCollator* opened = ucol_open(name.constData(), &status);
  if (U_FAILURE(status)) return;
  // The settings the lists have always been sorted with: letter case alone
  // makes no difference, accents do.
  ucol_setAttribute(opened, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
  ucol_setAttribute(
      opened, UCOL_STRENGTH,
      collator.caseSensitivity() == Qt::CaseSensitive ? UCOL_DEFAULT_STRENGTH : UCOL_SECONDARY,
      &status);
  ucol_setAttribute(opened, UCOL_NUMERIC_COLLATION, collator.numericMode() ? UCOL_ON : UCOL_OFF,
                    &status);
  ucol_setAttribute(opened, UCOL_ALTERNATE_HANDLING,
                    collator.ignorePunctuation() ? UCOL_SHIFTED : UCOL_NON_IGNORABLE, &status);
  impl_->collator = opened;
}

LineCollation::LineCollation(const LineCollation& other) : impl_(std::make_unique<Impl>()) {
  if (!other.impl_->collator) return;
  UErrorCode status = U_ZERO_ERROR;
  impl_->collator = ucol_clone(other.impl_->collator, &status);
  if (U_FAILURE(status)) impl_->collator = nullptr;
}

LineCollation::~LineCollation() = default;

void LineCollation::AppendColumnKey(std::string& out, QStringView column) const {
  if (!impl_->collator) {
    const QByteArray utf8 = column.toUtf8();
    out.append(utf8.constData(), std::strlen(utf8.constData()));
    out.push_back('\0');
    return;
  }
  const auto* chars = reinterpret_cast<const UChar*>(column.utf16());
  const auto length = static_cast<std::int32_t>(column.size());
  const std::size_t at = out.size();
  std::size_t room = 32 + 4 * static_cast<std::size_t>(length);
  for (;;) {
    out.resize(at + room);
    const std::int32_t size =
        ucol_getSortKey(impl_->collator, chars, length, reinterpret_cast<std::uint8_t*>(&out[at]),
                        static_cast<std::int32_t>(room));
    if (static_cast<std::size_t>(size) <= room) {
      out.resize(at + static_cast<std::size_t>(size));
      return;
    }
    room = static_cast<std::size_t>(size);
  }
}

void LineCollation::AppendLineKey(std::string& out, QStringView text) const {
  for (qsizetype from = 0;;) {
    const qsizetype tab = text.indexOf(QLatin1Char('\t'), from);
    const qsizetype end = tab < 0 ? text.size() : tab;
    AppendColumnKey(out, text.mid(from, end - from));
    if (tab < 0) return;
    from = tab + 1;
  }
}

void LineKeys::Reserve(std::size_t keys, std::size_t bytes) {
  entries_.reserve(keys);
  bytes_.reserve(bytes);
}

std::uint32_t LineKeys::Add(std::string_view key) {
  entries_.push_back({PrefixOf(key), static_cast<std::uint32_t>(bytes_.size()),
                      static_cast<std::uint32_t>(key.size())});
  bytes_.append(key);
  return static_cast<std::uint32_t>(entries_.size() - 1);
}

void LineKeys::Append(const LineKeys& more) {
  const auto shift = static_cast<std::uint32_t>(bytes_.size());
  entries_.reserve(entries_.size() + more.entries_.size());
  for (Entry entry : more.entries_) {
    entry.begin += shift;
    entries_.push_back(entry);
  }
  bytes_.append(more.bytes_);
}

LineKeys KeyLines(std::size_t count, const LineCollation& collation, int workers,
                  const KeyOf& keyOf) {
  const auto slices = static_cast<std::size_t>(std::clamp<std::size_t>(
      static_cast<std::size_t>(std::max(workers, 1)), 1, std::max<std::size_t>(count, 1)));
  std::vector<LineKeys> parts(slices);
  // Each thread keys with a collator of its own: ICU's are cheap to copy and
  // not made to be shared while in use.
  std::vector<std::unique_ptr<LineCollation>> copies(slices);
  for (std::size_t i = 1; i < slices; ++i) copies[i] = std::make_unique<LineCollation>(collation);
  const auto keySlice = [&](std::size_t slice) {
    const std::size_t begin = count * slice / slices;
    const std::size_t end = count * (slice + 1) / slices;
    const LineCollation& own = slice == 0 ? collation : *copies[slice];
    LineKeys& part = parts[slice];
    part.Reserve(end - begin, (end - begin) * 48);
    std::string key;
    for (std::size_t i = begin; i < end; ++i) {
      key.clear();
      keyOf(i, own, key);
      part.Add(key);
    }
  };
  if (slices == 1) {
    keySlice(0);
    return std::move(parts[0]);
  }
  SplitAcrossThreads(slices, keySlice);
  LineKeys all = std::move(parts[0]);
  for (std::size_t i = 1; i < slices; ++i) all.Append(parts[i]);
  return all;
}

void SortRows(std::vector<ListRow>& rows, const LineKeys& keys, int workers) {
  RowSort(rows, keys, std::max(workers, 1)).Run();
}

std::vector<std::uint32_t> SortedOrder(std::span<const ListLine> lines, const QCollator& collator,
                                       int workers) {
  const LineCollation collation(collator);
  const LineKeys keys = KeyLines(lines.size(), collation, workers,
                                 [&](std::size_t i, const LineCollation& own, std::string& out) {
                                   own.AppendLineKey(out, lines[i].text);
                                 });
  std::vector<ListRow> rows(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i)
    rows[i] = {lines[i].record, static_cast<std::uint32_t>(i)};
  SortRows(rows, keys, workers);
  std::vector<std::uint32_t> order;
  order.reserve(rows.size());
  for (const ListRow& row : rows) order.push_back(row.key);
  return order;
}

int SortWorkersFor(std::size_t lines) {
  // A short list sorts in a millisecond or two on one thread; a long one
  // gets a thread for every this many lines.
  constexpr std::size_t kLinesPerWorker = 4096;
  constexpr std::size_t kMostWorkers = 8;
  return static_cast<int>(
      PiecesFor(lines, kLinesPerWorker, std::min(AvailableThreads(), kMostWorkers)));
}
