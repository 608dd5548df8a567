#pragma once

#include <termios.h>

#include <chrono>
#include <string>
#include <string_view>

// The serial device a modem hangs on: one device at a time, opened by its
// path, written to, closed. Each call that can fail returns 0 or the errno of
// the failure. Tests put a double here that records every byte and fails a
// chosen call.
class SerialPort {
 public:
  virtual ~SerialPort() = default;

  // Closes the device already open, if any, first.
  virtual int Open(const std::string& path) = 0;
  // All of `bytes` or a failure; a line that takes nothing for too long fails
  // with ETIMEDOUT. Without an open device: EBADF.
  virtual int Write(std::string_view bytes) = 0;
  // Never fails and never hangs; does nothing without an open device.
  virtual void Close() = 0;
};

// A terminal device through the POSIX calls. Opening never waits for a
// carrier and never makes the device the program's controlling terminal; it
// takes the device for this program alone (TIOCEXCL, which root ignores, and
// an flock that other careful openers respect). While open, output processing
// and echo are off, so the modem gets exactly the bytes written and never
// hears its own replies back; the line's speed, data format and flow control
// are left as the system has them, and close puts everything back.
class PosixSerialPort final : public SerialPort {
 public:
  static constexpr std::chrono::milliseconds kWriteBound{5000};
  static constexpr std::chrono::milliseconds kDrainBound{1000};

  // writeBound: how long one write may wait for the line to take its bytes.
  // drainBound: how long close waits for unsent output before dropping it.
  explicit PosixSerialPort(std::chrono::milliseconds writeBound = kWriteBound,
                           std::chrono::milliseconds drainBound = kDrainBound);
  ~PosixSerialPort() override;
  PosixSerialPort(const PosixSerialPort&) = delete;
  PosixSerialPort& operator=(const PosixSerialPort&) = delete;

  int Open(const std::string& path) override;
  int Write(std::string_view bytes) override;
  void Close() override;

 private:
  // Gives the device up: settings back, exclusive use ended, descriptor closed.
  void Release();

  std::chrono::milliseconds writeBound_;
  std::chrono::milliseconds drainBound_;
  int fd_ = -1;
  bool exclusive_ = false;
  bool changed_ = false;
  struct termios saved_ {};
};
