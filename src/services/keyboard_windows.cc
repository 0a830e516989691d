// SPDX-License-Identifier: MIT
// Keys on Windows: the key events of a console, read without waiting; other input a byte at a
// time (a pipe only when a byte is waiting in it).
#include <windows.h>

#include <string>
#include <string_view>

#include "services/keyboard.h"
#include "services/wide_text_windows.h"

namespace torvik {

namespace {

// The cursor and function keys and the codes a terminal's sequences give for them
// (keyboard_posix.cc): the second byte of the key's text after a 0 byte.
struct SpecialKey {
  WORD virtual_key;
  char code;
};
constexpr SpecialKey kSpecialKeys[] = {
    {VK_UP, 0x48},     {VK_DOWN, 0x50},  {VK_RIGHT, 0x4D},  {VK_LEFT, 0x4B},
    {VK_HOME, 0x47},   {VK_END, 0x4F},   {VK_INSERT, 0x52}, {VK_DELETE, 0x53},
    {VK_PRIOR, 0x49},  {VK_NEXT, 0x51},  {VK_F1, 0x3B},     {VK_F2, 0x3C},
    {VK_F3, 0x3D},     {VK_F4, 0x3E},    {VK_F5, 0x3F},     {VK_F6, 0x40},
    {VK_F7, 0x41},     {VK_F8, 0x42},    {VK_F9, 0x43},     {VK_F10, 0x44},
    {VK_F11, '\x85'},  {VK_F12, '\x86'},
};

constexpr char kEscape = 0x1B;

enum class Input { kConsole, kPipe, kOther };

Input KindOf(HANDLE handle) {
  if (IsConsole(handle)) return Input::kConsole;
  return GetFileType(handle) == FILE_TYPE_PIPE ? Input::kPipe : Input::kOther;
}

// The text of a key press: ESC, a special key's two bytes, an Alt key as a terminal gives it
// (0 and the key), or the code page 932 bytes of its character; "" for a key without one (Shift).
std::string KeyText(const KEY_EVENT_RECORD& key) {
  if (key.wVirtualKeyCode == VK_ESCAPE) return std::string(1, kEscape);
  for (const SpecialKey& special : kSpecialKeys) {
    if (special.virtual_key == key.wVirtualKeyCode) return std::string{'\0', special.code};
  }
  const wchar_t character = key.uChar.UnicodeChar;
  if (character == 0) return "";
  const bool alt = (key.dwControlKeyState & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  if (alt && character < 0x80) return std::string{'\0', static_cast<char>(character)};
  return ShiftJisOrQuestionMarks(std::wstring_view(&character, 1));
}

}  // namespace

struct Keyboard::State {
  State(int fd, int screen_fd)
      : input(HandleOfDescriptor(fd)),
        kind(KindOf(input)),
        is_screen(kind == Input::kConsole && IsConsole(HandleOfDescriptor(screen_fd))) {}

  std::string PollConsole();
  std::string PollStream();

  HANDLE input;
  Input kind;
  bool is_screen;               // the console is also where the screen goes
  volatile bool wanted = false;  // Start has been called and Restore not yet
  bool exhausted = false;        // an input that is no console has reached its end
};

Keyboard::Keyboard(int fd, int screen_fd) : state_(std::make_unique<State>(fd, screen_fd)) {}

Keyboard::~Keyboard() { Restore(); }

void Keyboard::Start() { state_->wanted = state_->is_screen; }

std::string Keyboard::Poll() {
  return state_->kind == Input::kConsole ? state_->PollConsole() : state_->PollStream();
}

// A console's key events need no mode: nothing to give back.
void Keyboard::Suspend() noexcept {}

void Keyboard::Resume() noexcept {}

void Keyboard::Restore() noexcept { state_->wanted = false; }

// The events waiting are read until a key press with a text; the others (key releases, the mouse,
// the window's size) are taken out of the way.
std::string Keyboard::State::PollConsole() {
  if (!wanted) return "";
  for (;;) {
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(input, &waiting) || waiting == 0) return "";
    INPUT_RECORD record;
    DWORD read = 0;
    if (!ReadConsoleInputW(input, &record, 1, &read) || read == 0) return "";
    if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
    const std::string text = KeyText(record.Event.KeyEvent);
    if (!text.empty()) return text;
  }
}

std::string Keyboard::State::PollStream() {
  if (exhausted) return "";
  if (kind == Input::kPipe) {
    DWORD available = 0;
    if (!PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr)) {
      exhausted = true;  // the writer has gone and everything has been read
      return "";
    }
    if (available == 0) return "";
  }
  char byte = 0;
  DWORD read = 0;
  if (ReadFile(input, &byte, 1, &read, nullptr) && read == 1) return std::string(1, byte);
  exhausted = true;
  return "";
}

}  // namespace torvik
