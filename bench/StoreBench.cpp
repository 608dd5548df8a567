// The data file's operations on a large book, each against the plainest way
// to do the same work with the system's calls, measured in the same run.
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "Bench.h"
#include "PlainBook.h"
#include "RealisticBook.h"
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

}  // namespace

void RunStoreBenchmarks(const BenchContext& context) {
  const int n = context.n;
  const std::string dir = context.workDir.toStdString();
  const std::string data = dir + kDataFileName;
  const std::string copy = dir + "copy.dat";
  const std::vector<std::uint8_t> book = RealisticBookBytes(n);
  Restore(data, book);

  std::size_t checksum = 0;
  TContactRecord current;

  const Timing passOurs = Measure(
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
  // The baselines keep their buffer from one run to the next, as a program
  // that does this often would.
  const std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[book.size() + 1]);
  const Timing passBase = Measure(
      context.repeats, [] {},
      [&] {
        const std::size_t size = FileSize(data);
        ReadInto(data, bytes.get(), size);
        checksum += bytes[size - 1];
      });
  PrintLine("pass", n, passOurs, passBase);

  const Timing deleteOurs = Measure(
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
  const Timing deleteBase = Measure(context.repeats, restoreBoth, [&] {
    const std::size_t size = FileSize(data);
    ReadInto(data, bytes.get(), size);
    const std::size_t middle = static_cast<std::size_t>(n / 2) * kRecordSize;
    std::memmove(bytes.get() + middle, bytes.get() + middle + kRecordSize,
                 size - middle - kRecordSize);
    WriteWithFsync(copy, bytes.get(), size - kRecordSize);
  });
  PrintLine("delete_middle", n, deleteOurs, deleteBase);

  const Timing sortOurs = Measure(
      context.repeats, [&] { Restore(data, book); },
      [&] {
        TContactFile file(context.workDir);
        file.SortByName(current);
      });
  PlainBook plain;
  const Timing sortBase = Measure(context.repeats, restoreBoth, [&] {
    plain.Read(data);
    plain.Sort();
    WriteAndSync(copy, plain.Sorted().data(), plain.Sorted().size());
  });
  PrintLine("sort", n, sortOurs, sortBase);

  Restore(data, book);
  {
    TContactFile file(context.workDir);
    const std::size_t before = liveBytes.load();
    peakBytes.store(before);
    file.SortByName(current);
    const std::size_t peak = peakBytes.load() - before;
    plain.Read(data);
    if (plain.Bytes() != plain.Sorted()) {
      std::fprintf(stderr, "sort: the baseline sorts another way\n");
      std::exit(1);
    }
    std::printf("sort_peak_memory n=%d ours=%zu baseline=%zu ratio=%.3f\n", n, peak, book.size(),
                book.empty() ? 0.0 : static_cast<double>(peak) / static_cast<double>(book.size()));
    std::fflush(stdout);
  }
  ::unlink(copy.c_str());
  if (checksum == 42) std::printf("\n");  // keeps the passes from being optimised away
}
