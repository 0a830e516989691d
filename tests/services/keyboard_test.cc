// The keyboard on a pipe, a file and a pseudo-terminal.
#include "services/keyboard.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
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
  Keyboard keyboard(ends[0]);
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
  Keyboard keyboard(fd);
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
  Keyboard keyboard(fd);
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
    Keyboard keyboard(slave);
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

// The child on its own pseudo-terminal: the keyboard on its controlling terminal, in the
// foreground. Reports on `report`: "R" once the mode is set, each key as its length and bytes,
// then "C" when the canonical mode is back after Restore.
[[noreturn]] void RunKeyboardChild(int report, int keys) {
  Keyboard keyboard(STDIN_FILENO);
  keyboard.Start();
  termios mode{};
  tcgetattr(STDIN_FILENO, &mode);
  const bool set = (mode.c_lflag & (ICANON | ECHO)) == 0;
  if (write(report, set ? "R" : "N", 1) != 1) _exit(2);
  for (int i = 0; i < keys; ++i) {
    std::string key;
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (key.empty() && Clock::now() < deadline) {
      key = keyboard.Poll();
      if (key.empty()) usleep(1000);
    }
    const std::string message = std::string(1, static_cast<char>('0' + key.size())) + key;
    if (write(report, message.data(), message.size()) != static_cast<ssize_t>(message.size())) {
      _exit(2);
    }
  }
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

}  // namespace
}  // namespace torvik
