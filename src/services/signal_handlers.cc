// The handlers of the ending signals, of the stop and of the continuation.
#include "services/signal_handlers.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "services/console.h"
#include "services/keyboard.h"

namespace torvik {

namespace {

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

void OnEndingSignal(int number) {
  FinishConsoleOnSignal();
  if (Keyboard* keyboard = signal_keyboard) keyboard->Restore();
  if (auto cleanup = signal_cleanup) cleanup();
  _exit(128 + number);
}

void OnStop(int) {
  const int saved_errno = errno;
  SuspendConsoleOnSignal();
  if (Keyboard* keyboard = signal_keyboard) keyboard->Suspend();
  // Stop as the default action would; the SIGCONT handler runs once this one has returned.
  signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);
  Install(SIGTSTP, &OnStop);
  errno = saved_errno;
}

void OnContinue(int) {
  const int saved_errno = errno;
  if (Keyboard* keyboard = signal_keyboard) keyboard->Resume();
  // Continued in the background, the run leaves the colours and the cursor of the terminal to
  // the foreground job; it takes them again when it is brought back (another SIGCONT).
  if (isatty(STDOUT_FILENO) == 0 || tcgetpgrp(STDOUT_FILENO) == getpgrp()) ResumeConsoleOnSignal();
  errno = saved_errno;
}

}  // namespace

void InstallSignalHandlers(Keyboard* keyboard) {
  signal_keyboard = keyboard;
  for (int number : {SIGINT, SIGTERM, SIGHUP}) {
    if (!IgnoredAtStart(number)) Install(number, &OnEndingSignal);
  }
  if (!IgnoredAtStart(SIGTSTP)) Install(SIGTSTP, &OnStop);
  Install(SIGCONT, &OnContinue);
}

void SetCleanupOnSignal(void (*cleanup)() noexcept) { signal_cleanup = cleanup; }

}  // namespace torvik
