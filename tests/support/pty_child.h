// SPDX-License-Identifier: MIT
// A child process on a pseudo-terminal of its own, for the tests of what a user's terminal sees.
#ifndef TORVIK_TESTS_SUPPORT_PTY_CHILD_H_
#define TORVIK_TESTS_SUPPORT_PTY_CHILD_H_

#include <sys/types.h>

#include <functional>

namespace torvik::testing {

// Waits for the child process to end: its exit status as a shell gives it (128 + the signal for
// a process ended by one), or -1 when it cannot be waited for.
int ExitStatusOf(pid_t child);

// Runs `body` in a child process whose controlling terminal is a new pseudo-terminal of 25 rows
// and 80 columns: the terminal is the child's standard input, output and error, and the child is
// in its foreground. The parent keeps the terminal's other side (master) and the read end of a
// pipe whose write end the child's body is given (report), so that the child can say what it
// sees; both are closed with the object. The child ends with status 0 when `body` returns, unless
// the body ends it otherwise. Throws std::runtime_error when the pipe or the fork fails.
class PtyChild {
 public:
  explicit PtyChild(const std::function<void(int report)>& body);
  ~PtyChild();

  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;

  pid_t pid() const { return pid_; }
  int master() const { return master_; }
  int report() const { return report_; }

  // Waits for the child to end: ExitStatusOf its process.
  int Wait();

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  int report_ = -1;
};

}  // namespace torvik::testing

#endif  // TORVIK_TESTS_SUPPORT_PTY_CHILD_H_
