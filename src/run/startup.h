// SPDX-License-Identifier: MIT
// Start-up: the options, the banner, the command text and the choice of mode, and the one path by
// which every run ends.
#ifndef TORVIK_RUN_STARTUP_H_
#define TORVIK_RUN_STARTUP_H_

namespace torvik {

// The whole run of the tool: prepares the process, runs start-up and the chosen mode, and ends
// every way the run can end (own stop, run-time failure, memory exhausted) through one path that
// closes every file and restores the terminal. Gives the exit status: the own stop's (0 when the
// job was done, 1 when the run stopped without doing it, 2 for a usage error), 255 after a
// run-time failure.
int RunTorvik(int argc, char** argv);

}  // namespace torvik

#endif  // TORVIK_RUN_STARTUP_H_
