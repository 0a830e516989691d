// SPDX-License-Identifier: MIT
// The history run: the update run's reading and merging, log by log, written to standard output
// as the pilots' history instead of a new list.
#ifndef TORVIK_RUN_HISTORY_RUN_H_
#define TORVIK_RUN_HISTORY_RUN_H_

#include "export/formats.h"
#include "run/run_settings.h"

namespace torvik {

// Does what the update run does up to the sort, and writes the history to standard output, UTF-8,
// and nothing else there: starts from the start list when the settings name one (read under the
// lock of its directory, as the export reads a list; ReadListOrEmpty: one that does not exist is
// an empty table) and from an empty table otherwise, selects the logs as the update run does
// from that start and merges every row by the same rules, taking the state of every entry after
// each log; the console shows nothing (what it would show is kept in memory), no key is polled,
// and no file is written. Ends the run: status 0 once the history is written (also when the
// reader of standard output has gone), with a note on standard error when it covers one log
// only. A start list that cannot be read whole: one line on standard error, as the export says
// it, status 1. An own stop before the scan (no log selected, a formula's message, the list
// reader's stop): its console lines on standard error, status 1. A stop or a run-time failure
// during the scan: one line naming the log (StopInLog, FailInLog), status 1 or 255, nothing on
// standard output. Standard output that fails: a line naming the error, status 1. With `top`
// not 0, only the `top` entries ranked highest after the last log are shown.
[[noreturn]] void RunHistory(HistoryFormat format, int top, const RunSettings& settings);

}  // namespace torvik

#endif  // TORVIK_RUN_HISTORY_RUN_H_
