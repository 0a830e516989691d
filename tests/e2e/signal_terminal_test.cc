// Signals that end a run on a terminal: the run ends at once by the signal, even when the
// terminal's output is stopped (Ctrl-S), and leaves the terminal as it found it (canonical mode
// with echo, colour reset and cursor shown when the terminal takes them), the list unchanged and
// nothing beside it. The run is held at a known point: another process holds the list's lock.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "support/pty_run.h"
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

}  // namespace
}  // namespace torvik::testing
