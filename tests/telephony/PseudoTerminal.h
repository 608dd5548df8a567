#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

// A pseudo-terminal pair standing in for a modem on a serial line. The
// program opens the terminal end by its path, as it opens /dev/ttyS1; the
// test holds the other end, the modem's, and reads what reached it. The test
// keeps its own descriptor of the terminal end too, to look at the line's
// settings, to stop its output and to fill it.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    if (::openpty(&modem_, &terminal_, nullptr, nullptr, nullptr) < 0) {
      ADD_FAILURE() << "openpty: " << std::strerror(errno);
      return;
    }
    char name[128];
    EXPECT_EQ(::ptsname_r(modem_, name, sizeof name), 0);
    path_ = name;
    ::fcntl(modem_, F_SETFL, ::fcntl(modem_, F_GETFL) | O_NONBLOCK);
  }
  ~PseudoTerminal() {
    if (reader_.joinable()) {
      stop_ = true;
      reader_.join();
    }
    if (modem_ >= 0) ::close(modem_);
    if (terminal_ >= 0) ::close(terminal_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  const std::string& Path() const { return path_; }
  int Terminal() const { return terminal_; }
  int Modem() const { return modem_; }

  // What reached the modem since the last call: waits a few seconds at most
  // for `atLeast` bytes, then takes whatever else is there.
  std::string Received(std::size_t atLeast = 0) {
    if (reader_.joinable()) return ReceivedBySlowReader(atLeast);
    std::string bytes;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (bytes.size() < atLeast && std::chrono::steady_clock::now() < deadline) {
      pollfd end{modem_, POLLIN, 0};
      if (::poll(&end, 1, 100) > 0) Take(bytes);
    }
    Take(bytes);
    return bytes;
  }

  // A modem that has not read for a while: the line holds all it can of
  // bytes the modem will never hear of (Received leaves them out), and takes
  // only `room` more before the modem reads again. Call it with the port
  // open, whose settings let the bytes through unchanged.
  void FillLeavingRoom(std::size_t room) {
    const int flags = ::fcntl(terminal_, F_GETFL);
    ::fcntl(terminal_, F_SETFL, flags | O_NONBLOCK);
    FillLine();
    // The kernel frees the line a buffer at a time, as the modem reads; the
    // room a read of one buffer's worth gives is found by filling it again.
    for (int tries = 0; tries < 8; ++tries) {
      SkipFiller(kLineBuffer);
      if (FillLine() == kLineBuffer) break;
    }
    SkipFiller(kLineBuffer);
    PutFiller(kLineBuffer - room);
    ::fcntl(terminal_, F_SETFL, flags);
  }

  // From `delay` on, the modem reads what the line holds a few bytes at a
  // time, on a thread of its own, until the line goes; Received hands on
  // what it heard.
  void ReadSlowlyAfter(std::chrono::milliseconds delay) {
    reader_ = std::thread([this, delay] {
      std::this_thread::sleep_for(delay);
      while (!stop_) {
        pollfd end{modem_, POLLIN, 0};
        if (::poll(&end, 1, 10) <= 0) continue;
        char piece[8];
        const ssize_t got = ::read(modem_, piece, sizeof piece);
        if (got <= 0) continue;
        std::lock_guard<std::mutex> lock(heardLock_);
        Hear(std::string_view(piece, static_cast<std::size_t>(got)));
        heardMore_.notify_all();
      }
    });
  }

  // The modem's side goes away, as a USB modem pulled out does.
  void HangUp() {
    ::close(modem_);
    modem_ = -1;
  }

  // Whether some program holds the device's lock.
  bool Held() const {
    if (::flock(terminal_, LOCK_EX | LOCK_NB) < 0) return true;
    ::flock(terminal_, LOCK_UN);
    return false;
  }

  struct termios Settings() const {
    struct termios line {};
    EXPECT_EQ(::tcgetattr(terminal_, &line), 0);
    return line;
  }

 private:
  // What a pseudo-terminal frees at once: one buffer, 256 bytes of
  // characters and their flags, which plain characters fill both.
  static constexpr std::size_t kLineBuffer = 512;
  static constexpr char kFiller = '#';

  void Take(std::string& bytes) const {
    if (modem_ < 0) return;
    char chunk[256];
    ssize_t got;
    while ((got = ::read(modem_, chunk, sizeof chunk)) > 0) bytes.append(chunk, got);
  }

  // Filler a byte at a time until the line takes no more, even after a
  // pause in which the kernel could move bytes on to the modem's side.
  std::size_t FillLine() {
    std::size_t put = 0;
    for (std::size_t more = 1; more > 0; put += more) {
      more = 0;
      while (::write(terminal_, &kFiller, 1) == 1) ++more;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    unheardFiller_ += put;
    return put;
  }

  void PutFiller(std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (count > 0 && std::chrono::steady_clock::now() < deadline) {
      if (::write(terminal_, &kFiller, 1) == 1) {
        --count;
        ++unheardFiller_;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
  }

  // The modem reads `count` bytes of filler.
  void SkipFiller(std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (count > 0 && std::chrono::steady_clock::now() < deadline) {
      char piece[kLineBuffer];
      const ssize_t got = ::read(modem_, piece, count);
      if (got <= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      Hear(std::string_view(piece, static_cast<std::size_t>(got)));
      count -= static_cast<std::size_t>(got);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  // Filler first, as long as the line owes some; anything else is heard.
  void Hear(std::string_view bytes) {
    while (unheardFiller_ > 0 && !bytes.empty() && bytes.front() == kFiller) {
      --unheardFiller_;
      bytes.remove_prefix(1);
    }
    heard_.append(bytes);
  }

  std::string ReceivedBySlowReader(std::size_t atLeast) {
    std::unique_lock<std::mutex> lock(heardLock_);
    heardMore_.wait_for(lock, std::chrono::seconds(5), [&] { return heard_.size() >= atLeast; });
    return std::exchange(heard_, {});
  }

  int modem_ = -1;
  int terminal_ = -1;
  std::string path_;
  std::size_t unheardFiller_ = 0;
  std::thread reader_;
  std::atomic<bool> stop_ = false;
  std::mutex heardLock_;
  std::condition_variable heardMore_;
  std::string heard_;
};
