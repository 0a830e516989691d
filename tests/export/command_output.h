// SPDX-License-Identifier: MIT
// Running a tool of the system through the shell for the export tests that read an export back
// with it (python3, cmark-gfm, pdftotext), and the check that the tool is there.
#ifndef TORVIK_TESTS_EXPORT_COMMAND_OUTPUT_H_
#define TORVIK_TESTS_EXPORT_COMMAND_OUTPUT_H_

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace torvik::testing {

struct CommandResult {
  int exit_status = -1;
  std::string output;  // standard output and standard error
};

// Runs the shell command (its arguments quoted by the caller), its standard error with its
// standard output.
inline CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  const int status = pclose(pipe);
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Whether the shell command runs and ends with status 0, its output dropped.
inline bool CommandWorks(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace torvik::testing

#endif  // TORVIK_TESTS_EXPORT_COMMAND_OUTPUT_H_
