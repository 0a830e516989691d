// SPDX-License-Identifier: MIT
// Splitting the command text into the run settings.
#ifndef TORVIK_RUN_COMMAND_WORDS_H_
#define TORVIK_RUN_COMMAND_WORDS_H_

#include <string>

#include "run/run_settings.h"

namespace torvik {

// Splits the command text at single blanks: "-A" or "/A" (any case) switches automatic mode on
// with the pattern "9*.LOG"; otherwise the first word is the pattern word (its directory part, up
// to the last "\" or "/" of its own or else its first ":", becomes the log directory; a single
// blank when it has none), the next the list file name. One more word ends the run with the beep
// and "パラメータが多すぎます". The log directory is returned as taken: start-up trims it.
RunSettings SplitCommandWords(std::string command_text);

}  // namespace torvik

#endif  // TORVIK_RUN_COMMAND_WORDS_H_
