// Running the built torvik binary as a user would, for the end-to-end tests.
#ifndef TORVIK_TESTS_SUPPORT_RUN_BINARY_H_
#define TORVIK_TESTS_SUPPORT_RUN_BINARY_H_

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace torvik::testing {

struct BinaryRun {
  std::vector<std::string> arguments;
  std::string working_directory;
  // The environment starts empty apart from PATH; these are added (LC_ALL=C unless given).
  std::map<std::string, std::string> environment;
  // Standard input: these bytes through a file, or /dev/null when not set.
  std::optional<std::string> standard_input;
};

struct BinaryResult {
  int exit_status = -1;  // the exit status, or 128 + signal when killed by one
  std::string standard_output;
  std::string standard_error;
};

// Runs the binary (TORVIK_BINARY) with standard output and error captured through files.
BinaryResult RunTorvikBinary(const BinaryRun& run);

}  // namespace torvik::testing

#endif  // TORVIK_TESTS_SUPPORT_RUN_BINARY_H_
