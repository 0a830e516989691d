// SPDX-License-Identifier: MIT
// The usual run of the binary in a test's directory, on every platform (the runs themselves:
// run_binary_posix.cc, run_binary_windows.cc).
#include "support/run_binary.h"

#include <utility>

namespace torvik::testing {

BinaryRun BinaryRunIn(const TempDir& dir, std::vector<std::string> arguments) {
  BinaryRun run;
  run.arguments = std::move(arguments);
  run.working_directory = dir.path().string();
  run.timeout = std::chrono::minutes(1);
  return run;
}

BinaryResult RunIn(const TempDir& dir, std::vector<std::string> arguments) {
  return RunTorvikBinary(BinaryRunIn(dir, std::move(arguments)));
}

}  // namespace torvik::testing
