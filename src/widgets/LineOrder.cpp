#include "widgets/LineOrder.h"

#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uset.h>

#include <QByteArray>
#include <QLocale>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <future>
#include <limits>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>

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
  RowSort(std::vector<ListRow>& rows, const LineKeys& keys, int workers, ThreadTeam* team)
      : rows_(rows),
        keys_(keys),
        workers_(workers),
        own_(team ? nullptr : std::make_unique<ThreadTeam>(static_cast<std::size_t>(workers))),
        team_(team ? *team : *own_),
        other_(rows.size()) {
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
  // Each step on the threads kept for the sort: its rounds follow one
  // another too fast to start threads for each.
  template <typename Step>
  void ForEachWorker(const Step& step) {
    team_.Split(static_cast<std::size_t>(workers_),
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
  std::unique_ptr<ThreadTeam> own_;
  ThreadTeam& team_;
  int rounds_ = 0;
  std::vector<ListRow> other_;
};

}  // namespace

// The weights the collator gives each of the 256 characters stored text
// shows as, as short codes, each weight numbered by its rank among those of
// all 256 characters, so that comparing codes compares weights.
//
// A column's key is its characters' primary codes, a 1, the places and
// codes of the secondary weights that are not the common one (most
// characters' own), then a 0. Comparing two keys compares what the
// collator compares at these two levels, in the same order, with ties
// where it finds ties: first the primary weights; where those are all
// equal, the first place where the secondary weights differ decides. There
// the one with the common weight, the lowest, comes first: places are
// written counting down, so its key, whose next uncommon place lies further
// on or which has none left, is the lower.
struct LineCollation::Table {
  struct Codes {
    std::uint8_t size = 0;
    std::array<char, 15> bytes{};
  };
  // A character's elements of a secondary weight (every element of a
  // primary weight has one), and its uncommon secondary weights: which of
  // those elements, and the weight's code.
  struct Marks {
    std::uint8_t elements = 0;
    std::uint8_t count = 0;
    std::array<std::pair<std::uint8_t, char>, 4> marks{};
  };
  // The longest column keyed: places are counted in two bytes.
  static constexpr std::size_t kLongest = 4096;
  static constexpr std::size_t kTop = 254 * 254 - 1;

  // Two characters the collator weighs together (a contraction: "l·" in
  // most languages), weighed as one.
  struct Pair {
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    Codes primary;
    Marks secondary;
  };

  std::array<Codes, 256> primary;
  std::array<Marks, 256> secondary;
  std::array<bool, 256> startsPair{};
  std::vector<Pair> pairs;
  std::size_t most = 0;  // the most key bytes of any one character
  // The stored byte each character shows, -1 for a character none shows;
  // the few above U+00FF looked up apart.
  std::array<std::int16_t, 256> low{};
  std::vector<std::pair<char16_t, std::uint8_t>> high;

  int ByteOf(char16_t c) const {
    if (c < 256) return low[c];
    const auto at = std::lower_bound(high.begin(), high.end(), std::make_pair(c, std::uint8_t{0}));
    return at != high.end() && at->first == c ? at->second : -1;
  }

  // The pair at character i, if the next two characters make one.
  template <typename NextByte>
  const Pair* PairAt(std::size_t i, std::size_t length, const NextByte& next) const {
    const auto first = static_cast<std::uint8_t>(next(i));
    if (!startsPair[first] || i + 1 >= length) return nullptr;
    const auto second = static_cast<std::uint8_t>(next(i + 1));
    for (const Pair& pair : pairs)
      if (pair.first == first && pair.second == second) return &pair;
    return nullptr;
  }

  // `next(i)` is the stored byte of the column's character i; at most
  // kLongest of them.
  template <typename NextByte>
  void AppendKey(std::string& out, std::size_t length, const NextByte& next) const {
    const std::size_t need = length * most + 2 + 15;
    char local[4096];
    std::string spare;
    char* start = local;
    if (need > sizeof local) {
      spare.resize(need);
      start = spare.data();
    }
    char* at = start;
    for (std::size_t i = 0; i < length; ++i) {
      const Pair* pair = PairAt(i, length, next);
      const Codes& codes = pair ? pair->primary : primary[next(i)];
      i += pair != nullptr;
      std::memcpy(at, codes.bytes.data(), codes.bytes.size());
      at += codes.size;
    }
    *at++ = '\1';
    std::size_t element = 0;
    for (std::size_t i = 0; i < length; ++i) {
      const Pair* pair = PairAt(i, length, next);
      const Marks& marks = pair ? pair->secondary : secondary[next(i)];
      i += pair != nullptr;
      for (std::size_t k = 0; k < marks.count; ++k) {
        const std::size_t place = kTop - (element + marks.marks[k].first);
        *at++ = static_cast<char>(2 + place / 254);
        *at++ = static_cast<char>(2 + place % 254);
        *at++ = marks.marks[k].second;
      }
      element += marks.elements;
    }
    *at++ = '\0';
    out.append(start, static_cast<std::size_t>(at - start));
  }
};

namespace {

// The primary and secondary weights of the collator's elements for a text.
// The collator hands each out as one or two 32-bit halves, the second
// marked as a continuation of the first.
std::vector<std::pair<std::uint32_t, std::uint32_t>> ElementsOf(UCollator* collator,
                                                                const UChar* text,
                                                                std::int32_t length) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> elements;
  UErrorCode status = U_ZERO_ERROR;
  UCollationElements* each = ucol_openElements(collator, text, length, &status);
  if (U_FAILURE(status)) return {};
  for (std::int32_t half = ucol_next(each, &status); half != UCOL_NULLORDER && U_SUCCESS(status);
       half = ucol_next(each, &status)) {
    const auto bits = static_cast<std::uint32_t>(half);
    if ((bits & 0xC0u) == 0xC0u && !elements.empty()) {
      elements.back().first |= bits >> 16;
      elements.back().second |= (bits >> 8) & 0xFFu;
    } else {
      elements.emplace_back(bits & 0xFFFF0000u, bits & 0xFF00u);
    }
  }
  ucol_closeElements(each);
  return elements;
}

// The contractions of the collator (characters it weighs together) made
// only of characters stored text shows; false when there are more of them,
// or longer ones, than the table weighs.
bool ShownContractions(const UCollator* collator, const std::vector<bool>& shown,
                       std::vector<std::u16string>& found) {
  constexpr std::size_t kMostPairs = 16;
  UErrorCode status = U_ZERO_ERROR;
  USet* contractions = uset_openEmpty();
  ucol_getContractionsAndExpansions(collator, contractions, nullptr, true, &status);
  bool fits = U_SUCCESS(status);
  for (std::int32_t i = 0, n = uset_getItemCount(contractions); i < n && fits; ++i) {
    UChar32 start = 0;
    UChar32 end = 0;
    std::array<UChar, 64> text{};
    status = U_ZERO_ERROR;
    const std::int32_t length =
        uset_getItem(contractions, i, &start, &end, text.data(), text.size(), &status);
    if (length <= 0) continue;  // a range of single characters
    if (U_FAILURE(status)) {
      fits = false;  // too long to read: taken as the worst
      break;
    }
    if (!std::all_of(text.begin(), text.begin() + length, [&shown](UChar c) { return shown[c]; }))
      continue;
    fits = length == 2 && found.size() < kMostPairs;
    found.emplace_back(text.begin(), text.begin() + length);
  }
  uset_close(contractions);
  return fits;
}

std::int32_t Attribute(const UCollator* collator, UColAttribute attribute) {
  UErrorCode status = U_ZERO_ERROR;
  const UColAttributeValue value = ucol_getAttribute(collator, attribute, &status);
  return U_FAILURE(status) ? -1 : value;
}

// Codes for a set of weights, in their order: one byte each, 2 and up, for
// up to 254 of them, else two.
class Ranks {
 public:
  explicit Ranks(const std::vector<std::uint32_t>& weights) {
    for (const std::uint32_t weight : weights)
      if (weight != 0) rank_.emplace(weight, 0);
    std::uint32_t next = 0;
    for (auto& [weight, rank] : rank_) rank = next++;
    wide_ = rank_.size() > 254;
  }
  bool Wide() const { return wide_; }
  void Append(std::uint32_t weight, std::string& out) const {
    if (weight == 0) return;
    const std::uint32_t rank = rank_.at(weight);
    if (wide_) {
      out.push_back(static_cast<char>(2 + rank / 254));
      out.push_back(static_cast<char>(2 + rank % 254));
    } else {
      out.push_back(static_cast<char>(2 + rank));
    }
  }

 private:
  std::map<std::uint32_t, std::uint32_t> rank_;
  bool wide_ = false;
};

// The table for a collator, or none when it could not order every text of
// shown characters as the collator does.
std::shared_ptr<const LineCollation::Table> MakeTable(UCollator* collator) {
  if (Attribute(collator, UCOL_STRENGTH) != UCOL_SECONDARY ||
      Attribute(collator, UCOL_ALTERNATE_HANDLING) != UCOL_NON_IGNORABLE ||
      Attribute(collator, UCOL_NUMERIC_COLLATION) != UCOL_OFF ||
      Attribute(collator, UCOL_FRENCH_COLLATION) != UCOL_OFF ||
      Attribute(collator, UCOL_CASE_LEVEL) != UCOL_OFF)
    return nullptr;
  const std::array<char16_t, 256>& chars = ListChars();
  std::vector<bool> shown(65536, false);
  for (const char16_t c : chars) shown[c] = true;
  // Listing the collator's contractions takes most of the table's time: it
  // runs on a thread of its own, with a collator of its own, while the
  // characters' own weights are read here.
  std::vector<std::u16string> contractions;
  UErrorCode status = U_ZERO_ERROR;
  UCollator* lister = ucol_clone(collator, &status);
  if (U_FAILURE(status)) return nullptr;
  std::future<bool> listed;
  try {
    listed = std::async(std::launch::async,
                        [&] { return ShownContractions(lister, shown, contractions); });
  } catch (const std::system_error&) {
    std::promise<bool> now;
    now.set_value(ShownContractions(lister, shown, contractions));
    listed = now.get_future();
  }

  // Units: the 256 characters, then each pair of bytes showing a
  // contraction.
  std::vector<std::u16string> units;
  std::vector<std::pair<std::uint8_t, std::uint8_t>> pairBytes;
  std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> elements;
  const auto addUnit = [&](std::u16string unit) {
    elements.push_back(ElementsOf(collator, reinterpret_cast<const UChar*>(unit.data()),
                                  static_cast<std::int32_t>(unit.size())));
    units.push_back(std::move(unit));
  };
  for (std::size_t byte = 0; byte < 256; ++byte) addUnit(std::u16string(1, chars[byte]));
  const bool fits = listed.get();
  ucol_close(lister);
  if (!fits) return nullptr;
  for (const std::u16string& contraction : contractions)
    for (std::size_t first = 0; first < 256; ++first)
      for (std::size_t second = 0; second < 256; ++second)
        if (chars[first] == contraction[0] && chars[second] == contraction[1]) {
          addUnit(contraction);
          pairBytes.emplace_back(first, second);
        }
  std::vector<std::uint32_t> primaries;
  std::vector<std::uint32_t> secondaries;
  for (const auto& each : elements)
    for (const auto& [primary, secondary] : each) {
      primaries.push_back(primary);
      secondaries.push_back(secondary);
    }
  // Every element weighs at both levels, or not at all, and no secondary
  // weight lies below the common one: what the short secondary codes need.
  const std::uint32_t common = elements['a'].empty() ? 0 : elements['a'].front().second;
  for (const std::uint32_t secondary : secondaries)
    if (secondary != 0 && secondary < common) return nullptr;
  // An element of no primary weight (the accent of "´", the collator's
  // own for "é") has a secondary weight no other kind of element has, never
  // the common one: where all primary weights are equal, the element that
  // makes one column's secondary weights longer than the other's then has
  // an uncommon one, which decides.
  std::vector<std::uint32_t> alone;
  std::vector<std::uint32_t> withPrimary;
  for (const auto& each : elements)
    for (const auto& [primary, secondary] : each) {
      if (primary != 0 && secondary == 0) return nullptr;
      if (secondary != 0) (primary == 0 ? alone : withPrimary).push_back(secondary);
    }
  std::sort(alone.begin(), alone.end());
  std::sort(withPrimary.begin(), withPrimary.end());
  if (std::binary_search(alone.begin(), alone.end(), common)) return nullptr;
  for (const std::uint32_t secondary : alone)
    if (std::binary_search(withPrimary.begin(), withPrimary.end(), secondary)) return nullptr;
  std::vector<std::uint32_t> uncommon;
  for (const std::uint32_t secondary : secondaries)
    if (secondary != 0 && secondary != common) uncommon.push_back(secondary);
  const Ranks primaryRanks(primaries);
  const Ranks secondaryRanks(uncommon);
  if (secondaryRanks.Wide()) return nullptr;
  auto table = std::make_shared<LineCollation::Table>();
  table->pairs.resize(pairBytes.size());
  for (std::size_t unit = 0; unit < units.size(); ++unit) {
    const bool pair = unit >= 256;
    LineCollation::Table::Pair* own = pair ? &table->pairs[unit - 256] : nullptr;
    if (own) {
      own->first = pairBytes[unit - 256].first;
      own->second = pairBytes[unit - 256].second;
      table->startsPair[own->first] = true;
    }
    std::string primary;
    LineCollation::Table::Marks& marks = own ? own->secondary : table->secondary[unit];
    for (const auto& [p, s] : elements[unit]) {
      primaryRanks.Append(p, primary);
      if (s == 0) continue;
      if (s != common) {
        if (marks.count == marks.marks.size()) return nullptr;
        std::string code;
        secondaryRanks.Append(s, code);
        marks.marks[marks.count++] = {marks.elements, code[0]};
      }
      ++marks.elements;
    }
    if (primary.size() > 15) return nullptr;
    LineCollation::Table::Codes& p = own ? own->primary : table->primary[unit];
    p.size = static_cast<std::uint8_t>(primary.size());
    std::copy(primary.begin(), primary.end(), p.bytes.begin());
    table->most = std::max(table->most, primary.size() + 3 * std::size_t{marks.count});
  }
  table->low.fill(-1);
  for (std::size_t byte = 256; byte-- > 0;) {
    const char16_t c = chars[byte];
    if (c < 256) {
      // A character several bytes show as (the blank the control
      // characters show as) is keyed as the first of them, all alike.
      table->low[c] = static_cast<std::int16_t>(byte);
    }
  }
  for (std::size_t byte = 0; byte < 256; ++byte)
    if (chars[byte] >= 256) table->high.emplace_back(chars[byte], static_cast<std::uint8_t>(byte));
  std::sort(table->high.begin(), table->high.end());

  // A last check against the collator itself, each character and pair
  // against every other: a table that orders any two otherwise is not used.
  std::vector<std::string> mine(units.size());
  std::vector<std::string> theirs(units.size());
  for (std::size_t unit = 0; unit < units.size(); ++unit) {
    const std::u16string& text = units[unit];
    table->AppendKey(mine[unit], text.size(), [&](std::size_t i) {
      return unit < 256 ? unit
             : i == 0   ? pairBytes[unit - 256].first
                        : pairBytes[unit - 256].second;
    });
    std::array<std::uint8_t, 256> key{};
    const std::int32_t size =
        ucol_getSortKey(collator, reinterpret_cast<const UChar*>(text.data()),
                        static_cast<std::int32_t>(text.size()), key.data(), key.size());
    if (size <= 0 || size > static_cast<std::int32_t>(key.size())) return nullptr;
    theirs[unit].assign(reinterpret_cast<const char*>(key.data()), static_cast<std::size_t>(size));
  }
  const auto sign = [](int c) { return (c > 0) - (c < 0); };
  for (std::size_t a = 0; a < units.size(); ++a)
    for (std::size_t b = a + 1; b < units.size(); ++b)
      if (sign(mine[a].compare(mine[b])) != sign(theirs[a].compare(theirs[b]))) return nullptr;
  return table;
}

// The table for a collator of this locale and these settings, made once in
// the process, on a thread of its own: reading the collator's contractions
// takes about as long as a window takes to appear. Without `make`, only a
// table begun already.
using TableFuture = std::shared_future<std::shared_ptr<const LineCollation::Table>>;
TableFuture TableFor(const std::string& locale, const UCollator* collator, bool make) {
  static std::mutex guard;
  static std::map<std::string, TableFuture> made;
  const std::lock_guard lock(guard);
  const auto found = made.find(locale);
  if (found != made.end()) return found->second;
  if (!make) return {};
  UErrorCode status = U_ZERO_ERROR;
  UCollator* own = ucol_clone(collator, &status);
  if (U_FAILURE(status)) return {};
  TableFuture& table = made[locale];
  try {
    table = std::async(std::launch::async, [own] {
              const std::shared_ptr<const LineCollation::Table> result = MakeTable(own);
              ucol_close(own);
              return result;
            }).share();
  } catch (const std::system_error&) {
    // No thread to spare: made here, once.
    std::promise<std::shared_ptr<const LineCollation::Table>> now;
    now.set_value(MakeTable(own));
    ucol_close(own);
    table = now.get_future().share();
  }
  return table;
}

}  // namespace

// Without a collator (the C locale) the order is the code points', as the
// stored text's UTF-8 bytes give it.
struct LineCollation::Impl {
  UCollator* collator = nullptr;
  std::string name;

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
  impl_->name = name.toStdString();
}

LineCollation::LineCollation(const LineCollation& other)
    : impl_(std::make_unique<Impl>()),
      table_(other.table_),
      resolved_(other.resolved_),
      known_(other.known_) {
  impl_->name = other.impl_->name;
  if (!other.impl_->collator) return;
  UErrorCode status = U_ZERO_ERROR;
  impl_->collator = ucol_clone(other.impl_->collator, &status);
  if (U_FAILURE(status)) impl_->collator = nullptr;
}

LineCollation::~LineCollation() = default;

std::string LineCollation::OrderName() const {
  if (!impl_->collator) return {};
  std::string name = impl_->name;
  for (const UColAttribute attribute :
       {UCOL_STRENGTH, UCOL_ALTERNATE_HANDLING, UCOL_NUMERIC_COLLATION, UCOL_FRENCH_COLLATION,
        UCOL_CASE_LEVEL, UCOL_NORMALIZATION_MODE})
    name += ';' + std::to_string(Attribute(impl_->collator, attribute));
  return name;
}

void LineCollation::BeginTable() const {
  if (!table_.valid() && impl_->collator) table_ = TableFor(OrderName(), impl_->collator, true);
}

const LineCollation::Table* LineCollation::Resolved() const {
  if (!known_) {
    if (!table_.valid() && impl_->collator) table_ = TableFor(OrderName(), impl_->collator, true);
    resolved_ = table_.valid() ? table_.get().get() : nullptr;
    known_ = true;
  }
  return resolved_;
}

bool LineCollation::HasTable() const { return Resolved() != nullptr; }

bool LineCollation::UseTable(std::size_t lines) const {
  if (known_ || lines >= kTableLines) return HasTable();
  if (!impl_->collator) return false;
  if (!table_.valid()) table_ = TableFor(OrderName(), impl_->collator, false);
  const bool made =
      table_.valid() && table_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  return made && HasTable();
}

bool LineCollation::TableCovers(QStringView text) const {
  const Table* table = Resolved();
  if (!table) return false;
  // Tabs part the columns; they are never keyed.
  if (static_cast<std::size_t>(text.size()) > Table::kLongest) return false;
  return std::all_of(text.begin(), text.end(), [table](QChar c) {
    return c == QLatin1Char('\t') || table->ByteOf(c.unicode()) >= 0;
  });
}

void LineCollation::AppendStoredColumnKey(std::string& out, std::string_view stored,
                                          KeyKind kind) const {
  if (const Table* table = kind == KeyKind::Table ? Resolved() : nullptr) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(stored.data());
    table->AppendKey(out, stored.size(), [bytes](std::size_t i) { return bytes[i]; });
    return;
  }
  thread_local std::u16string chars;
  chars.clear();
  AppendListText(chars, stored);
  AppendColumnKey(out, QStringView(chars.data(), static_cast<qsizetype>(chars.size())));
}

void LineCollation::AppendColumnKey(std::string& out, QStringView column, KeyKind kind) const {
  const Table* resolved = kind == KeyKind::Table ? Resolved() : nullptr;
  if (resolved) {
    const Table& table = *resolved;
    // Only for text the table covers (TableCovers): any other character
    // is keyed as a blank, never read outside the table.
    table.AppendKey(out, static_cast<std::size_t>(column.size()), [&table, column](std::size_t i) {
      const int byte = table.ByteOf(column[static_cast<qsizetype>(i)].unicode());
      return static_cast<std::size_t>(byte >= 0 ? byte : ' ');
    });
    return;
  }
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

void LineCollation::AppendLineKey(std::string& out, QStringView text, KeyKind kind) const {
  for (qsizetype from = 0;;) {
    const qsizetype tab = text.indexOf(QLatin1Char('\t'), from);
    const qsizetype end = tab < 0 ? text.size() : tab;
    AppendColumnKey(out, text.mid(from, end - from), kind);
    if (tab < 0) return;
    from = tab + 1;
  }
}

void LineKeys::Reserve(std::size_t keys, std::size_t bytes) {
  entries_.reserve(keys);
  bytes_.reserve(bytes);
}

std::uint32_t LineKeys::Add(std::string_view key) {
  if (spaced_) Pack();
  entries_.push_back({PrefixOf(key), static_cast<std::uint32_t>(bytes_.size()),
                      static_cast<std::uint32_t>(key.size())});
  bytes_.insert(bytes_.end(), key.begin(), key.end());
  return static_cast<std::uint32_t>(entries_.size() - 1);
}

void LineKeys::Append(const LineKeys& more) {
  if (entries_.empty()) kind_ = more.kind_;
  if (more.spaced_) {
    for (std::uint32_t key = 0; key < more.Count(); ++key) Add(more.Key(key));
    return;
  }
  if (spaced_) Pack();
  const auto shift = static_cast<std::uint32_t>(bytes_.size());
  entries_.reserve(entries_.size() + more.entries_.size());
  for (Entry entry : more.entries_) {
    entry.begin += shift;
    entries_.push_back(entry);
  }
  bytes_.insert(bytes_.end(), more.bytes_.begin(), more.bytes_.end());
}

void LineKeys::Pack() {
  std::size_t size = 0;
  for (const Entry& entry : entries_) size += entry.size;
  decltype(bytes_) packed;
  packed.reserve(size + size / 8);
  for (Entry& entry : entries_) {
    const char* key = bytes_.data() + entry.begin;
    entry.begin = static_cast<std::uint32_t>(packed.size());
    packed.insert(packed.end(), key, key + entry.size);
  }
  bytes_ = std::move(packed);
  spaced_ = false;
}

void LineKeys::Sink::Add(std::string_view key) {
  if (part_) {
    part_->Add(key);
    return;
  }
  if (full_) return;
  if (key.size() > end_ - at_) {
    full_ = true;
    return;
  }
  all_->entries_[entry_++] = {PrefixOf(key), static_cast<std::uint32_t>(at_),
                              static_cast<std::uint32_t>(key.size())};
  std::memcpy(all_->bytes_.data() + at_, key.data(), key.size());
  at_ += key.size();
}

LineKeys LineKeys::Joined(std::vector<LineKeys>& parts, ThreadTeam& team) {
  LineKeys all;
  if (parts.empty()) return all;
  all.kind_ = parts.front().kind_;
  std::vector<std::size_t> entryAt(parts.size() + 1, 0);
  std::vector<std::size_t> byteAt(parts.size() + 1, 0);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    entryAt[i + 1] = entryAt[i] + parts[i].entries_.size();
    byteAt[i + 1] = byteAt[i] + parts[i].bytes_.size();
  }
  all.entries_.resize(entryAt.back());
  all.bytes_.resize(byteAt.back());
  // Each part copied into its place on a thread of its own, and freed.
  team.Split(parts.size(), [&](std::size_t i) {
    LineKeys& part = parts[i];
    const auto shift = static_cast<std::uint32_t>(byteAt[i]);
    Entry* out = all.entries_.data() + entryAt[i];
    for (Entry entry : part.entries_) {
      entry.begin += shift;
      *out++ = entry;
    }
    std::copy(part.bytes_.begin(), part.bytes_.end(),
              all.bytes_.begin() + static_cast<std::ptrdiff_t>(byteAt[i]));
    part = LineKeys();
  });
  return all;
}

LineKeys LineKeys::KeySlices(std::size_t count, const LineCollation& collation, KeyKind kind,
                             ThreadTeam& team, std::size_t slices, const KeySlice& keySlice) {
  // Room for each slice's keys: real names and phones take about half of
  // it, and room never written costs no memory.
  constexpr std::size_t kRoomPerLine = 128;
  slices = std::clamp<std::size_t>(slices, 1, std::max<std::size_t>(count, 1));
  // Each thread keys with a collator of its own: ICU's are cheap to copy and
  // not made to be shared while in use. The table is read by all at once.
  std::vector<std::unique_ptr<LineCollation>> copies(slices);
  if (kind == KeyKind::Collator)
    for (std::size_t i = 1; i < slices; ++i) copies[i] = std::make_unique<LineCollation>(collation);
  else
    collation.HasTable();  // asked here, before the threads read it
  const auto sliceBegin = [&](std::size_t slice) { return count * slice / slices; };
  const auto own = [&](std::size_t slice) -> const LineCollation& {
    return copies[slice] ? *copies[slice] : collation;
  };

  const std::size_t room = (count / slices + 1) * kRoomPerLine;
  if (slices > 1 && room * slices <= std::numeric_limits<std::uint32_t>::max()) {
    LineKeys all;
    all.kind_ = kind;
    all.entries_.resize(count);
    all.bytes_.resize(room * slices);
    all.spaced_ = true;
    std::vector<Sink> sinks(slices);
    team.Split(slices, [&](std::size_t slice) {
      Sink& sink = sinks[slice];
      sink.all_ = &all;
      sink.entry_ = sliceBegin(slice);
      sink.at_ = room * slice;
      sink.end_ = room * (slice + 1);
      keySlice(sliceBegin(slice), sliceBegin(slice + 1), own(slice), sink);
    });
    if (std::none_of(sinks.begin(), sinks.end(), [](const Sink& sink) { return sink.full_; }))
      return all;
  }

  std::vector<LineKeys> parts(slices);
  team.Split(slices, [&](std::size_t slice) {
    const std::size_t begin = sliceBegin(slice);
    const std::size_t end = sliceBegin(slice + 1);
    LineKeys& part = parts[slice];
    part.SetKind(kind);
    part.Reserve(end - begin, (end - begin) * 48);
    Sink sink;
    sink.part_ = &part;
    keySlice(begin, end, own(slice), sink);
  });
  if (slices == 1) return std::move(parts[0]);
  return Joined(parts, team);
}

LineKeys KeyLines(std::size_t count, const LineCollation& collation, int workers, KeyKind kind,
                  const KeyOf& keyOf) {
  ThreadTeam team(static_cast<std::size_t>(std::max(workers, 1)));
  return LineKeys::KeySlices(
      count, collation, kind, team, static_cast<std::size_t>(std::max(workers, 1)),
      [&](std::size_t begin, std::size_t end, const LineCollation& own, LineKeys::Sink& keys) {
        std::string key;
        for (std::size_t i = begin; i < end; ++i) {
          key.clear();
          keyOf(i, own, key);
          keys.Add(key);
        }
      });
}

void SortRows(std::vector<ListRow>& rows, const LineKeys& keys, int workers, ThreadTeam* team) {
  RowSort(rows, keys, std::max(workers, 1), team).Run();
}

std::vector<std::uint32_t> SortedOrder(std::span<const ListLine> lines, const QCollator& collator,
                                       int workers) {
  const LineCollation collation(collator);
  const KeyKind kind = KindFor(lines, collation);
  const LineKeys keys = KeyLines(lines.size(), collation, workers, kind,
                                 [&](std::size_t i, const LineCollation& own, std::string& out) {
                                   own.AppendLineKey(out, lines[i].text, kind);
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

KeyKind KindFor(std::span<const ListLine> lines, const LineCollation& collation) {
  const bool covered = !lines.empty() && collation.UseTable(lines.size()) &&
                       std::all_of(lines.begin(), lines.end(), [&collation](const ListLine& line) {
                         return collation.TableCovers(line.text);
                       });
  return covered ? KeyKind::Table : KeyKind::Collator;
}

int SortWorkersFor(std::size_t lines) {
  // A short list sorts in a millisecond or two on one thread; a long one
  // gets a thread for every this many lines.
  constexpr std::size_t kLinesPerWorker = 4096;
  constexpr std::size_t kMostWorkers = 16;
  return static_cast<int>(
      PiecesFor(lines, kLinesPerWorker, std::min(AvailableThreads(), kMostWorkers)));
}
