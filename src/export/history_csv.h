// SPDX-License-Identifier: MIT
// The pilot history as CSV.
#ifndef TORVIK_EXPORT_HISTORY_CSV_H_
#define TORVIK_EXPORT_HISTORY_CSV_H_

#include "export/history.h"

namespace torvik {

// RFC 4180, UTF-8 after its byte order mark, CR LF line ends: the header line
// "log,rank,owner,pilot,knight,F,W,D,e,G,bounty",
// then for each log in order one line per entry present after it, in the order of their ranks
// and the dead (rank empty) after them: the log's label, the rank, the names and the numbers (e
// empty where the list shows "--"). Texts are escaped as the export escapes them (CsvTextField).
// One piece per log goes to the sink.
void WriteHistoryCsv(const PilotHistory& history, const TextSink& sink);

}  // namespace torvik

#endif  // TORVIK_EXPORT_HISTORY_CSV_H_
