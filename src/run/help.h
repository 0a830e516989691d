// SPDX-License-Identifier: MIT
// The help text of -h and --help, and the version line of --version.
#ifndef TORVIK_RUN_HELP_H_
#define TORVIK_RUN_HELP_H_

#include <string>

namespace torvik {

// The help in the user's language: a usage line per mode, what each mode does, every option on a
// line of its own, examples quoted for a shell, the exit statuses and where to report a bug. Lines
// of at most 80 columns.
std::string HelpText();

// Writes the help straight to standard output (no screen clearing, no colour) and ends the run.
[[noreturn]] void ShowHelp();

// Writes "torvik 2.20" and a line end straight to standard output and ends the run.
[[noreturn]] void ShowVersion();

}  // namespace torvik

#endif  // TORVIK_RUN_HELP_H_
