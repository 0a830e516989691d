// SPDX-License-Identifier: MIT
// Writing to the descriptor whatever it takes, on POSIX.
#include "services/console_device.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

namespace torvik {

namespace {

// How long a signal handler's writes may wait in all for a slow terminal.
constexpr long kLongestWaitNanoseconds = 200'000'000;

volatile std::sig_atomic_t g_bounded = 0;
// When the handler's bytes are given up; set and read only with the handled signals blocked.
timespec g_give_up_at{};

// The milliseconds left before g_give_up_at (rounded up), 0 when it has passed.
int MillisecondsLeft() noexcept {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const long long left = (g_give_up_at.tv_sec - now.tv_sec) * 1'000'000'000LL +
                         (g_give_up_at.tv_nsec - now.tv_nsec);
  return left <= 0 ? 0 : static_cast<int>((left + 999'999) / 1'000'000);
}

}  // namespace

int BeginBoundedWriting(int fd) noexcept {
  const int saved_errno = errno;
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK) == 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  clock_gettime(CLOCK_MONOTONIC, &g_give_up_at);
  g_give_up_at.tv_nsec += kLongestWaitNanoseconds;
  if (g_give_up_at.tv_nsec >= 1'000'000'000) {
    g_give_up_at.tv_sec += 1;
    g_give_up_at.tv_nsec -= 1'000'000'000;
  }
  g_bounded = 1;
  errno = saved_errno;
  return flags;
}

void EndBoundedWriting(int fd, int saved_flags) noexcept {
  const int saved_errno = errno;
  g_bounded = 0;
  // The flags belong to the open file, which the shell shares: it gets them back as they were.
  if (saved_flags >= 0 && (saved_flags & O_NONBLOCK) == 0) fcntl(fd, F_SETFL, saved_flags);
  errno = saved_errno;
}

void DescriptorDevice::Write(std::string_view bytes) {
  while (!bytes.empty() && !broken_) {
    const ssize_t written = write(fd_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<size_t>(written));
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const int wait = g_bounded ? MillisecondsLeft() : -1;
      if (wait == 0) return;
      pollfd ready = {fd_, POLLOUT, 0};
      poll(&ready, 1, wait);
    } else if (written == 0 || errno != EINTR) {
      if (written < 0 && errno != EPIPE) write_error_ = errno;
      broken_ = true;
    }
  }
}

}  // namespace torvik
