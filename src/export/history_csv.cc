// SPDX-License-Identifier: MIT
// The pilot history as CSV.
#include "export/history_csv.h"

#include <string>
#include <string_view>
#include <vector>

#include "export/csv_export.h"
#include "export/escape.h"

namespace torvik {

namespace {

// Builds the text in one buffer and hands it to the sink first as the header, then once per log.
// The names are escaped up front into a list with the same numbering as the history's names, so a
// line only looks its three up.
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kHeader = "log,rank,owner,pilot,knight,F,W,D,e,G,bounty";

void AddLine(std::string& csv, const std::string& label, const std::vector<std::string>& fields,
             const ExportedPilot& p) {
  csv += label;
  csv += ',';
  // A dead entry leaves the field empty but keeps its comma, so the columns stay in place:
  // label,,owner.
  if (p.rank > 0) csv += std::to_string(p.rank);
  for (const std::size_t name : {p.owner, p.pilot, p.knight}) {
    csv += ',';
    csv += fields[name];
  }
  csv += CsvNumbers(p);
  csv += kLineEnd;
}

}  // namespace

void WriteHistoryCsv(const PilotHistory& history, const TextSink& sink) {
  std::string csv(kCsvByteOrderMark);
  csv += kHeader;
  csv += kLineEnd;
  sink(csv);
  // Each name escaped once, however many lines show it.
  std::vector<std::string> fields;
  for (const std::string& name : history.Names()) fields.push_back(CsvTextField(name));
  for (int i = 1; i <= history.LogCount(); ++i) {
    // The sink has had the previous piece, so the buffer starts anew for this log.
    csv.clear();
    const std::string label = CsvTextField(history.Label(i));
    for (int k : history.StandingOrder(i)) AddLine(csv, label, fields, history.Point(i, k));
    sink(csv);
  }
}

}  // namespace torvik
