// SPDX-License-Identifier: MIT
// Reading keys: the terminal's mode set and restored, ESC told apart from the sequences of the
// cursor and function keys, and other input taken a byte at a time.
#include "services/keyboard.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string_view>

namespace torvik {

namespace {

// An ESC not followed by another byte within this time is the ESC key itself.
constexpr int kEscapeWaitMilliseconds = 30;
constexpr int kEscape = 0x1B;
constexpr int kLongestSequence = 16;

// The sequences of the cursor and function keys (after ESC) and the codes of those keys, given
// as the second byte of the key's text after a 0 byte.
struct SpecialKey {
  std::string_view sequence;
  char code;
};
constexpr SpecialKey kSpecialKeys[] = {
    {"[A", 0x48},   {"[B", 0x50},   {"[C", 0x4D},   {"[D", 0x4B},   // up, down, right, left
    {"OA", 0x48},   {"OB", 0x50},   {"OC", 0x4D},   {"OD", 0x4B},   //   (application mode)
    {"[H", 0x47},   {"[F", 0x4F},   {"OH", 0x47},   {"OF", 0x4F},   // home, end
    {"[1~", 0x47},  {"[7~", 0x47},  {"[4~", 0x4F},  {"[8~", 0x4F},  // home, end
    {"[2~", 0x52},  {"[3~", 0x53},  {"[5~", 0x49},  {"[6~", 0x51},  // ins, del, pg up, pg down
    {"OP", 0x3B},   {"OQ", 0x3C},   {"OR", 0x3D},   {"OS", 0x3E},   // F1-F4
    {"[11~", 0x3B}, {"[12~", 0x3C}, {"[13~", 0x3D}, {"[14~", 0x3E}, // F1-F4
    {"[[A", 0x3B},  {"[[B", 0x3C},  {"[[C", 0x3D},  {"[[D", 0x3E},  // F1-F4 (Linux console)
    {"[[E", 0x3F},  {"[15~", 0x3F}, {"[17~", 0x40}, {"[18~", 0x41}, // F5-F7
    {"[19~", 0x42}, {"[20~", 0x43}, {"[21~", 0x44},                 // F8-F10
    {"[23~", '\x85'}, {"[24~", '\x86'},                             // F11, F12
};

char SpecialKeyCode(std::string_view sequence) {
  for (const SpecialKey& key : kSpecialKeys) {
    if (key.sequence == sequence) return key.code;
  }
  return 0;
}

// The two-byte text of a special key: 0 and its code.
std::string SpecialKeyText(char code) { return std::string{'\0', code}; }

// The same terminal device behind both descriptors.
bool SameTerminal(int fd, int other) {
  struct stat a, b;
  return isatty(other) == 1 && fstat(fd, &a) == 0 && fstat(other, &b) == 0 &&
         S_ISCHR(a.st_mode) && S_ISCHR(b.st_mode) && a.st_rdev == b.st_rdev;
}

}  // namespace

struct Keyboard::State {
  State(int fd, int screen_fd)
      : fd(fd), is_terminal(isatty(fd) == 1), is_screen(is_terminal && SameTerminal(fd, screen_fd)) {}

  bool InForeground() const noexcept;
  bool WaitForByte(int milliseconds) const;
  int ReadByte();
  std::string PollTerminal();
  std::string PollStream();
  std::string ReadSpecialKey();
  void Suspend() noexcept;
  void Resume() noexcept;

  int fd;
  bool is_terminal;
  bool is_screen;                 // the terminal is also where the screen goes
  volatile bool wanted = false;   // Start has been called and Restore not yet
  volatile bool changed = false;  // the mode was changed, and saved is what it was
  volatile bool polling = false;  // the terminal is in a mode to poll keys in
  termios saved{};                // the mode found when it was last changed
  bool exhausted = false;         // a non-terminal input has reached its end
  int pushed_back = -1;           // a byte read ahead, -1 when none
};

Keyboard::Keyboard(int fd, int screen_fd) : state_(std::make_unique<State>(fd, screen_fd)) {}

Keyboard::~Keyboard() { Restore(); }

void Keyboard::Start() {
  state_->wanted = state_->is_screen;
  state_->Resume();
}

std::string Keyboard::Poll() {
  return state_->is_terminal ? state_->PollTerminal() : state_->PollStream();
}

void Keyboard::Suspend() noexcept { state_->Suspend(); }

void Keyboard::Resume() noexcept { state_->Resume(); }

void Keyboard::Restore() noexcept {
  state_->wanted = false;
  state_->Suspend();
}

void Keyboard::State::Suspend() noexcept {
  polling = false;
  if (!changed) return;
  // A run that ends in the background still gives the terminal its mode back, without being
  // stopped for it.
  sigset_t block, previous;
  sigemptyset(&block);
  sigaddset(&block, SIGTTOU);
  sigprocmask(SIG_BLOCK, &block, &previous);
  tcsetattr(fd, TCSANOW, &saved);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  changed = false;
}

void Keyboard::State::Resume() noexcept {
  if (!wanted || !InForeground()) return;
  termios found;
  if (tcgetattr(fd, &found) != 0) return;
  // Already without line editing and echo: the mode set before, or one found so, left as it is.
  if ((found.c_lflag & (ICANON | ECHO)) == 0) {
    polling = true;
    return;
  }
  termios mode = found;
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  mode.c_cc[VMIN] = 0;
  mode.c_cc[VTIME] = 0;
  // Noted as changed before the change, so that a signal arriving in between gives it back.
  saved = found;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  changed = true;
  if (tcsetattr(fd, TCSANOW, &mode) != 0) {
    changed = false;
    return;
  }
  polling = true;
}

bool Keyboard::State::InForeground() const noexcept {
  const pid_t foreground = tcgetpgrp(fd);
  return foreground != -1 && foreground == getpgrp();
}

bool Keyboard::State::WaitForByte(int milliseconds) const {
  pollfd ready = {fd, POLLIN, 0};
  return poll(&ready, 1, milliseconds) > 0 && (ready.revents & POLLIN) != 0;
}

int Keyboard::State::ReadByte() {
  if (pushed_back >= 0) {
    const int byte = pushed_back;
    pushed_back = -1;
    return byte;
  }
  unsigned char byte;
  return read(fd, &byte, 1) == 1 ? byte : -1;
}

std::string Keyboard::State::PollTerminal() {
  // A background run must not read: the terminal belongs to the foreground job.
  if (!polling || !InForeground()) return "";
  if (pushed_back < 0 && !WaitForByte(0)) return "";
  const int byte = ReadByte();
  if (byte < 0) return "";
  if (byte != kEscape) return std::string(1, static_cast<char>(byte));
  if (!WaitForByte(kEscapeWaitMilliseconds)) return std::string(1, static_cast<char>(kEscape));
  return ReadSpecialKey();
}

// After an ESC with more bytes waiting: the whole sequence of a cursor or function key.
std::string Keyboard::State::ReadSpecialKey() {
  const int next = ReadByte();
  if (next < 0) return std::string(1, static_cast<char>(kEscape));
  if (next == kEscape) {
    pushed_back = next;  // ESC pressed twice: this one, then the next
    return std::string(1, static_cast<char>(kEscape));
  }
  if (next != '[' && next != 'O') return SpecialKeyText(static_cast<char>(next));  // Alt + key

  std::string sequence(1, static_cast<char>(next));
  while (static_cast<int>(sequence.size()) < kLongestSequence &&
         WaitForByte(kEscapeWaitMilliseconds)) {
    const int byte = ReadByte();
    if (byte < 0) break;
    sequence += static_cast<char>(byte);
    const bool linux_console_prefix = sequence == "[[";
    const bool final_byte = byte >= 0x40 && byte <= 0x7E;
    if (next == 'O' || (final_byte && !linux_console_prefix)) break;
  }
  char code = SpecialKeyCode(sequence);
  // A key with modifiers (ESC [ 1 ; 5 A) counts as the key without them.
  if (code == 0) code = SpecialKeyCode(std::string(1, '[') + sequence.back());
  return SpecialKeyText(code);
}

std::string Keyboard::State::PollStream() {
  if (exhausted) return "";
  pollfd ready = {fd, POLLIN, 0};
  if (poll(&ready, 1, 0) <= 0) return "";
  if ((ready.revents & POLLNVAL) != 0) {
    exhausted = true;
    return "";
  }
  unsigned char byte;
  const ssize_t count = read(fd, &byte, 1);
  if (count == 1) return std::string(1, static_cast<char>(byte));
  if (count == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
    exhausted = true;
  }
  return "";
}

}  // namespace torvik
