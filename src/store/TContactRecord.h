#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr std::size_t kRecordSize = 284;

// A length-prefixed single-byte string of fixed capacity, as stored on disk:
// one length byte, then exactly N bytes of character storage. The value is the
// first length bytes; the bytes are Windows-1252, never converted here.
template <std::size_t N>
class ShortString {
 public:
  static constexpr std::size_t kCapacity = N;

  std::string_view value() const { return {chars_.data(), length_}; }
  std::size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }

  // Longer text is cut to the capacity; nothing is trimmed.
  void assign(std::string_view text) {
    length_ = static_cast<std::uint8_t>(std::min(text.size(), N));
    std::copy_n(text.data(), length_, chars_.data());
  }

  friend bool operator==(const ShortString& a, const ShortString& b) {
    return a.value() == b.value();
  }

 private:
  std::uint8_t length_ = 0;
  std::array<char, N> chars_{};
};

struct TContactRecord {
  ShortString<50> Name;
  ShortString<50> Address;
  ShortString<25> City;
  ShortString<15> Phone;
  ShortString<15> Fax;
  ShortString<15> Mobile;
  ShortString<10> Birthday;
  ShortString<35> Email;
  ShortString<60> Notes;

  friend bool operator==(const TContactRecord&, const TContactRecord&) = default;
};

// The fields by their place in the record, 0 the name to 8 the notes, for
// code that treats them alike (comparing, merging).
inline constexpr std::size_t kFieldCount = 9;
// Field `field` of `record`, as stored.
std::string_view FieldOf(const TContactRecord& record, std::size_t field);
// Sets field `field`, cut to its capacity as assign() does.
void SetField(TContactRecord& record, std::size_t field, std::string_view value);

using RecordBytes = std::array<std::uint8_t, kRecordSize>;

// The only place that knows the byte layout. Encoding zero-fills the bytes
// after each value; decoding takes at most a field's capacity, whatever its
// length byte claims.
void EncodeRecord(const TContactRecord& record, std::uint8_t* out);
TContactRecord DecodeRecord(const std::uint8_t* in);
// The same into an existing record, for passes that read many in a row.
void DecodeRecord(const std::uint8_t* in, TContactRecord& out);
// The name and the phone of a record's bytes, as DecodeRecord gives them,
// for passes that need no other field.
std::string_view StoredName(const std::uint8_t* in);
std::string_view StoredPhone(const std::uint8_t* in);
