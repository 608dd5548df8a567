// The data file as any bytes at all: a damaged disk, another program's file,
// a copy cut short. Input: an operation byte, an index byte, 284 bytes of a
// record to save, then the data file.
//
// Properties:
// - Each whole record decodes to fields that hold the bytes stored after
//   their length byte, never more than the field's capacity, and encoding a
//   decoded record then decoding it again gives the same record.
// - A pass over the file reads exactly its whole records, each as the
//   decoder makes it; a trailing fragment is no record. ReadAt gives the same.
// - A save (new or changed), a delete and a sort change exactly what they
//   should: the other records keep their bytes, whatever junk those hold
//   beyond their values; a sort keeps equal names in file order; the current
//   record is the one the operation last handled; no backup is left; and the
//   next start reads the book the operation made.
#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>

#include "FuzzSupport.h"
#include "store/TContactFile.h"

namespace {

using fuzz::StoredRecord;

constexpr std::array<std::size_t, 9> kCapacities = {50, 50, 25, 15, 15, 15, 10, 35, 60};

std::array<std::string_view, 9> Fields(const TContactRecord& r) {
  return {r.Name.value(),   r.Address.value(),  r.City.value(),  r.Phone.value(), r.Fax.value(),
          r.Mobile.value(), r.Birthday.value(), r.Email.value(), r.Notes.value()};
}

void CheckDecoded(const StoredRecord& stored) {
  const std::array<std::string_view, 9> fields = Fields(stored.record);
  std::size_t at = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::size_t length =
        std::min<std::size_t>(static_cast<std::uint8_t>(stored.bytes[at]), kCapacities[i]);
    FUZZ_CHECK(fields[i] == std::string_view(stored.bytes).substr(at + 1, length),
               "a field holds the bytes after its length byte, cut to its capacity");
    at += 1 + kCapacities[i];
  }
  std::uint8_t encoded[kRecordSize];
  EncodeRecord(stored.record, encoded);
  FUZZ_CHECK(DecodeRecord(encoded) == stored.record, "decoding what was encoded gives it back");
}

std::vector<TContactRecord> Pass(TContactFile& file, TContactRecord& current) {
  std::vector<TContactRecord> read;
  file.Rewind();
  while (!file.AtEnd()) {
    file.ReadNext(current);
    read.push_back(current);
  }
  return read;
}

std::vector<TContactRecord> RecordsIn(const std::vector<StoredRecord>& stored) {
  std::vector<TContactRecord> records;
  for (const StoredRecord& s : stored) records.push_back(s.record);
  return records;
}

std::string EncodedBytes(const TContactRecord& record) {
  std::string bytes(kRecordSize, '\0');
  EncodeRecord(record, reinterpret_cast<std::uint8_t*>(bytes.data()));
  return bytes;
}

std::string Joined(const std::vector<StoredRecord>& records) {
  std::string bytes;
  for (const StoredRecord& r : records) bytes += r.bytes;
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const int operation = input.Byte() % 5;
  const int index = input.Byte();
  const TContactRecord saved = fuzz::RecordFrom(input.Bytes(kRecordSize));
  const std::string_view fileBytes = input.Rest();

  const fuzz::Scratch& scratch = fuzz::Scratch::Folder();
  scratch.Clear();
  scratch.Write(kDataFileName, fileBytes);

  std::vector<StoredRecord> expected = fuzz::RecordsOf(fileBytes);
  for (const StoredRecord& stored : expected) CheckDecoded(stored);
  const int count = static_cast<int>(expected.size());
  const std::string_view fragment = fileBytes.substr(expected.size() * kRecordSize);

  TContactFile file(scratch.Dir());
  FUZZ_CHECK(!file.CreateIfMissing(), "an existing file is never started afresh");
  TContactRecord current;
  FUZZ_CHECK(Pass(file, current) == RecordsIn(expected), "a pass reads the whole records");
  FUZZ_CHECK(file.RecordCount() == count, "the count is the whole records");
  if (count > 0) {
    TContactRecord one;
    file.ReadAt(index % count, one);
    FUZZ_CHECK(one == expected[index % count].record, "ReadAt reads the record at its place");
  }

  // What the file must hold afterwards: its records, then whatever fragment
  // survives the operation.
  std::string tail(fragment);
  switch (operation) {
    case 0:
      break;
    case 1:
      file.WriteAt(count, saved);
      expected.push_back({saved, EncodedBytes(saved)});
      // The new record goes where the fragment began, over it.
      tail.clear();
      break;
    case 2:
      if (count == 0) return 0;
      file.WriteAt(index % count, saved);
      expected[index % count] = {saved, EncodedBytes(saved)};
      break;
    case 3: {
      if (count == 0) return 0;
      file.DeleteAt(index % count, current);
      FUZZ_CHECK(current == expected.back().record, "a delete leaves the file's last record");
      expected.erase(expected.begin() + index % count);
      tail.clear();
      break;
    }
    case 4: {
      file.SortByName(current);
      std::stable_sort(expected.begin(), expected.end(),
                       [](const StoredRecord& a, const StoredRecord& b) {
                         return NameLess(a.record, b.record);
                       });
      if (count > 0)
        FUZZ_CHECK(current == expected.back().record, "a sort leaves the last in name order");
      tail.clear();
      break;
    }
  }

  FUZZ_CHECK(fuzz::View(scratch.Read(kDataFileName)) == Joined(expected) + tail,
             "the file holds exactly the records the operation leaves, byte for byte");
  FUZZ_CHECK(!QFile::exists(scratch.File(kBackupFileName)), "no backup is left behind");
  TContactFile next(scratch.Dir());
  FUZZ_CHECK(!next.CreateIfMissing(), "the next start finds the file");
  TContactRecord nextCurrent;
  FUZZ_CHECK(Pass(next, nextCurrent) == RecordsIn(expected), "the next start reads the new book");
  return 0;
}
