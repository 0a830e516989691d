// The keyboard: keys from standard input without waiting. A terminal is read in non-canonical
// mode without echo while the process is in its foreground process group; any other input gives
// one byte per poll.
#ifndef TORVIK_SERVICES_KEYBOARD_H_
#define TORVIK_SERVICES_KEYBOARD_H_

#include <termios.h>

#include <string>

namespace torvik {

class Keyboard {
 public:
  // Reads keys from `fd`; touches nothing until Start.
  explicit Keyboard(int fd);
  ~Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // A terminal in the foreground is set to non-canonical mode without echo; a terminal of a
  // background run is left alone (its polls give "" until Resume finds the run in the
  // foreground).
  void Start();

  // The waiting key as text, "" when none; never waits for a key. On a terminal an ordinary key
  // is one byte, ESC alone (no byte within 30 ms) is the text holding 27, and a cursor or
  // function key sequence is consumed whole and gives two bytes: 0 and the key's code. Any other
  // input gives one byte per poll, and "" for ever once it is exhausted (never read again).
  std::string Poll();

  // The terminal's mode as it was before Start (the end of the run, a stop, a signal).
  // Async-signal-safe.
  void Suspend() noexcept;
  // Non-canonical mode without echo again, when the process is in the foreground (a
  // continuation). Async-signal-safe.
  void Resume() noexcept;
  // Suspend for good: later continuations leave the terminal alone.
  void Restore() noexcept;

 private:
  bool InForeground() const noexcept;
  bool WaitForByte(int milliseconds) const;
  int ReadByte();
  std::string PollTerminal();
  std::string PollStream();
  std::string ReadSpecialKey();

  int fd_;
  bool is_terminal_;
  bool wanted_ = false;              // Start has been called and Restore not yet
  volatile bool mode_set_ = false;   // the terminal is in our mode now
  termios saved_{};                  // the mode found when the terminal was first set
  bool exhausted_ = false;           // a non-terminal input has reached its end
  int pushed_back_ = -1;             // a byte read ahead, -1 when none
};

}  // namespace torvik

#endif  // TORVIK_SERVICES_KEYBOARD_H_
