// SPDX-License-Identifier: MIT
// Scanning the selected logs with a progress line per file, merging every ranking row.
#ifndef TORVIK_LOGS_LOG_SCAN_H_
#define TORVIK_LOGS_LOG_SCAN_H_

#include <functional>
#include <string>
#include <vector>

#include "ranking/ranking_table.h"

namespace torvik {

// How a scan goes when it serves another output than the console.
struct ScanOptions {
  // Shows nothing on the console (no progress line, no replaced entry) and polls no key; the rows
  // are merged by the same rules.
  bool quiet = false;
  // When set, called after log i (1 to the count of names) has been read whole and closed, with
  // the table as it stands then.
  std::function<void(int i, const RankingTable& table)> after_log;
  // The list the run would write, which an ESC stop leaves as it was (named in its note).
  std::string list_file_name;
};

// Reads every log (log directory + name) line by line on the log channel, shows its progress
// line, polls the keyboard when the KB position grows (ESC ends the run, its note naming the list
// that stays as it was) and merges every ranking
// row into the table. A log that cannot be opened or read, and every failure of the merge, ends
// the scan with that failure; the log is then left open for the end of the run to close.
void ScanLogFiles(const std::vector<std::string>& names, const std::string& log_directory,
                  RankingTable& table, const ScanOptions& options = {});

}  // namespace torvik

#endif  // TORVIK_LOGS_LOG_SCAN_H_
