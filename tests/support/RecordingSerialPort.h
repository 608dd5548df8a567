#pragma once

#include <cerrno>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/SerialPort.h"

// Records what the program does with the modem's device, in order, and fails
// the calls it is told to. Each Open and each Write takes the next result from
// its queue (0 or an errno); with the queue empty the call succeeds.
class RecordingSerialPort final : public SerialPort {
 public:
  int Open(const std::string& path) override {
    Close();
    log.push_back("open " + path);
    if (const int error = NextResult(openResults); error != 0) return error;
    open_ = true;
    return 0;
  }

  int Write(std::string_view bytes) override {
    log.push_back("write " + std::string(bytes));
    if (!open_) return EBADF;
    if (const int error = NextResult(writeResults); error != 0) return error;
    written += bytes;
    return 0;
  }

  void Close() override {
    if (!open_) return;
    open_ = false;
    log.push_back("close");
  }

  bool IsOpen() const { return open_; }

  // "open <path>", "write <bytes>" (tried, whether or not it went out),
  // "close".
  std::vector<std::string> log;
  // Every byte that went out.
  std::string written;
  std::deque<int> openResults;
  std::deque<int> writeResults;

 private:
  static int NextResult(std::deque<int>& results) {
    if (results.empty()) return 0;
    const int result = results.front();
    results.pop_front();
    return result;
  }

  bool open_ = false;
};
