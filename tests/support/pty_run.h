// SPDX-License-Identifier: MIT
// Running the built torvik binary on a pseudo-terminal, as in a user's terminal.
#ifndef TORVIK_TESTS_SUPPORT_PTY_RUN_H_
#define TORVIK_TESTS_SUPPORT_PTY_RUN_H_

#include <termios.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace torvik::testing {

struct PtyRun {
  std::vector<std::string> arguments;
  std::string working_directory;
  std::map<std::string, std::string> environment;  // added to PATH, TERM=xterm, LC_ALL=C
  // Bytes typed at the terminal once the output so far contains `after` ("" types at once).
  std::string type_after;
  std::string keys;
  // Called once right after the keys were typed, with the terminal's other side (to type more,
  // or to let the run go on); may wait.
  std::function<void(int master)> after_keys;
  // When not 0, this signal is sent to the run this long after the keys were typed.
  int signal_number = 0;
  std::chrono::milliseconds signal_after{0};
  std::chrono::milliseconds timeout{10000};
};

struct PtyResult {
  int exit_status = -1;  // 128 + signal when killed by one; -1 when it timed out
  std::string output;    // every byte the terminal received
  std::optional<termios> final_mode;  // the terminal's mode once the run has ended
};

PtyResult RunTorvikOnPty(const PtyRun& run);

}  // namespace torvik::testing

#endif  // TORVIK_TESTS_SUPPORT_PTY_RUN_H_
