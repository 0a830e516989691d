// The pilot history as CSV.
#include "export/history_csv.h"

#include <string>
#include <string_view>

#include "export/escape.h"
#include "export/pilot_text.h"

namespace torvik {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kHeader = "log,rank,owner,pilot,knight,F,W,D,e,G,bounty";

void AddLine(std::string& csv, const std::string& label, const HistoryPoint& p) {
  csv += label;
  csv += ',';
  if (p.rank > 0) csv += std::to_string(p.rank);
  for (std::string_view name : {p.owner, p.pilot, p.knight}) {
    csv += ',';
    csv += CsvTextField(NameAsUtf8(name));
  }
  for (long long number :
       {0LL + p.F, 0LL + p.W, 0LL + p.D, p.e < 0 ? -1LL : 0LL + p.e, 0LL + p.G, 0LL + p.bounty}) {
    csv += ',';
    csv += std::to_string(number);
  }
  csv += kLineEnd;
}

}  // namespace

void WriteHistoryCsv(const PilotHistory& history, const TextSink& sink) {
  std::string csv(kHeader);
  csv += kLineEnd;
  sink(csv);
  for (int i = 1; i <= history.LogCount(); ++i) {
    csv.clear();
    const std::string label = CsvTextField(NameAsUtf8(history.Label(i)));
    for (int k : history.StandingOrder(i)) AddLine(csv, label, history.Point(i, k));
    sink(csv);
  }
}

}  // namespace torvik
