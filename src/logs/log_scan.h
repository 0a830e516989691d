// Scanning the selected logs with a progress line per file, merging every ranking row.
#ifndef TORVIK_LOGS_LOG_SCAN_H_
#define TORVIK_LOGS_LOG_SCAN_H_

#include <string>
#include <vector>

#include "ranking/ranking_table.h"

namespace torvik {

// Reads every log (log directory + name) line by line on the log channel, shows its progress
// line, polls the keyboard when the KB position grows (ESC ends the run) and merges every ranking
// row into the table. A log that cannot be opened or read, and every failure of the merge, ends
// the scan with that failure; the log is then left open for the end of the run to close.
void ScanLogFiles(const std::vector<std::string>& names, const std::string& log_directory,
                  RankingTable& table);

}  // namespace torvik

#endif  // TORVIK_LOGS_LOG_SCAN_H_
