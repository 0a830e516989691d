// SPDX-License-Identifier: MIT
// Running the built torvik binary as a user would, for the end-to-end tests.
#ifndef TORVIK_TESTS_SUPPORT_RUN_BINARY_H_
#define TORVIK_TESTS_SUPPORT_RUN_BINARY_H_

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace torvik::testing {

struct BinaryRun {
  // The binary to run: a copy of the built one, say; "" for the built one (TORVIK_BINARY).
  std::string binary;
  std::vector<std::string> arguments;
  std::string working_directory;
  // The environment starts empty apart from PATH; these are added (LC_ALL=C unless given).
  std::map<std::string, std::string> environment;
  // Standard input: these bytes through a file, or /dev/null when not set.
  std::optional<std::string> standard_input;
  // When not empty, standard output goes to this file (such as /dev/full) and is not captured.
  std::string standard_output_file;
  // The run is killed (SIGKILL) once it has taken this long; 0 waits as long as it takes.
  std::chrono::milliseconds timeout{0};
  // When signal_number is not 0, that signal is sent this long after the run was started.
  int signal_number = 0;
  std::chrono::microseconds signal_after{0};
  // The run's file size limit (RLIMIT_FSIZE) in bytes. Standard output and error then come
  // through pipes, which the limit does not cut.
  std::optional<uint64_t> file_size_limit;
  // The user (and group) id the run has, for a test that runs as root; unset: the test's own.
  std::optional<unsigned> user_id;
};

struct BinaryResult {
  int exit_status = -1;  // the exit status, or 128 + signal when killed by one
  std::string standard_output;
  std::string standard_error;
  bool timed_out = false;     // killed because it ran past the timeout
  long peak_memory_kib = 0;   // the largest resident set of the run (ru_maxrss), in KiB
};

// Runs the binary (TORVIK_BINARY) with standard output and error captured through files (through
// pipes when a file size limit is set), and waits for it to end.
BinaryResult RunTorvikBinary(const BinaryRun& run);

// A run with these arguments in the directory, killed after a minute (a run takes well under a
// second); everything else as BinaryRun has it.
BinaryRun BinaryRunIn(const TempDir& dir, std::vector<std::string> arguments);
// RunTorvikBinary of that run.
BinaryResult RunIn(const TempDir& dir, std::vector<std::string> arguments);

}  // namespace torvik::testing

#endif  // TORVIK_TESTS_SUPPORT_RUN_BINARY_H_
