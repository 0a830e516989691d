// SPDX-License-Identifier: MIT
// The terminal's keyboard mode belongs to whoever reads the keys: a run whose output goes to a
// pager leaves it to the pager, a background run never touches it, and the update run that owns
// it sets it again when a Ctrl-Z could not stop it (no job control), so ESC still works.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/held_lock.h"
#include "support/pty_child.h"
#include "support/pty_run.h"
#include "support/read_all.h"
#include "support/temp_dir.h"

namespace torvik::testing {
namespace {

using namespace std::chrono_literals;

void LayOutExamples(const TempDir& dir) {
  for (const char* name : {"TORVIK.LST", "930815.LOG", "930816.LOG"}) {
    dir.Write(name, Example(name));
  }
}

// Waits until the file exists, at most five seconds.
bool AppearsSoon(const TempDir& dir, const char* name) {
  for (int i = 0; i < 500 && !dir.Exists(name); ++i) std::this_thread::sleep_for(10ms);
  return dir.Exists(name);
}

// The child's side of the terminal: where a shell runs the pipeline (the terminal its controlling
// terminal, the pipeline in its foreground).
[[noreturn]] void RunShell(const std::string& directory, const std::string& script) {
  setenv("TERM", "xterm", 1);
  setenv("LC_ALL", "C", 1);
  unsetenv("NO_COLOR");
  if (chdir(directory.c_str()) != 0) _exit(126);
  execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
  _exit(127);
}

struct PagerCase {
  const char* name;
  std::string arguments;
};

void PrintTo(const PagerCase& c, std::ostream* out) { *out << c.name; }

class PagedRun : public ::testing::TestWithParam<PagerCase> {};

// `torvik ... | pager` on a terminal: the pager, a second reader of the terminal, sets a mode of
// its own while the run waits for the list's lock. The run must not have changed the terminal's
// mode before (the pager finds the shell's), nor put the shell's back under the pager at its end.
TEST_P(PagedRun, LeavesTheTerminalsModeToThePager) {
  TempDir dir;
  LayOutExamples(dir);
  HeldLock held(dir);
  const std::string script =
      "stty -g </dev/tty >initial; " + std::string(TORVIK_BINARY) + " " + GetParam().arguments +
      " 2>err | { while [ ! -s err ]; do sleep 0.01; done; stty -g </dev/tty >found; "
      "stty -icanon -echo min 1 </dev/tty; stty -g </dev/tty >mine; : >ready; cat >out; "
      "stty -g </dev/tty >final; }";
  PtyChild child([&](int) { RunShell(dir.path().string(), script); });
  const bool ready = AppearsSoon(dir, "ready");
  held.Release();
  ReadAll(child.master());
  EXPECT_EQ(child.Wait(), 0);
  ASSERT_TRUE(ready) << dir.Read("err");
  EXPECT_EQ(dir.Read("found"), dir.Read("initial")) << "the run changed the mode before the pager";
  EXPECT_EQ(dir.Read("final"), dir.Read("mine")) << "the run changed the pager's mode";
  EXPECT_NE(dir.Read("out"), "");
  EXPECT_TRUE(dir.Read("err").starts_with("torvik: waiting for another run")) << dir.Read("err");
}

INSTANTIATE_TEST_SUITE_P(
    Runs, PagedRun,
    ::testing::Values(PagerCase{"export", "--export=csv"},
                      PagerCase{"history", "--history=csv /A TORVIK.LST"},
                      PagerCase{"dry_run", "--dry-run /A"}, PagerCase{"update_run", "/A"}),
    [](const auto& info) { return std::string(info.param.name); });

// A run started in the background of its terminal (a process group of its own, not the
// foreground one) does its job and leaves the terminal's mode as it was.
TEST(KeyboardMode, ABackgroundRunNeverTouchesIt) {
  TempDir dir;
  LayOutExamples(dir);
  PtyChild child([&](int report) {
    termios before{};
    tcgetattr(STDIN_FILENO, &before);
    const pid_t run = fork();
    if (run == 0) {
      setpgid(0, 0);
      setenv("TERM", "xterm", 1);
      if (chdir(dir.path().c_str()) != 0) _exit(126);
      execl(TORVIK_BINARY, TORVIK_BINARY, "/A", static_cast<char*>(nullptr));
      _exit(127);
    }
    const int status = ExitStatusOf(run);
    termios after{};
    tcgetattr(STDIN_FILENO, &after);
    const std::string message = std::to_string(status) +
                                (after.c_lflag == before.c_lflag ? " same" : " changed");
    if (write(report, message.data(), message.size()) < 0) _exit(2);
  });
  ReadAll(child.master());
  EXPECT_EQ(ReadAll(child.report()), "0 same");
  EXPECT_EQ(child.Wait(), 0);
  EXPECT_NE(dir.Read("TORVIK.LST"), Example("TORVIK.LST"));
}

// Ctrl-Z in a session without job control (as under setsid or ssh -t: the run's process group
// has no parent in the session, so the stop is discarded): the run gives the terminal back for
// the stop, takes it again at once, and the ESC typed next stops the scan; the list stays.
TEST(KeyboardMode, ACtrlZThatCannotStopTheRunLeavesEscWorking) {
  TempDir dir;
  LayOutExamples(dir);
  HeldLock held(dir);
  PtyRun run;
  run.arguments = {"/A"};
  run.working_directory = dir.path().string();
  run.type_after = "waiting for another run";
  run.keys = "\x1a";
  run.after_keys = [&](int master) {
    std::this_thread::sleep_for(300ms);
    ASSERT_EQ(write(master, "\x1b", 1), 1);
    std::this_thread::sleep_for(100ms);
    held.Release();
  };
  const PtyResult result = RunTorvikOnPty(run);
  EXPECT_EQ(result.exit_status, 1) << ::testing::PrintToString(result.output);
  EXPECT_EQ(dir.Read("TORVIK.LST"), Example("TORVIK.LST"));
  ASSERT_TRUE(result.final_mode.has_value());
  EXPECT_EQ(result.final_mode->c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
}

}  // namespace
}  // namespace torvik::testing
