// SPDX-License-Identifier: MIT
// Saving, changing and restoring the console's output mode.
#include "services/console_mode_windows.h"

namespace torvik {

namespace {

HANDLE g_output = nullptr;
DWORD g_found_mode = 0;
volatile LONG g_changed = 0;

}  // namespace

bool EnableVirtualTerminal(HANDLE output) {
  DWORD mode = 0;
  if (!GetConsoleMode(output, &mode)) return false;
  constexpr DWORD kWanted = ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
  if ((mode & kWanted) == kWanted) return true;
  g_output = output;
  g_found_mode = mode;
  g_changed = 1;  // before the change, so that a Ctrl-C in between gives it back
  if (SetConsoleMode(output, mode | kWanted)) return true;
  g_changed = 0;
  return false;
}

void RestoreConsoleMode() noexcept {
  if (InterlockedExchange(&g_changed, 0) != 0) SetConsoleMode(g_output, g_found_mode);
}

}  // namespace torvik
