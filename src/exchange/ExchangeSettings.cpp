#include "exchange/ExchangeSettings.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/core/TextCodec.h"

namespace {

// The two-number form ("15/03") means the current year to the editor; an
// export says that it has no year.
int NumberCount(std::string_view text) {
  int numbers = 0;
  bool inNumber = false;
  for (const char c : text) {
    const bool digit = c >= '0' && c <= '9';
    if (digit && !inNumber) ++numbers;
    inNumber = digit;
  }
  return numbers;
}

}  // namespace

StoredBirthday ReadStoredBirthday(std::string_view stored, const ExchangeSettings& settings) {
  if (IsBlankBirthday(stored)) return {};
  const std::optional<QDate> date =
      ParseBirthday(FromStored(stored), settings.pattern, settings.today.year());
  if (!date) return {StoredBirthday::NotADate, {}};
  return {NumberCount(stored) < 3 ? StoredBirthday::DayAndMonth : StoredBirthday::Date, *date,
          date->year(), date->month(), date->day()};
}

namespace {

std::size_t SlotOf(std::uint64_t low, std::uint64_t high, std::size_t mask) {
  std::uint64_t hash = low * 0x9E3779B97F4A7C15u ^ high * 0xC2B2AE3D27D4EB4Fu;
  hash ^= hash >> 29;
  return static_cast<std::size_t>(hash) & mask;
}

}  // namespace

StoredBirthday StoredBirthdays::Read(std::string_view stored) {
  if (IsBlankBirthday(stored)) return {};
  if (stored.size() > 15) return ReadStoredBirthday(stored, settings_);
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  std::memcpy(&low, stored.data(), std::min<std::size_t>(stored.size(), 8));
  if (stored.size() > 8) std::memcpy(&high, stored.data() + 8, stored.size() - 8);
  high |= static_cast<std::uint64_t>(stored.size() + 1) << 56;
  if (2 * (used_ + 1) > slots_.size()) Grow();
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = SlotOf(low, high, mask);; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.high == 0) {
      ++used_;
      slot = {low, high, ReadStoredBirthday(stored, settings_)};
      return slot.birthday;
    }
    if (slot.low == low && slot.high == high) return slot.birthday;
  }
}

void StoredBirthdays::Grow() {
  std::vector<Slot> old(std::max<std::size_t>(64, 2 * slots_.size()));
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.high == 0) continue;
    std::size_t i = SlotOf(slot.low, slot.high, mask);
    while (slots_[i].high != 0) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}
