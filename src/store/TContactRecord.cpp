#include "store/TContactRecord.h"

#include <cstddef>
#include <cstring>

namespace {

// Each field is one length byte and its capacity of characters, back to back.
constexpr std::size_t kNameOffset = 0;
constexpr std::size_t kAddressOffset = kNameOffset + 1 + 50;
constexpr std::size_t kCityOffset = kAddressOffset + 1 + 50;
constexpr std::size_t kPhoneOffset = kCityOffset + 1 + 25;
constexpr std::size_t kFaxOffset = kPhoneOffset + 1 + 15;
constexpr std::size_t kMobileOffset = kFaxOffset + 1 + 15;
constexpr std::size_t kBirthdayOffset = kMobileOffset + 1 + 15;
constexpr std::size_t kEmailOffset = kBirthdayOffset + 1 + 10;
constexpr std::size_t kNotesOffset = kEmailOffset + 1 + 35;
constexpr std::size_t kEnd = kNotesOffset + 1 + 60;

// The offsets files already on disk were written with.
static_assert(kAddressOffset == 51);
static_assert(kCityOffset == 102);
static_assert(kPhoneOffset == 128);
static_assert(kFaxOffset == 144);
static_assert(kMobileOffset == 160);
static_assert(kBirthdayOffset == 176);
static_assert(kEmailOffset == 187);
static_assert(kNotesOffset == 223);
static_assert(kEnd == kRecordSize);

// The in-memory record mirrors the file byte for byte, which keeps a raw copy
// of a record meaningful to anyone who looks at it in a debugger.
static_assert(sizeof(ShortString<50>) == 51);
static_assert(sizeof(TContactRecord) == kRecordSize);
static_assert(offsetof(TContactRecord, Email) == kEmailOffset);
static_assert(offsetof(TContactRecord, Notes) == kNotesOffset);

template <std::size_t N>
void EncodeField(const ShortString<N>& field, std::uint8_t* out) {
  const std::string_view value = field.value();
  out[0] = static_cast<std::uint8_t>(value.size());
  std::memcpy(out + 1, value.data(), value.size());
}

template <std::size_t N>
void DecodeField(const std::uint8_t* in, ShortString<N>& field) {
  // No writer stores a length above the capacity; a damaged one must still not
  // reach into the next field.
  const std::size_t length = std::min<std::size_t>(in[0], N);
  field.assign(std::string_view(reinterpret_cast<const char*>(in + 1), length));
}

}  // namespace

void EncodeRecord(const TContactRecord& record, std::uint8_t* out) {
  std::memset(out, 0, kRecordSize);
  EncodeField(record.Name, out + kNameOffset);
  EncodeField(record.Address, out + kAddressOffset);
  EncodeField(record.City, out + kCityOffset);
  EncodeField(record.Phone, out + kPhoneOffset);
  EncodeField(record.Fax, out + kFaxOffset);
  EncodeField(record.Mobile, out + kMobileOffset);
  EncodeField(record.Birthday, out + kBirthdayOffset);
  EncodeField(record.Email, out + kEmailOffset);
  EncodeField(record.Notes, out + kNotesOffset);
}

TContactRecord DecodeRecord(const std::uint8_t* in) {
  TContactRecord record;
  DecodeField(in + kNameOffset, record.Name);
  DecodeField(in + kAddressOffset, record.Address);
  DecodeField(in + kCityOffset, record.City);
  DecodeField(in + kPhoneOffset, record.Phone);
  DecodeField(in + kFaxOffset, record.Fax);
  DecodeField(in + kMobileOffset, record.Mobile);
  DecodeField(in + kBirthdayOffset, record.Birthday);
  DecodeField(in + kEmailOffset, record.Email);
  DecodeField(in + kNotesOffset, record.Notes);
  return record;
}
