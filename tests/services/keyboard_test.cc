// SPDX-License-Identifier: MIT
// The keyboard on a pipe, a file and a pseudo-terminal.
#include "services/keyboard.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <string>
#include <vector>

#include "support/pty_child.h"
#include "support/read_all.h"
#include "support/temp_dir.h"

namespace torvik {
namespace {

using testing::ReadSome;
using Clock = std::chrono::steady_clock;

TEST(KeyboardStreamTest, PipeGivesOneBytePerPollWithoutWaiting) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  Keyboard keyboard(ends[0], STDOUT_FILENO);
  keyboard.Start();
  const auto start = Clock::now();
  EXPECT_EQ(keyboard.Poll(), "");  // nothing waiting, the writer still there
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(20));
  ASSERT_EQ(write(ends[1], "\x1b" "ab", 3), 3);
  EXPECT_EQ(keyboard.Poll(), "\x1b");
  EXPECT_EQ(keyboard.Poll(), "a");
  EXPECT_EQ(keyboard.Poll(), "b");
  EXPECT_EQ(keyboard.Poll(), "");
  close(ends[1]);
  EXPECT_EQ(keyboard.Poll(), "");
  EXPECT_EQ(keyboard.Poll(), "");
  close(ends[0]);
}

TEST(KeyboardStreamTest, ExhaustedInputIsNotReadAgain) {
  testing::TempDir dir;
  dir.Write("keys", "ab");
  const int fd = open(dir.File("keys").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  Keyboard keyboard(fd, STDOUT_FILENO);
  keyboard.Start();
  EXPECT_EQ(keyboard.Poll(), "a");
  EXPECT_EQ(keyboard.Poll(), "b");
  EXPECT_EQ(keyboard.Poll(), "");  // the end of the input
  dir.Write("keys", "abcd");       // more bytes would be there for a further read
  EXPECT_EQ(keyboard.Poll(), "");
  EXPECT_EQ(keyboard.Poll(), "");
  close(fd);
}

TEST(KeyboardStreamTest, DevNullGivesNothing) {
  const int fd = open("/dev/null", O_RDONLY);
  ASSERT_GE(fd, 0);
  Keyboard keyboard(fd, STDOUT_FILENO);
  keyboard.Start();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(keyboard.Poll(), "");
  close(fd);
}

// A terminal that is not the controlling terminal of this process: the process is not in its
// foreground, as for a run started in the background.
TEST(KeyboardTerminalTest, BackgroundRunLeavesTheTerminalAlone) {
  int master, slave;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios before{};
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  {
    Keyboard keyboard(slave, slave);
    keyboard.Start();
    termios during{};
    ASSERT_EQ(tcgetattr(slave, &during), 0);
    EXPECT_EQ(during.c_lflag, before.c_lflag);
    ASSERT_EQ(write(master, "x\n", 2), 2);
    EXPECT_EQ(keyboard.Poll(), "");
    keyboard.Resume();
    EXPECT_EQ(keyboard.Poll(), "");
  }
  termios after{};
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  close(master);
  close(slave);
}

// Polls until a key comes, at most `wait`, and reports it on `report` as its length and its
// bytes ("0" for none).
void ReportNextKey(int report, Keyboard& keyboard, Clock::duration wait) {
  std::string key;
  for (const auto deadline = Clock::now() + wait; key.empty() && Clock::now() < deadline;) {
    key = keyboard.Poll();
    if (key.empty()) usleep(1000);
  }
  const std::string message = std::string(1, static_cast<char>('0' + key.size())) + key;
  if (write(report, message.data(), message.size()) != static_cast<ssize_t>(message.size())) {
    _exit(2);
  }
}

// The child on its own pseudo-terminal: the keyboard on its controlling terminal, in the
// foreground. Reports on `report`: "R" once the mode is set, each key as its length and bytes,
// then "C" when the canonical mode is back after Restore.
[[noreturn]] void RunKeyboardChild(int report, int keys) {
  Keyboard keyboard(STDIN_FILENO, STDOUT_FILENO);
  keyboard.Start();
  termios mode{};
  tcgetattr(STDIN_FILENO, &mode);
  const bool set = (mode.c_lflag & (ICANON | ECHO)) == 0;
  if (write(report, set ? "R" : "N", 1) != 1) _exit(2);
  for (int i = 0; i < keys; ++i) ReportNextKey(report, keyboard, std::chrono::seconds(5));
  keyboard.Restore();
  tcgetattr(STDIN_FILENO, &mode);
  const bool canonical = (mode.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO);
  if (write(report, canonical ? "C" : "X", 1) != 1) _exit(2);
  _exit(0);
}

struct KeyCase {
  std::string typed;
  std::string key;
};

TEST(KeyboardTerminalTest, KeysOnTheForegroundTerminal) {
  const std::vector<KeyCase> cases = {
      {"\x1b", "\x1b"},                          // ESC alone
      {"\x1b[A", std::string("\0H", 2)},         // cursor up: not ESC
      {"q", "q"},
      {"\x1bOP", std::string("\0;", 2)},         // F1
      {"\x1b[1;5C", std::string("\0M", 2)},      // ctrl + cursor right
      {"\x1b[15~", std::string("\0?", 2)},       // F5
      {"\x1b[[A", std::string("\0;", 2)},        // F1 of the Linux console
      {"\x1b[99~", std::string("\0\0", 2)},      // an unknown key is still not ESC
      {"\x1bx", std::string("\0x", 2)},          // alt + x
      {"\x1b", "\x1b"},
  };
  testing::PtyChild child(
      [&](int report) { RunKeyboardChild(report, static_cast<int>(cases.size())); });
  ASSERT_EQ(ReadSome(child.report(), 1, 5000), "R");
  for (const KeyCase& c : cases) {
    ASSERT_EQ(write(child.master(), c.typed.data(), c.typed.size()),
              static_cast<ssize_t>(c.typed.size()));
    const std::string length = ReadSome(child.report(), 1, 5000);
    ASSERT_EQ(length.size(), 1u);
    EXPECT_EQ(ReadSome(child.report(), static_cast<size_t>(length[0] - '0'), 5000), c.key)
        << ::testing::PrintToString(c.typed);
  }
  EXPECT_EQ(ReadSome(child.report(), 1, 5000), "C");
  EXPECT_EQ(ReadSome(child.master(), 64, 100), "");  // nothing typed was echoed
  EXPECT_EQ(child.Wait(), 0);
}

// How the terminal is before Start, and where the screen goes.
struct ModeCase {
  const char* what;
  bool line_editing;  // canonical mode with echo, else neither (and one key a read)
  bool screen_elsewhere;
  char mode_during;   // 'R' when polling mode is in force during the run, 'N' when not
  std::string key;    // what a typed "k" polls as
};

bool SameMode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

// The child on its own terminal, in the foreground: its mode set as the case says (with an erase
// character of its own, so that a restore must be exact), the keyboard started, one key polled,
// the keyboard restored. Reports the mode during the run, the key, and 'S' when the mode at the
// end is the one it had at first ('D' when not).
[[noreturn]] void RunModeChild(int report, const ModeCase& c) {
  termios mode{};
  tcgetattr(STDIN_FILENO, &mode);
  mode.c_cc[VERASE] = 0x08;
  if (!c.line_editing) {
    mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
    mode.c_cc[VMIN] = 1;
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &mode);
  termios first{};
  tcgetattr(STDIN_FILENO, &first);
  const int screen = c.screen_elsewhere ? open("/dev/null", O_WRONLY) : STDOUT_FILENO;
  Keyboard keyboard(STDIN_FILENO, screen);
  keyboard.Start();
  termios during{};
  tcgetattr(STDIN_FILENO, &during);
  const char state = (during.c_lflag & (ICANON | ECHO)) == 0 ? 'R' : 'N';
  if (write(report, &state, 1) != 1) _exit(2);
  ReportNextKey(report, keyboard, std::chrono::milliseconds(500));
  keyboard.Restore();
  termios last{};
  tcgetattr(STDIN_FILENO, &last);
  if (write(report, SameMode(first, last) ? "S" : "D", 1) != 1) _exit(2);
  _exit(0);
}

// The mode is changed only where keys are to be polled, and given back exactly as it was, and
// only when it was changed: a terminal already without line editing keeps its own settings.
TEST(KeyboardTerminalTest, ChangesTheModeOnlyWhereNeededAndGivesBackWhatItFound) {
  const ModeCase cases[] = {
      {"canonical, the screen", true, false, 'R', "k"},
      {"without line editing, the screen", false, false, 'R', "k"},
      {"canonical, the screen elsewhere", true, true, 'N', ""},
      {"without line editing, the screen elsewhere", false, true, 'R', ""},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.what);
    testing::PtyChild child([&](int report) { RunModeChild(report, c); });
    ASSERT_EQ(ReadSome(child.report(), 1, 5000), std::string(1, c.mode_during));
    ASSERT_EQ(write(child.master(), "k", 1), 1);
    const std::string length = ReadSome(child.report(), 1, 5000);
    ASSERT_EQ(length.size(), 1u);
    EXPECT_EQ(ReadSome(child.report(), static_cast<size_t>(length[0] - '0'), 5000), c.key);
    EXPECT_EQ(ReadSome(child.report(), 1, 5000), "S");
    EXPECT_EQ(child.Wait(), 0);
  }
}

}  // namespace
}  // namespace torvik
