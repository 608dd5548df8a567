#include "platform/core/SerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Echo and every flag that echoes something of its own: with any of them on,
// the line discipline would send the modem's replies back to it as commands.
constexpr tcflag_t kEchoFlags = ECHO | ECHOE | ECHOK | ECHONL | ECHOCTL | ECHOPRT | ECHOKE;

int MillisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until the line takes more output. A device that went away (a USB
// modem pulled out) reports itself here as an error or a hang-up.
int WaitForRoom(int fd, Clock::time_point deadline) {
  for (;;) {
    const int wait = MillisecondsUntil(deadline);
    if (wait == 0) return ETIMEDOUT;
    pollfd line{fd, POLLOUT, 0};
    const int ready = ::poll(&line, 1, wait);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return errno;
    if (ready == 0) return ETIMEDOUT;
    if ((line.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return EIO;
    return 0;
  }
}

}  // namespace

PosixSerialPort::PosixSerialPort(milliseconds writeBound, milliseconds drainBound)
    : writeBound_(writeBound), drainBound_(drainBound) {}

PosixSerialPort::~PosixSerialPort() { Close(); }

int PosixSerialPort::Open(const std::string& path) {
  Close();
  // O_NONBLOCK: a line whose carrier detect is low would hold a blocking open
  // for ever. It stays on, so that writes can be bounded in time.
  fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) return errno;
  int error = 0;
  if (::tcgetattr(fd_, &saved_) < 0) {
    error = errno;  // not a terminal
  } else if (::flock(fd_, LOCK_EX | LOCK_NB) < 0) {
    error = errno;  // another program has the modem
  } else if (::ioctl(fd_, TIOCEXCL) < 0) {
    error = errno;
  } else {
    exclusive_ = true;
    struct termios line = saved_;
    // Without this, Linux turns every LF into CR LF on the way out.
    line.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    line.c_lflag &= ~kEchoFlags;
    if (::tcsetattr(fd_, TCSANOW, &line) < 0) {
      error = errno;
    } else {
      changed_ = true;
    }
  }
  if (error != 0) Release();
  return error;
}

int PosixSerialPort::Write(std::string_view bytes) {
  if (fd_ < 0) return EBADF;
  const Clock::time_point deadline = Clock::now() + writeBound_;
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd_, bytes.data(), bytes.size());
    if (put > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(put));
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    // EIO and ENXIO, a device that is gone, end here like any other fault.
    if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return errno;
    if (const int error = WaitForRoom(fd_, deadline); error != 0) return error;
  }
  return 0;
}

void PosixSerialPort::Close() {
  if (fd_ < 0) return;
  // The kernel's own drain at close waits up to half a minute on a stopped
  // line, and tcdrain for ever; this one gives up and drops what is left.
  const Clock::time_point deadline = Clock::now() + drainBound_;
  int queued = 0;
  while (::ioctl(fd_, TIOCOUTQ, &queued) == 0 && queued > 0) {
    if (Clock::now() >= deadline) {
      ::tcflush(fd_, TCOFLUSH);
      break;
    }
    ::poll(nullptr, 0, 10);
  }
  Release();
}

void PosixSerialPort::Release() {
  if (changed_) ::tcsetattr(fd_, TCSANOW, &saved_);
  // The exclusive mark outlives this descriptor while anyone else holds the
  // device open; left on, it would refuse this program's own next open.
  if (exclusive_) ::ioctl(fd_, TIOCNXCL);
  ::close(fd_);  // drops the flock too
  fd_ = -1;
  exclusive_ = false;
  changed_ = false;
}
