// Scanning the selected logs with a progress line per file, merging every ranking row.
#ifndef TORVIK_LOGS_LOG_SCAN_H_
#define TORVIK_LOGS_LOG_SCAN_H_

#include <string>
#include <vector>

#include "ranking/ranking_table.h"

namespace torvik {

// Reads every log (log directory + name) line by line, shows its progress line, polls the keyboard
// when the KB position grows (ESC ends the run) and merges every ranking row into the table. With
// `background`, the logs after the first are read and their rows made ready on a second thread
// while the rows before them are merged; what is shown and merged is the same either way.
void ScanLogFiles(const std::vector<std::string>& names, const std::string& log_directory,
                  RankingTable& table, bool background = true);

}  // namespace torvik

#endif  // TORVIK_LOGS_LOG_SCAN_H_
