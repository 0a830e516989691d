// The CSV export.
#include "export/csv_export.h"

#include <string_view>

#include "export/escape.h"

namespace torvik {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kHeader = "rank,owner,pilot,knight,F,W,D,e,G,bounty,date,title";

}  // namespace

std::string ListAsCsv(const ExportedList& list) {
  std::string csv(kHeader);
  csv += kLineEnd;
  const std::string tail = "," + CsvTextField(list.date) + "," + CsvTextField(list.title);
  for (const ExportedPilot& p : list.pilots) {
    csv += std::to_string(p.rank);
    for (const std::size_t name : {p.owner, p.pilot, p.knight}) {
      csv += ',';
      csv += CsvTextField(list.names[name]);
    }
    for (const int32_t number : {p.F, p.W, p.D, p.e, p.G, int32_t{p.bounty}}) {
      csv += ',';
      csv += std::to_string(number);
    }
    csv += tail;
    csv += kLineEnd;
  }
  return csv;
}

}  // namespace torvik
