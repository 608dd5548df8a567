#include <gtest/gtest.h>

#include <string>

#include "store/TContactRecord.h"

namespace {

// Where each field sits in the 284 bytes, as files on disk have it.
struct Slot {
  const char* field;
  std::size_t offset;
  std::size_t capacity;
};
constexpr Slot kSlots[] = {{"Name", 0, 50},       {"Address", 51, 50}, {"City", 102, 25},
                           {"Phone", 128, 15},    {"Fax", 144, 15},    {"Mobile", 160, 15},
                           {"Birthday", 176, 10}, {"Email", 187, 35},  {"Notes", 223, 60}};

std::string Filled(std::size_t length, char first) {
  std::string text(length, first);
  for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>(first + i % 26);
  return text;
}

// Fills every field to its capacity with text that tells the fields apart.
TContactRecord FullRecord() {
  TContactRecord r;
  r.Name.assign(Filled(50, 'A'));
  r.Address.assign(Filled(50, 'a'));
  r.City.assign(Filled(25, 'B'));
  r.Phone.assign(Filled(15, 'C'));
  r.Fax.assign(Filled(15, 'D'));
  r.Mobile.assign(Filled(15, 'E'));
  r.Birthday.assign(Filled(10, 'F'));
  r.Email.assign(Filled(35, 'G'));
  r.Notes.assign(Filled(60, 'H'));
  return r;
}

TEST(StoreRecord, EachFieldIsALengthByteThenItsCharactersAtItsOffset) {
  RecordBytes bytes;
  EncodeRecord(FullRecord(), bytes.data());
  const TContactRecord full = FullRecord();
  for (std::size_t i = 0; i < std::size(kSlots); ++i) {
    SCOPED_TRACE(kSlots[i].field);
    const Slot& slot = kSlots[i];
    EXPECT_EQ(bytes[slot.offset], slot.capacity);
    const std::string stored(reinterpret_cast<const char*>(bytes.data() + slot.offset + 1),
                             slot.capacity);
    EXPECT_EQ(stored, FieldOf(full, i));
  }
}

TEST(StoreRecord, ReadsAFileRecordBuiltByteByByte) {
  RecordBytes bytes{};
  bytes.fill(0xEE);  // the unused bytes hold anything; readers ignore them
  const auto put = [&](std::size_t offset, std::string_view value) {
    bytes[offset] = static_cast<std::uint8_t>(value.size());
    std::copy(value.begin(), value.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset) + 1);
  };
  put(0, "Ana Lima");
  put(51, "");
  put(102, "Porto");
  put(128, "22 555 0101");
  put(144, "");
  put(160, "91 000");
  put(176, "15/03/1970");
  put(187, "ana@example.org");
  put(223, "line 1\r\nline 2");

  const TContactRecord r = DecodeRecord(bytes.data());
  EXPECT_EQ(r.Name.value(), "Ana Lima");
  EXPECT_EQ(r.Address.value(), "");
  EXPECT_EQ(r.City.value(), "Porto");
  EXPECT_EQ(r.Phone.value(), "22 555 0101");
  EXPECT_EQ(r.Fax.value(), "");
  EXPECT_EQ(r.Mobile.value(), "91 000");
  EXPECT_EQ(r.Birthday.value(), "15/03/1970");
  EXPECT_EQ(r.Email.value(), "ana@example.org");
  EXPECT_EQ(r.Notes.value(), "line 1\r\nline 2");
}

TEST(StoreRecord, ALengthByteAboveTheCapacityNeverReachesTheNextField) {
  const struct {
    const char* what;
    std::uint8_t (*length)(const Slot& slot);  // claimed in every field
  } cases[] = {
      {"the largest length byte", [](const Slot&) -> std::uint8_t { return 0xFF; }},
      {"one past the capacity",
       [](const Slot& slot) { return static_cast<std::uint8_t>(slot.capacity + 1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordBytes bytes{};
    EncodeRecord(FullRecord(), bytes.data());
    for (const Slot& slot : kSlots) bytes[slot.offset] = c.length(slot);
    const TContactRecord r = DecodeRecord(bytes.data());
    EXPECT_EQ(r, FullRecord());
    EXPECT_EQ(r.City.size(), 25u);
    EXPECT_EQ(r.Notes.size(), 60u);
  }
}

TEST(StoreRecord, TheWriterZeroFillsTheBytesAfterEachValue) {
  TContactRecord r;
  r.Name.assign("Bo");
  r.Notes.assign("x");
  RecordBytes bytes;
  bytes.fill(0x55);
  EncodeRecord(r, bytes.data());
  RecordBytes expected{};
  expected[0] = 2;
  expected[1] = 'B';
  expected[2] = 'o';
  expected[223] = 1;
  expected[224] = 'x';
  EXPECT_EQ(bytes, expected);
}

TEST(StoreRecord, ValuesAreCutToTheCapacityAndNeverTrimmed) {
  struct Case {
    std::string typed;
    std::string stored;
  } const cases[] = {
      {std::string(50, 'n'), std::string(50, 'n')},
      {std::string(50, 'n') + "X", std::string(50, 'n')},
      {"  padded  ", "  padded  "},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TContactRecord r;
    r.Name.assign(c.typed);
    RecordBytes bytes;
    EncodeRecord(r, bytes.data());
    EXPECT_EQ(DecodeRecord(bytes.data()).Name.value(), c.stored);
  }
}

TEST(StoreRecord, BytesAboveAsciiSurviveEncoding) {
  TContactRecord r;
  r.Name.assign("\xC9mile \x80\x81\xFF");
  RecordBytes bytes;
  EncodeRecord(r, bytes.data());
  EXPECT_EQ(DecodeRecord(bytes.data()), r);
}

}  // namespace
