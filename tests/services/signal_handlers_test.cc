// SPDX-License-Identifier: MIT
// Signals end a run at once with the console and the keyboard restored; a stop gives the
// terminal back and a continuation takes it again.
#include "services/signal_handlers.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "services/console.h"
#include "services/process.h"
#include "support/pty_child.h"
#include "support/read_all.h"

namespace torvik {
namespace {

using testing::ReadAll;

int cleanup_fd = -1;

void WriteCleanupMark() noexcept {
  if (write(cleanup_fd, "cleaned", 7) != 7) _exit(2);
}

constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGTERM,   SIGQUIT, SIGUSR1,
                                  SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};

void StartChildProcess() {
  for (int number : kEndingSignals) std::signal(number, SIG_DFL);
  std::signal(SIGTSTP, SIG_DFL);
  const rlimit no_core{0, 0};  // SIGQUIT and SIGXCPU would dump core
  setrlimit(RLIMIT_CORE, &no_core);
  char program[] = "torvik";
  char* argv[] = {program, nullptr};
  StartProcess(1, argv);
  SetSignalCleanup(&WriteCleanupMark);
}

bool EndedBySignal(pid_t child, int number) {
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == number;
}

class EndingSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(EndingSignalTest, TranscriptEndsWithTheStatusAndTheCleanup) {
  int output[2], cleanup[2];
  ASSERT_EQ(pipe(output), 0);
  ASSERT_EQ(pipe(cleanup), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(output[1], STDOUT_FILENO);
    close(output[0]);
    close(output[1]);
    close(cleanup[0]);
    cleanup_fd = cleanup[1];
    StartChildProcess();
    PrintText("emitted", kLineEnd);
    PrintText("being built", kNoLineEnd);
    raise(GetParam());
    _exit(1);
  }
  close(output[1]);
  close(cleanup[1]);
  EXPECT_EQ(ReadAll(output[0]), "emitted\n");  // the buffered row goes out, nothing is lost
  EXPECT_EQ(ReadAll(cleanup[0]), "cleaned");
  EXPECT_TRUE(EndedBySignal(child, GetParam())) << "ended by the signal's default action";
  close(output[0]);
  close(cleanup[0]);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalTest, ::testing::ValuesIn(kEndingSignals),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST(IgnoredSignalTest, SignalIgnoredAtStartStaysIgnored) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGHUP, SIG_IGN);  // as under nohup
    char program[] = "torvik";
    char* argv[] = {program, nullptr};
    StartProcess(1, argv);
    raise(SIGHUP);
    _exit(0);
  }
  EXPECT_EQ(testing::ExitStatusOf(child), 0);
}

bool CanonicalWithEcho() {
  termios mode{};
  tcgetattr(STDIN_FILENO, &mode);
  return (mode.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO);
}

// A child on a pseudo-terminal, in terminal mode; reports the keyboard mode on `report`.
[[noreturn]] void RunTerminalChild(int report, int signal_number) {
  setenv("TERM", "xterm", 1);
  unsetenv("NO_COLOR");
  cleanup_fd = report;
  StartChildProcess();
  StartKeyboard();
  std::string modes(1, CanonicalWithEcho() ? 'c' : 'r');
  ClearScreen();
  MoveCursor(1, 1, 0);
  SetColour(3);
  PrintText("ab", kNoLineEnd);
  FlushConsole();
  // A stop: this process group has no parent in the session (no job control), so SIGTSTP does
  // not stop it; the handler gives the terminal back and, the stop not having happened, takes it
  // again at once. SIGCONT takes it again too.
  raise(SIGTSTP);
  modes += CanonicalWithEcho() ? 'c' : 'r';
  raise(SIGCONT);
  modes += CanonicalWithEcho() ? 'c' : 'r';
  PrintText("cd", kNoLineEnd);
  if (write(report, modes.data(), modes.size()) != 3) _exit(2);
  raise(signal_number);
  _exit(1);
}

TEST(TerminalSignalTest, StopContinueAndEndRestoreTheTerminal) {
  testing::PtyChild child([](int report) { RunTerminalChild(report, SIGINT); });
  const std::string output = ReadAll(child.master());
  EXPECT_EQ(ReadAll(child.report()), "rrrcleaned");
  EXPECT_EQ(child.Wait(), 130);
  // The pseudo-terminal turns each LF into CR LF on the way.
  EXPECT_EQ(output,
            "\x1b[H\x1b[2J\x1b[H\x1b[?25l\x1b[36mab"
            "\x1b[0m\x1b[?25h"        // the stop
            "\x1b[36m\x1b[?25l"       // the stop that did not happen
            "\x1b[36m\x1b[?25l"       // the continuation
            "cd\x1b[0m\x1b[?25h\r\r\n")  // the end
      << ::testing::PrintToString(output);
}

TEST(TerminalSignalTest, NormalEndRestoresTheKeyboardMode) {
  testing::PtyChild child([](int report) {
    setenv("TERM", "xterm", 1);
    StartChildProcess();
    std::string modes(1, CanonicalWithEcho() ? 'c' : 'r');  // the process alone leaves it
    StartKeyboard();
    modes += CanonicalWithEcho() ? 'c' : 'r';
    PrintText("TORVIK.EXE Ver.2.20", kLineEnd);
    FinishProcess();
    FinishProcess();
    modes += CanonicalWithEcho() ? 'c' : 'r';
    if (write(report, modes.data(), modes.size()) != 3) _exit(2);
  });
  EXPECT_EQ(ReadAll(child.master()), "TORVIK.EXE Ver.2.20\r\r\n");  // no sequence was needed
  EXPECT_EQ(ReadAll(child.report()), "crc");
  EXPECT_EQ(child.Wait(), 0);
}

}  // namespace
}  // namespace torvik
