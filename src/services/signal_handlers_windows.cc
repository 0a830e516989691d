// SPDX-License-Identifier: MIT
// The console control handler on Windows: Ctrl-C, Ctrl-Break and the closing of the console end a
// run as the ending signals do on POSIX. The handler runs on a thread of its own, so it first
// stops the run's thread where it is; then it removes a pending temporary file, writes the
// console's end (waiting at most 200 ms for it), gives the console its mode back and ends the
// process with STATUS_CONTROL_C_EXIT, the status of a program ended by Ctrl-C.
#include <windows.h>

#include "services/console.h"
#include "services/console_device.h"
#include "services/console_mode_windows.h"
#include "services/keyboard.h"
#include "services/signal_handlers.h"

namespace torvik {

namespace {

constexpr UINT kControlCExit = 0xC000013A;  // STATUS_CONTROL_C_EXIT
constexpr DWORD kLongestWaitMilliseconds = 200;

Keyboard* volatile signal_keyboard = nullptr;
void (*volatile signal_cleanup)() noexcept = nullptr;
volatile LONG g_blocked = 0;
HANDLE g_run_thread = nullptr;

DWORD WINAPI WriteConsoleEnd(LPVOID) {
  const int flags = BeginBoundedWriting(kStandardOutput);
  FinishConsoleOnSignal();
  EndBoundedWriting(kStandardOutput, flags);
  return 0;
}

BOOL WINAPI OnControl(DWORD) {
  if (g_blocked) return TRUE;  // the run is at its end and leaves with its own status
  if (g_run_thread != nullptr) {
    SuspendThread(g_run_thread);
    CONTEXT context{};
    context.ContextFlags = CONTEXT_CONTROL;
    GetThreadContext(g_run_thread, &context);  // waits until the thread has really stopped
  }
  if (auto cleanup = signal_cleanup) cleanup();
  const HANDLE writer = CreateThread(nullptr, 0, &WriteConsoleEnd, nullptr, 0, nullptr);
  if (writer != nullptr) WaitForSingleObject(writer, kLongestWaitMilliseconds);
  if (Keyboard* keyboard = signal_keyboard) keyboard->Restore();
  RestoreConsoleMode();
  TerminateProcess(GetCurrentProcess(), kControlCExit);
  return TRUE;
}

}  // namespace

// A Ctrl-C that was ignored when the process started (a process group started so) stays
// ignored: Windows then calls no handler for it.
void InstallSignalHandlers(Keyboard* keyboard) {
  signal_keyboard = keyboard;
  if (g_run_thread == nullptr) {
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &g_run_thread,
                    THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT, FALSE, 0);
  }
  SetConsoleCtrlHandler(&OnControl, TRUE);
}

void SetCleanupOnSignal(void (*cleanup)() noexcept) { signal_cleanup = cleanup; }

void BlockHandledSignals() { g_blocked = 1; }

}  // namespace torvik
