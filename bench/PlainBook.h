#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

// What an expert would write for a whole-book job by hand: the file in one
// read, the names' folded keys packed side by side and sorted, the records
// gathered in that order and written in one go. Its buffers are kept from one
// run to the next, as a program doing this often would keep them.
class PlainBook {
 public:
  // Reads the whole data file at `path`.
  void Read(const std::string& path);
  // The records in name order (folded a-z, bytes unsigned, a prefix first,
  // equal names in file order) into Sorted().
  void Sort();
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  const std::vector<std::uint8_t>& Sorted() const { return sorted_; }
  std::size_t Count() const;

 private:
  struct Key {
    std::uint64_t prefix;  // the first eight folded bytes, big-endian
    std::uint32_t rest;    // where the folded name goes on in the arena
    std::uint16_t length;  // of the folded name
    std::uint32_t index;
  };
  std::vector<std::uint8_t> bytes_, sorted_;
  std::vector<Key> keys_;
  std::vector<char> arena_;
};

// Writes `size` bytes over the file at `path`, then puts them on disk.
void WriteAndSync(const std::string& path, const std::uint8_t* data, std::size_t size);

// The clipboard text of `records` (whole stored records, in the order given)
// built straight from their bytes into `reuse`, then decoded.
QString PlainClipboardText(const std::vector<std::uint8_t>& records, std::string& reuse);
