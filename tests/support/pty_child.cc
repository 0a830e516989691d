// SPDX-License-Identifier: MIT
// The child on a pseudo-terminal: forkpty, with a pipe for the child's reports.
#include "support/pty_child.h"

#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>

namespace torvik::testing {

// Opens the pipe before forking so that both processes hold its ends, then each closes the one it
// does not use. The parent keeps the terminal's master side and the pipe's read end until
// destruction, which does not wait for the child.
PtyChild::PtyChild(const std::function<void(int report)>& body) {
  int ends[2];
  if (pipe(ends) != 0) throw std::runtime_error("pipe failed");
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) {
    close(ends[0]);
    close(ends[1]);
    throw std::runtime_error("forkpty failed");
  }
  if (pid_ == 0) {
    close(ends[0]);
    body(ends[1]);
    // Ends the child without running the exit handlers or flushing the stdio buffers copied from
    // the parent.
    _exit(0);
  }
  // While the parent held this end, reading the report could never reach its end.
  close(ends[1]);
  report_ = ends[0];
}

PtyChild::~PtyChild() {
  close(report_);
  close(master_);
}

int ExitStatusOf(pid_t child) {
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  // A child ended by SIGKILL, signal 9, gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int PtyChild::Wait() { return ExitStatusOf(pid_); }

}  // namespace torvik::testing
