// SPDX-License-Identifier: MIT
// The console device of a run: bytes to a file descriptor (standard output), keys from the
// keyboard of standard input (console_device_posix.cc, console_device_windows.cc).
#ifndef TORVIK_SERVICES_CONSOLE_DEVICE_H_
#define TORVIK_SERVICES_CONSOLE_DEVICE_H_

#include <string>
#include <string_view>

#include "services/console.h"

namespace torvik {

class Keyboard;

// For the signal handlers (async-signal-safe): from BeginBoundedWriting until EndBoundedWriting
// the descriptor is non-blocking, and the DescriptorDevice writes wait for a slow terminal at most
// 200 ms in all, then give up the bytes it has not taken, so that a terminal whose output is
// stopped (Ctrl-S) or that nobody reads cannot hold a handler. Begin gives the descriptor's flags,
// which End puts back.
int BeginBoundedWriting(int fd) noexcept;
void EndBoundedWriting(int fd, int saved_flags) noexcept;

inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;

class DescriptorDevice : public ConsoleDevice {
 public:
  // `keyboard` may be null (no keys); it is not owned and must outlive the device.
  explicit DescriptorDevice(int fd, Keyboard* keyboard = nullptr);

  // Writes everything, waiting while the descriptor is not ready (but see BeginBoundedWriting).
  // Once a write fails (a reader that has gone, a full disk) every later byte is dropped.
  // Async-signal-safe.
  void Write(std::string_view bytes) override;
  // Called outside signal handlers: a failed write other than a reader that has gone (EPIPE),
  // such as a full disk, is noted once on standard error, naming the error, as the run goes on
  // without its console output.
  void Flush() override;
  int WriteError() const override { return write_error_; }
  // The keyboard's Poll; "" without a keyboard.
  std::string PollKey() override;

 private:
  int fd_;
  Keyboard* keyboard_;
  volatile bool broken_ = false;
  volatile int write_error_ = 0;  // the errno of the failed write, unless EPIPE
  bool error_noted_ = false;
};

// The quiet run's console device: shows nothing, still gives the keys of `keyboard` (may be null).
class SilentDevice : public ConsoleDevice {
 public:
  explicit SilentDevice(Keyboard* keyboard) : keyboard_(keyboard) {}
  void Write(std::string_view) override {}
  std::string PollKey() override;

 private:
  Keyboard* keyboard_;
};

}  // namespace torvik

#endif  // TORVIK_SERVICES_CONSOLE_DEVICE_H_
