#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

// A pseudo-terminal pair standing in for a modem on a serial line. The
// program opens the terminal end by its path, as it opens /dev/ttyS1; the
// test holds the other end, the modem's, and reads what reached it. The test
// keeps its own descriptor of the terminal end too, to look at the line's
// settings and to stop its output.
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
    std::string bytes;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (bytes.size() < atLeast && std::chrono::steady_clock::now() < deadline) {
      pollfd end{modem_, POLLIN, 0};
      if (::poll(&end, 1, 100) > 0) Take(bytes);
    }
    Take(bytes);
    return bytes;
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
  void Take(std::string& bytes) const {
    if (modem_ < 0) return;
    char chunk[256];
    ssize_t got;
    while ((got = ::read(modem_, chunk, sizeof chunk)) > 0) bytes.append(chunk, got);
  }

  int modem_ = -1;
  int terminal_ = -1;
  std::string path_;
};
