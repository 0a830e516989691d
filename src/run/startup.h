// Start-up: the banner, the command text, the usage text, and the choice of mode.
#ifndef TORVIK_RUN_STARTUP_H_
#define TORVIK_RUN_STARTUP_H_

#include <string>

#include "run/run_settings.h"

namespace torvik {

// The whole run of the tool: prepares the process, runs start-up and the chosen mode, and ends
// every way the run can end (own stop, run-time failure) through one path that closes every file
// and restores the terminal. Gives the exit status.
int RunTorvik(int argc, char** argv);

// Prints the usage text and ends the run.
[[noreturn]] void ShowUsage();

// Splits the command text into the run settings; too many words end the run with the beep and
// "パラメータが多すぎます". The log directory is returned as taken (a single blank when the
// pattern word has no directory part); start-up trims it afterwards.
RunSettings SplitCommandWords(std::string command_text);

}  // namespace torvik

#endif  // TORVIK_RUN_STARTUP_H_
