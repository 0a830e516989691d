// SPDX-License-Identifier: MIT
// Choosing the log files of an update run.
#ifndef TORVIK_LOGS_LOG_SELECTION_H_
#define TORVIK_LOGS_LOG_SELECTION_H_

#include <cstdint>
#include <string>
#include <vector>

namespace torvik {

struct LogSelection {
  std::vector<std::string> names;  // the log name list, in the order of the directory search
  int32_t newest_log_date = 0;     // the largest number read from a selected name
};

// The directory search on the pattern; in automatic mode only names whose number is at least the
// list date. Nothing selected: the beep, "該当するログファイルがありません" and the end of the run.
// The date a log's name stands for: the number its name begins with (TextToNumber); a number
// beyond 32 bits counts as 0, so such a name never stops the run.
int32_t LogNameNumber(const std::string& name);

LogSelection SelectLogFiles(const std::string& pattern, bool automatic, int32_t list_date);

}  // namespace torvik

#endif  // TORVIK_LOGS_LOG_SELECTION_H_
