// SPDX-License-Identifier: MIT
// A console for tests: its output is kept in memory and its keys come from a given text.
#ifndef TORVIK_TESTS_SUPPORT_CAPTURED_CONSOLE_H_
#define TORVIK_TESTS_SUPPORT_CAPTURED_CONSOLE_H_

#include <memory>
#include <string>

#include "services/console.h"

namespace torvik::testing {

class CapturedConsole {
 public:
  // Installs a console in transcript mode, no UTF-8 conversion, whose output is kept in memory
  // and whose keys come from `keys`, one byte per poll, "" once they run out. With a settings
  // argument, the given mode (terminal mode for tests of escape sequences).
  explicit CapturedConsole(std::string keys = {});
  CapturedConsole(const ConsoleSettings& settings, std::string keys = {});
  ~CapturedConsole();  // installs a plain default console again

  CapturedConsole(const CapturedConsole&) = delete;
  CapturedConsole& operator=(const CapturedConsole&) = delete;

  // Everything the console shows by the end of the run: it is ended as the run ends it
  // (FinishConsole: in transcript mode the row being built is emitted with its LF if it holds
  // anything, in terminal mode the end sequences are sent), then all is emitted.
  std::string Transcript();
  // Everything emitted so far, nothing pending added.
  std::string Emitted();

 private:
  std::shared_ptr<std::string> output_;
};

}  // namespace torvik::testing

#endif  // TORVIK_TESTS_SUPPORT_CAPTURED_CONSOLE_H_
