// SPDX-License-Identifier: MIT
// Keys on Windows: a console's key events (ESC, the cursor and function keys, characters in code
// page 932) read without waiting and only by the run that polls keys on its own console; a pipe
// or a file one byte per poll, never waiting, and nothing more once it is exhausted.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "services/keyboard.h"
#include "support/temp_dir.h"

namespace torvik::testing {
namespace {

std::vector<std::string> PollTimes(Keyboard& keyboard, int times) {
  std::vector<std::string> keys;
  for (int i = 0; i < times; ++i) keys.push_back(keyboard.Poll());
  return keys;
}

TEST(KeyboardWindowsTest, APipeGivesOneBytePerPollWithoutWaiting) {
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(read_end), _O_RDONLY);
  Keyboard keyboard(fd, 1);
  keyboard.Start();
  EXPECT_EQ(keyboard.Poll(), "");  // nothing written yet: no wait
  DWORD written = 0;
  WriteFile(write_end, "A\x1b", 2, &written, nullptr);
  EXPECT_EQ(PollTimes(keyboard, 3), (std::vector<std::string>{"A", "\x1b", ""}));
  CloseHandle(write_end);
  EXPECT_EQ(PollTimes(keyboard, 2), (std::vector<std::string>{"", ""}));
  _close(fd);
}

TEST(KeyboardWindowsTest, AFileIsReadToItsEndAndThenGivesNothing) {
  TempDir dir;
  dir.Write("keys", "xy");
  const int fd = _open(dir.File("keys").c_str(), _O_RDONLY | _O_BINARY);
  ASSERT_GE(fd, 0);
  Keyboard keyboard(fd, 1);
  EXPECT_EQ(PollTimes(keyboard, 4), (std::vector<std::string>{"x", "y", "", ""}));
  _close(fd);
}

// The console of the process, as its standard input and output for the life of the object;
// opened() is false where the process has none.
class OwnConsole {
 public:
  OwnConsole()
      : input_(CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr)),
        output_(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                            nullptr)),
        previous_input_(GetStdHandle(STD_INPUT_HANDLE)),
        previous_output_(GetStdHandle(STD_OUTPUT_HANDLE)) {
    DWORD mode = 0;
    if (!opened() || !GetConsoleMode(input_, &mode)) return;
    SetStdHandle(STD_INPUT_HANDLE, input_);
    SetStdHandle(STD_OUTPUT_HANDLE, output_);
    FlushConsoleInputBuffer(input_);
  }
  ~OwnConsole() {
    SetStdHandle(STD_INPUT_HANDLE, previous_input_);
    SetStdHandle(STD_OUTPUT_HANDLE, previous_output_);
    if (input_ != INVALID_HANDLE_VALUE) CloseHandle(input_);
    if (output_ != INVALID_HANDLE_VALUE) CloseHandle(output_);
  }

  bool opened() const { return input_ != INVALID_HANDLE_VALUE && output_ != INVALID_HANDLE_VALUE; }

  // Puts a key press (or release) in the console's input, as the keyboard would.
  void Type(WORD virtual_key, wchar_t character, bool down = true, DWORD control = 0) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = virtual_key;
    record.Event.KeyEvent.uChar.UnicodeChar = character;
    record.Event.KeyEvent.dwControlKeyState = control;
    DWORD written = 0;
    WriteConsoleInputW(input_, &record, 1, &written);
  }

 private:
  HANDLE input_;
  HANDLE output_;
  HANDLE previous_input_;
  HANDLE previous_output_;
};

// Wine gives a process a console only on a terminal: the test keyboard_windows_console runs
// these under script, with TORVIK_WINE_CONSOLE set, where a missing console is a failure.
#define SKIP_WITHOUT_A_CONSOLE(console)                                                    \
  if (!(console).opened() && std::getenv("TORVIK_WINE_CONSOLE") != nullptr) {              \
    FAIL() << "no console, though the test runs on a terminal";                            \
  }                                                                                        \
  if (!(console).opened())                                                                 \
  GTEST_SKIP() << "no console: Wine gives one only on a terminal (keyboard_windows_console)"

TEST(KeyboardWindowsConsoleTest, KeyEventsGiveTheKeysAsATerminalGivesThem) {
  OwnConsole console;
  SKIP_WITHOUT_A_CONSOLE(console);
  Keyboard keyboard(0, 1);
  console.Type(VK_ESCAPE, 27);
  EXPECT_EQ(keyboard.Poll(), "");  // only the run that polls keys reads them
  keyboard.Start();
  EXPECT_EQ(keyboard.Poll(), "\x1b");
  console.Type(VK_ESCAPE, 27, false);  // a release
  console.Type(VK_SHIFT, 0);           // a key without a character
  console.Type(VK_UP, 0);
  console.Type(VK_F12, 0);
  console.Type('A', L'a');
  console.Type(0, L'\u30a2');  // ア, typed through the input method
  console.Type('X', L'x', true, LEFT_ALT_PRESSED);
  EXPECT_EQ(PollTimes(keyboard, 6), (std::vector<std::string>{std::string("\0H", 2),
                                                              std::string("\0\x86", 2), "a",
                                                              "\x83\x41", std::string("\0x", 2),
                                                              ""}));
  keyboard.Restore();
  console.Type(VK_ESCAPE, 27);
  EXPECT_EQ(keyboard.Poll(), "");
}

TEST(KeyboardWindowsConsoleTest, AConsoleIsNotReadWhenTheScreenGoesElsewhere) {
  OwnConsole console;
  SKIP_WITHOUT_A_CONSOLE(console);
  TempDir dir;
  dir.Write("screen", "");
  const int screen = _open(dir.File("screen").c_str(), _O_WRONLY | _O_BINARY);
  Keyboard keyboard(0, screen);  // as in `torvik /A | more`: the keys are the pager's
  keyboard.Start();
  console.Type(VK_ESCAPE, 27);
  EXPECT_EQ(keyboard.Poll(), "");
  _close(screen);
}

}  // namespace
}  // namespace torvik::testing
