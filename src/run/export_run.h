// SPDX-License-Identifier: MIT
// The export run: the ranking list read as the update run reads it and written to standard output
// in UTF-8 as CSV, JSON, Markdown or a web page.
#ifndef TORVIK_RUN_EXPORT_RUN_H_
#define TORVIK_RUN_EXPORT_RUN_H_

#include <string>

#include "export/formats.h"
#include "run/run_settings.h"

namespace torvik {

// Reads the list file named by the settings (ReadRankingList, with the formula found as in every
// run but announced nowhere) under the lock of the list's directory, so it waits for an update run
// of the list in progress (at most the settings' wait: then status 1), and writes the export to
// standard output, and nothing else there: the console keeps its output in memory. With `top` not
// 0, only the `top` pilots ranked highest are exported. Ends the run: status 0 once the export is
// written (also when the reader of standard output has gone). A list that is missing or cannot be
// read whole: one line on standard error, the list's name, ": ", the failure's text and " line "
// with the line where the reading stopped ("torvik: TORVIK.LST: Input past end of file line 2"),
// status 1. An own stop (a formula's message, the list reader's own stop): its console lines on
// standard error, status 1. Standard output that fails: a line naming the error, status 1. Another
// run-time failure: its report line on standard error, status 255. Nothing reaches standard
// output but a whole export.
[[noreturn]] void RunExport(ExportFormat format, int top, const RunSettings& settings);

}  // namespace torvik

#endif  // TORVIK_RUN_EXPORT_RUN_H_
