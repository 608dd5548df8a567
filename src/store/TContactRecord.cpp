#include "store/TContactRecord.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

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

// The record in memory has the file's layout, byte for byte, so decoding is
// one copy; only a damaged length byte needs more.
static_assert(std::is_trivially_copyable_v<TContactRecord>);
static_assert(sizeof(TContactRecord) == kRecordSize);
static_assert(offsetof(TContactRecord, Address) == kAddressOffset);
static_assert(offsetof(TContactRecord, City) == kCityOffset);
static_assert(offsetof(TContactRecord, Phone) == kPhoneOffset);
static_assert(offsetof(TContactRecord, Fax) == kFaxOffset);
static_assert(offsetof(TContactRecord, Mobile) == kMobileOffset);
static_assert(offsetof(TContactRecord, Birthday) == kBirthdayOffset);
static_assert(offsetof(TContactRecord, Email) == kEmailOffset);
static_assert(offsetof(TContactRecord, Notes) == kNotesOffset);

template <std::size_t N>
void EncodeField(const ShortString<N>& field, std::uint8_t* out) {
  const std::string_view value = field.value();
  out[0] = static_cast<std::uint8_t>(value.size());
  std::memcpy(out + 1, value.data(), value.size());
}

// No writer stores a length above the capacity; a damaged one must still not
// reach into the next field, so it is cut to the capacity.
template <std::size_t N>
void ClampField(const std::uint8_t* in, ShortString<N>& field) {
  if (in[0] > N) field.assign(std::string_view(reinterpret_cast<const char*>(in + 1), N));
}

template <std::size_t N>
std::string_view StoredField(const std::uint8_t* in) {
  return {reinterpret_cast<const char*>(in + 1), std::min<std::size_t>(in[0], N)};
}

}  // namespace

std::string_view StoredName(const std::uint8_t* in) {
  return StoredField<decltype(TContactRecord::Name)::kCapacity>(in + kNameOffset);
}

std::string_view StoredPhone(const std::uint8_t* in) {
  return StoredField<decltype(TContactRecord::Phone)::kCapacity>(in + kPhoneOffset);
}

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
  DecodeRecord(in, record);
  return record;
}

void DecodeRecord(const std::uint8_t* in, TContactRecord& out) {
  // In blocks that compile to plain vector moves: one 284-byte copy becomes a
  // string instruction whose start-up costs more than the copy itself.
  auto* to = reinterpret_cast<unsigned char*>(&out);
  constexpr std::size_t kBlock = 32;
  for (std::size_t at = 0; at + kBlock <= kRecordSize; at += kBlock) {
    std::memcpy(to + at, in + at, kBlock);
  }
  constexpr std::size_t kTail = kRecordSize % kBlock;
  std::memcpy(to + kRecordSize - kTail, in + kRecordSize - kTail, kTail);
  ClampField(in + kNameOffset, out.Name);
  ClampField(in + kAddressOffset, out.Address);
  ClampField(in + kCityOffset, out.City);
  ClampField(in + kPhoneOffset, out.Phone);
  ClampField(in + kFaxOffset, out.Fax);
  ClampField(in + kMobileOffset, out.Mobile);
  ClampField(in + kBirthdayOffset, out.Birthday);
  ClampField(in + kEmailOffset, out.Email);
  ClampField(in + kNotesOffset, out.Notes);
}

std::string_view FieldOf(const TContactRecord& r, std::size_t field) {
  switch (field) {
    case 0:
      return r.Name.value();
    case 1:
      return r.Address.value();
    case 2:
      return r.City.value();
    case 3:
      return r.Phone.value();
    case 4:
      return r.Fax.value();
    case 5:
      return r.Mobile.value();
    case 6:
      return r.Birthday.value();
    case 7:
      return r.Email.value();
    default:
      return r.Notes.value();
  }
}

void SetField(TContactRecord& r, std::size_t field, std::string_view value) {
  switch (field) {
    case 0:
      return r.Name.assign(value);
    case 1:
      return r.Address.assign(value);
    case 2:
      return r.City.assign(value);
    case 3:
      return r.Phone.assign(value);
    case 4:
      return r.Fax.assign(value);
    case 5:
      return r.Mobile.assign(value);
    case 6:
      return r.Birthday.assign(value);
    case 7:
      return r.Email.assign(value);
    default:
      return r.Notes.assign(value);
  }
}
