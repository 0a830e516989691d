// SPDX-License-Identifier: MIT
// The handlers of the ending signals, of the stop and of the continuation.
#include "services/signal_handlers.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "services/console.h"
#include "services/console_device.h"
#include "services/keyboard.h"

namespace torvik {

namespace {

// The signals whose default action ends the process and that a user or a system may send to a
// run (SIGKILL and SIGSTOP cannot be caught; faults such as SIGSEGV are left to their default).
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,    SIGTERM, SIGQUIT, SIGUSR1,
                                  SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};

Keyboard* volatile signal_keyboard = nullptr;
void (*volatile signal_cleanup)() noexcept = nullptr;

void Install(int number, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);  // one handler at a time
  action.sa_flags = SA_RESTART;
  sigaction(number, &action, nullptr);
}

bool IgnoredAtStart(int number) {
  struct sigaction current = {};
  return sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// Ends the process by the signal's default action, so that its status names the signal (and
// SIGQUIT may leave a core dump).
[[noreturn]] void EndBy(int number) {
  signal(number, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(number);
  _exit(128 + number);  // not reached: the default action of every ending signal ends the process
}

void OnEndingSignal(int number) {
  const int flags = BeginBoundedWriting(kStandardOutput);
  FinishConsoleOnSignal();
  EndBoundedWriting(kStandardOutput, flags);
  if (Keyboard* keyboard = signal_keyboard) keyboard->Restore();
  if (auto cleanup = signal_cleanup) cleanup();
  EndBy(number);
}

// The keyboard mode, the colour in force and the hidden cursor again, after a stop. Continued in
// the background, the run leaves the colours and the cursor of the terminal to the foreground job;
// it takes them again when it is brought back (another SIGCONT).
void TakeTerminalBack() {
  if (Keyboard* keyboard = signal_keyboard) keyboard->Resume();
  if (isatty(STDOUT_FILENO) == 0 || tcgetpgrp(STDOUT_FILENO) == getpgrp()) {
    const int flags = BeginBoundedWriting(kStandardOutput);
    ResumeConsoleOnSignal();
    EndBoundedWriting(kStandardOutput, flags);
  }
}

void OnStop(int) {
  const int saved_errno = errno;
  const int flags = BeginBoundedWriting(kStandardOutput);
  SuspendConsoleOnSignal();
  EndBoundedWriting(kStandardOutput, flags);
  if (Keyboard* keyboard = signal_keyboard) keyboard->Suspend();
  // Stop as the default action would; the SIGCONT handler runs once this one has returned.
  signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);
  Install(SIGTSTP, &OnStop);
  // Without job control (a session without a shell that stops jobs, as under setsid or ssh -t)
  // the system discards the stop, and no SIGCONT follows: the run goes on and takes the terminal
  // back at once. A stop that happened left SIGCONT pending (blocked in here).
  sigset_t pending;
  if (sigpending(&pending) == 0 && sigismember(&pending, SIGCONT) == 0) TakeTerminalBack();
  errno = saved_errno;
}

void OnContinue(int) {
  const int saved_errno = errno;
  TakeTerminalBack();
  errno = saved_errno;
}

}  // namespace

void InstallSignalHandlers(Keyboard* keyboard) {
  signal_keyboard = keyboard;
  for (int number : kEndingSignals) {
    if (!IgnoredAtStart(number)) Install(number, &OnEndingSignal);
  }
  if (!IgnoredAtStart(SIGTSTP)) Install(SIGTSTP, &OnStop);
  Install(SIGCONT, &OnContinue);
}

void SetCleanupOnSignal(void (*cleanup)() noexcept) { signal_cleanup = cleanup; }

void BlockHandledSignals() {
  sigset_t handled;
  sigemptyset(&handled);
  for (int number : kEndingSignals) sigaddset(&handled, number);
  sigaddset(&handled, SIGTSTP);
  sigaddset(&handled, SIGCONT);
  sigprocmask(SIG_BLOCK, &handled, nullptr);
}

}  // namespace torvik
