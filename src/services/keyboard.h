// SPDX-License-Identifier: MIT
// The keyboard: keys from standard input without waiting. A terminal is read in non-canonical
// mode without echo, and only by the run that polls keys, only while it is in the terminal's
// foreground process group, and only when the terminal is also where the run's screen goes (in
// `torvik /A | less` the keys are the pager's); any other input gives one byte per poll.
//
// On Windows a console is read as key events, which need no mode of the console: ESC is its key,
// a cursor or function key gives the same two bytes as on a terminal, any other key the code page
// 932 bytes of its character; only the run that polls keys reads them, and only when standard
// output is the console too. Suspend, Resume and Restore have nothing to give back there. Input
// that is not a console (a pipe, a file, NUL) gives one byte per poll as on POSIX.
#ifndef TORVIK_SERVICES_KEYBOARD_H_
#define TORVIK_SERVICES_KEYBOARD_H_

#include <memory>
#include <string>

namespace torvik {

class Keyboard {
 public:
  // Reads keys from `fd`; `screen_fd` is where the run's screen goes. Touches nothing until Start.
  Keyboard(int fd, int screen_fd);
  ~Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // For the run that polls keys. A terminal that is also the screen, with the run in its
  // foreground, is set to non-canonical mode without echo (unless it is in such a mode already);
  // any other terminal is left alone and its polls give "" (a background run's until Resume finds
  // it in the foreground).
  void Start();

  // The waiting key as text, "" when none; never waits for a key. On a terminal an ordinary key
  // is one byte, ESC alone (no byte within 30 ms) is the text holding 27, and a cursor or
  // function key sequence is consumed whole and gives two bytes: 0 and the key's code. Any other
  // input gives one byte per poll, and "" for ever once it is exhausted (never read again).
  std::string Poll();

  // Gives the terminal back exactly the mode it had when Start or Resume changed it, and only if
  // one of them did (the end of the run, a stop, a signal); polls give "" until Resume.
  // Async-signal-safe.
  void Suspend() noexcept;
  // After Start: non-canonical mode without echo again, when the process is in the foreground (a
  // continuation, a stop that did not happen); the mode found then is the one Suspend gives back.
  // Async-signal-safe.
  void Resume() noexcept;
  // Suspend for good: later continuations leave the terminal alone.
  void Restore() noexcept;

 private:
  struct State;  // the platform's (keyboard_posix.cc, keyboard_windows.cc)
  std::unique_ptr<State> state_;
};

}  // namespace torvik

#endif  // TORVIK_SERVICES_KEYBOARD_H_
