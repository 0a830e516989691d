// SPDX-License-Identifier: MIT
// Signals that end a run on a terminal: the run ends by the signal, waiting at most 200 ms for a
// terminal whose output is stopped (Ctrl-S) or that nobody reads, and leaves the terminal as it
// found it (canonical mode with echo, colour reset and cursor shown when the terminal takes them),
// the list unchanged and nothing beside it. The run is held at a known point: another process
// holds the list's lock, or the terminal takes no more output.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/pty_child.h"
#include "support/pty_run.h"
#include "support/ranking_rows.h"
#include "support/read_all.h"
#include "support/temp_dir.h"

namespace torvik::testing {
namespace {

using namespace std::chrono_literals;

const std::string kList = "TORVIK.LST";
const std::string kOldList = "OLD LIST THAT IS NOT READ BEFORE THE LOCK\r\n";

struct SignalCase {
  const char* name;
  std::string keys;    // typed once the run waits
  int signal_number;   // sent 200 ms after the keys, 0 for none
  int status;          // the exit status as a shell shows it
  bool output_stopped;  // Ctrl-S typed: the ending bytes may be given up
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class SignalOnTerminal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalOnTerminal, EndsAtOnceAndRestoresTheTerminal) {
  const SignalCase& c = GetParam();
  TempDir dir;
  dir.Write(kList, kOldList);
  dir.Write("930816.LOG", "");
  const int held = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);

  PtyRun run;
  run.arguments = {"/A"};
  run.working_directory = dir.path().string();
  run.type_after = "waiting for another run";
  run.keys = c.keys;
  run.signal_number = c.signal_number;
  run.signal_after = 200ms;
  run.timeout = 5s;
  const PtyResult result = RunTorvikOnPty(run);
  close(held);

  ASSERT_NE(result.exit_status, -1) << "the run did not end: " << result.output;
  EXPECT_EQ(result.exit_status, c.status);
  ASSERT_TRUE(result.final_mode.has_value());
  EXPECT_EQ(result.final_mode->c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
  if (!c.output_stopped) {
    const std::size_t note = result.output.find("waiting for another run");
    ASSERT_NE(note, std::string::npos);
    EXPECT_NE(result.output.find("\x1b[0m\x1b[?25h", note), std::string::npos)
        << ::testing::PrintToString(result.output);
  }
  EXPECT_EQ(dir.Read(kList), kOldList);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"930816.LOG", kList}));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SignalOnTerminal,
    ::testing::Values(SignalCase{"CtrlBackslash", "\x1c", 0, 128 + SIGQUIT, false},
                      SignalCase{"SIGUSR1", "", SIGUSR1, 128 + SIGUSR1, false},
                      SignalCase{"SIGALRM", "", SIGALRM, 128 + SIGALRM, false},
                      SignalCase{"SIGTERMWithOutputStopped", "\x13", SIGTERM, 128 + SIGTERM, true},
                      SignalCase{"SIGINTWithOutputStopped", "\x13", SIGINT, 128 + SIGINT, true},
                      SignalCase{"SIGHUPWithOutputStopped", "\x13", SIGHUP, 128 + SIGHUP, true},
                      SignalCase{"CtrlBackslashWithOutputStopped", "\x13\x1c", 0, 128 + SIGQUIT,
                                 true}),
    [](const auto& info) { return std::string(info.param.name); });

// A log in which each of 1000 pilots is replaced once, so that the scan shows 2000 rows: far more
// than a terminal holds when nobody reads it.
std::string ManyReplacementsLog() {
  std::string log;
  for (int F : {1, 2}) {
    for (int i = 0; i < 1000; ++i) {
      log += RowOf("OWNER", "P" + std::to_string(i), F, 1, 0, 100) + "\r\n";
    }
  }
  return log;
}

struct SlowTerminalCase {
  const char* name;
  std::chrono::milliseconds read_again_after;  // after the signal
  bool reader_back_in_time;  // within the handler's 200 ms: the end must reach the terminal
};

void PrintTo(const SlowTerminalCase& c, std::ostream* out) { *out << c.name; }

class SlowTerminal : public ::testing::TestWithParam<SlowTerminalCase> {};

// Nobody reads the terminal for 0.5 s, so the run waits for it with its output; then SIGINT. The
// handler waits at most 200 ms in all for the terminal: a reader back within that time gets the
// colour reset and the cursor; without one the run still ends within the bound. The keyboard
// mode is restored either way.
TEST_P(SlowTerminal, TheHandlerWaitsABoundedTimeForIt) {
  const SlowTerminalCase& c = GetParam();
  TempDir dir;
  dir.Write("930816.LOG", ManyReplacementsLog());
  PtyChild child([&](int) {
    setenv("TERM", "xterm", 1);
    setenv("LC_ALL", "C", 1);
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    execl(TORVIK_BINARY, TORVIK_BINARY, "*.LOG", static_cast<char*>(nullptr));
    _exit(127);
  });
  std::this_thread::sleep_for(500ms);
  kill(child.pid(), SIGINT);
  const auto signalled = std::chrono::steady_clock::now();
  int status = 0;
  std::optional<std::chrono::steady_clock::duration> ended;
  std::string output;
  for (bool reading = false; !ended || output.empty();) {
    const auto now = std::chrono::steady_clock::now();
    if (!ended && waitpid(child.pid(), &status, WNOHANG) == child.pid()) ended = now - signalled;
    if (!reading && now - signalled >= c.read_again_after) reading = true;
    if (reading) {
      output += ReadSome(child.master(), 1 << 20, 50);
      if (ended) break;
    } else {
      std::this_thread::sleep_for(5ms);
    }
    ASSERT_LT(now - signalled, 5s) << "the run did not end";
  }
  ASSERT_TRUE(ended.has_value());
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
  if (c.reader_back_in_time) {
    EXPECT_NE(output.rfind("\x1b[0m\x1b[?25h"), std::string::npos)
        << ::testing::PrintToString(
               output.substr(output.size() - std::min<std::size_t>(80, output.size())));
  } else {
    // Whether the end got through depends on the room left; the run ends within the bound.
    EXPECT_LT(*ended, 1000ms) << "the handler waited too long for the terminal";
  }
  const int terminal = open(ptsname(child.master()), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(terminal, 0);
  termios mode{};
  ASSERT_EQ(tcgetattr(terminal, &mode), 0);
  close(terminal);
  EXPECT_EQ(mode.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
}

INSTANTIATE_TEST_SUITE_P(
    Readers, SlowTerminal,
    ::testing::Values(SlowTerminalCase{"back_after_50ms", 50ms, true},
                      SlowTerminalCase{"gone_for_1500ms", 1500ms, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvik::testing
