// SPDX-License-Identifier: MIT
// Writing standard output on Windows: to a console through WriteConsoleW (the console's bytes are
// UTF-8 then), to a file or a pipe byte for byte.
#include <windows.h>

#include <cerrno>

#include "services/console_device.h"
#include "services/system_error_windows.h"
#include "services/wide_text_windows.h"

namespace torvik {

namespace {

// How long the console control handler's writes may take in all (it also waits for them at most
// this long: services/signal_handlers.h).
constexpr ULONGLONG kLongestWaitMilliseconds = 200;

volatile LONG g_bounded = 0;
volatile ULONGLONG g_give_up_at = 0;

}  // namespace

int BeginBoundedWriting(int) noexcept {
  g_give_up_at = GetTickCount64() + kLongestWaitMilliseconds;
  g_bounded = 1;
  return 0;
}

void EndBoundedWriting(int, int) noexcept { g_bounded = 0; }

void DescriptorDevice::Write(std::string_view bytes) {
  if (broken_ || bytes.empty()) return;
  if (g_bounded && GetTickCount64() >= g_give_up_at) return;
  const HANDLE handle = HandleOfDescriptor(fd_);
  if (IsConsole(handle)) {
    if (!WriteUtf8ToConsole(handle, bytes)) broken_ = true;
    return;
  }
  const DWORD error = WriteAllBytes(handle, bytes);
  if (error == 0) return;
  const int number = ErrnoOf(error);
  if (number != EPIPE) write_error_ = number;
  broken_ = true;
}

}  // namespace torvik
