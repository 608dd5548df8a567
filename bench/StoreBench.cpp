// The data file's operations on a large book, each against the plainest way
// to do the same work with the system's calls, measured in the same run.
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "Bench.h"
#include "store/TContactFile.h"
#include "store/TContactRecord.h"

// Peak memory is counted at the allocator: every operator new and delete of
// the program adds its block's usable size to, or takes it from, a live total,
// and the highest total since the last reset is the peak. The store's sort
// takes all its memory this way (std::vector).
namespace {

std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

void* Allocate(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (!block) throw std::bad_alloc();
  const std::size_t live =
      liveBytes.fetch_add(malloc_usable_size(block)) + malloc_usable_size(block);
  std::size_t peak = peakBytes.load(std::memory_order_relaxed);
  while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
  }
  return block;
}

void Release(void* block) {
  if (!block) return;
  liveBytes.fetch_sub(malloc_usable_size(block));
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }

namespace {

using Record = std::array<std::uint8_t, kRecordSize>;

std::string RandomName(std::mt19937& random) {
  static const char* const given[] = {"Ana", "rui",  "Eva",      "jose", "Maria", "Zoe",
                                      "bia", "Luis", "\xC9mile", "Ines", "tiago", "Rita"};
  std::string name = given[random() % std::size(given)];
  name += ' ';
  const int letters = 4 + static_cast<int>(random() % 20);
  for (int i = 0; i < letters; ++i) {
    const char base = random() % 3 == 0 ? 'A' : 'a';
    name += static_cast<char>(base + random() % 26);
  }
  return name;
}

std::vector<std::uint8_t> MakeBook(int n) {
  std::mt19937 random(2024);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n) * kRecordSize);
  for (int i = 0; i < n; ++i) {
    TContactRecord r;
    r.Name.assign(RandomName(random));
    r.Address.assign("Rua " + std::to_string(random() % 1000) + " de Baixo");
    r.City.assign("Lisboa");
    r.Phone.assign("21 " + std::to_string(1000000 + random() % 8999999));
    r.Birthday.assign("15/03/1970");
    r.Email.assign("someone@example.org");
    r.Notes.assign("met at the conference");
    EncodeRecord(r, bytes.data() + static_cast<std::size_t>(i) * kRecordSize);
  }
  return bytes;
}

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

void WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t put = ::write(fd, data, size);
    Check(put > 0, "write");
    data += put;
    size -= static_cast<std::size_t>(put);
  }
}

// Puts the book on disk as it was before a run, so every run starts alike.
void Restore(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  Check(fd >= 0, "open");
  WriteAll(fd, bytes.data(), bytes.size());
  Check(::fsync(fd) == 0, "fsync");
  ::close(fd);
}

std::size_t FileSize(const std::string& path) {
  struct stat status {};
  Check(::stat(path.c_str(), &status) == 0, "stat");
  return static_cast<std::size_t>(status.st_size);
}

void ReadInto(const std::string& path, void* out, std::size_t size) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  Check(fd >= 0, "open");
  auto* bytes = static_cast<std::uint8_t*>(out);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(fd, bytes + done, size - done);
    Check(got > 0, "read");
    done += static_cast<std::size_t>(got);
  }
  ::close(fd);
}

void WriteWithFsync(const std::string& path, const std::uint8_t* data, std::size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  Check(fd >= 0, "open");
  WriteAll(fd, data, size);
  Check(::fsync(fd) == 0, "fsync");
  ::close(fd);
}

// The sort's comparison, on the stored bytes.
bool RawNameLess(const Record& a, const Record& b) {
  const auto fold = [](std::uint8_t c) {
    return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 32) : c;
  };
  const std::size_t la = std::min<std::size_t>(a[0], 50);
  const std::size_t lb = std::min<std::size_t>(b[0], 50);
  for (std::size_t i = 1; i <= std::min(la, lb); ++i) {
    if (fold(a[i]) != fold(b[i])) return fold(a[i]) < fold(b[i]);
  }
  return la < lb;
}

}  // namespace

void RunStoreBenchmarks(const BenchContext& context) {
  const int n = context.n;
  const std::string dir = context.workDir.toStdString();
  const std::string data = dir + kDataFileName;
  const std::string copy = dir + "copy.dat";
  const std::vector<std::uint8_t> book = MakeBook(n);
  Restore(data, book);

  std::size_t checksum = 0;
  TContactRecord current;

  const double passOurs = BestOf(
      context.repeats, [] {},
      [&] {
        TContactFile file(context.workDir);
        file.Rewind();
        while (!file.AtEnd()) {
          file.ReadNext(current);
          checksum += current.Name.size();
        }
        file.CloseFile();
      });
  const double passBase = BestOf(
      context.repeats, [] {},
      [&] {
        const std::size_t size = FileSize(data);
        const std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size]);
        ReadInto(data, bytes.get(), size);
        checksum += bytes[size - 1];
      });
  PrintLine("pass", n, passOurs, passBase);

  const double deleteOurs = BestOf(
      context.repeats, [&] { Restore(data, book); },
      [&] {
        TContactFile file(context.workDir);
        file.DeleteAt(n / 2, current);
      });
  // Both replace a file of the book's size, and freeing the old file's blocks
  // is part of the work: the baseline writes over an earlier copy.
  const auto restoreBoth = [&] {
    Restore(data, book);
    Restore(copy, book);
  };
  const double deleteBase = BestOf(context.repeats, restoreBoth, [&] {
    const std::size_t size = FileSize(data);
    const std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size]);
    ReadInto(data, bytes.get(), size);
    WriteWithFsync(copy, bytes.get(), size);
  });
  PrintLine("delete_middle", n, deleteOurs, deleteBase);

  const double sortOurs = BestOf(
      context.repeats, [&] { Restore(data, book); },
      [&] {
        TContactFile file(context.workDir);
        file.SortByName(current);
      });
  const double sortBase = BestOf(context.repeats, restoreBoth, [&] {
    const std::size_t count = FileSize(data) / kRecordSize;
    const std::unique_ptr<Record[]> records(new Record[count]);
    ReadInto(data, records.get(), count * kRecordSize);
    std::sort(records.get(), records.get() + count, RawNameLess);
    WriteWithFsync(copy, records[0].data(), count * kRecordSize);
  });
  PrintLine("sort", n, sortOurs, sortBase);

  Restore(data, book);
  {
    TContactFile file(context.workDir);
    const std::size_t before = liveBytes.load();
    peakBytes.store(before);
    file.SortByName(current);
    const std::size_t peak = peakBytes.load() - before;
    std::printf("sort_peak_memory n=%d ours=%zu baseline=%zu ratio=%.3f\n", n, peak, book.size(),
                book.empty() ? 0.0 : static_cast<double>(peak) / static_cast<double>(book.size()));
    std::fflush(stdout);
  }
  ::unlink(copy.c_str());
  if (checksum == 42) std::printf("\n");  // keeps the passes from being optimised away
}
