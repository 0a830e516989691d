// SPDX-License-Identifier: MIT
// The CSV export.
#include "export/csv_export.h"

#include <string_view>

#include "export/escape.h"

namespace torvik {

namespace {

// Writes the header and then one row per pilot, resolving the pilot's name numbers through the
// list's shared name table.
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kHeader = "rank,owner,pilot,knight,F,W,D,e,G,bounty,date,title";

}  // namespace

std::string CsvNumbers(const ExportedPilot& p) {
  // A negative e still writes its comma, so G and the bounty stay under their headings.
  const auto cell = [](long long n) { return "," + std::to_string(n); };
  return cell(p.F) + cell(p.W) + cell(p.D) + (p.e < 0 ? std::string(",") : cell(p.e)) +
         cell(p.G) + cell(p.bounty);
}

std::string ListAsCsv(const ExportedList& list) {
  std::string csv(kCsvByteOrderMark);
  csv += kHeader;
  csv += kLineEnd;
  // Date and title are the same on every row, so they are escaped once before the loop.
  const std::string tail = "," + CsvTextField(list.date) + "," + CsvTextField(list.title);
  for (const ExportedPilot& p : list.pilots) {
    csv += std::to_string(p.rank);
    for (const std::size_t name : {p.owner, p.pilot, p.knight}) {
      csv += ',';
      csv += CsvTextField(list.names[name]);
    }
    csv += CsvNumbers(p);
    csv += tail;
    csv += kLineEnd;
  }
  return csv;
}

}  // namespace torvik
