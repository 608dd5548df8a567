#include "exchange/ExchangeSettings.h"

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

StoredBirthday StoredBirthdays::Read(std::string_view stored) {
  if (IsBlankBirthday(stored)) return {};
  const auto [at, added] = read_.try_emplace(std::string(stored));
  if (added) at->second = ReadStoredBirthday(stored, settings_);
  return at->second;
}
