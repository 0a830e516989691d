// SPDX-License-Identifier: MIT
// The list as CSV (RFC 4180): a header line, then one line per pilot, lines ending in CR LF.
#ifndef TORVIK_EXPORT_CSV_EXPORT_H_
#define TORVIK_EXPORT_CSV_EXPORT_H_

#include <string>
#include <string_view>

#include "export/exported_list.h"

namespace torvik {

// The UTF-8 byte order mark that begins every CSV text, so that a spreadsheet opened by a
// double-click reads the names as UTF-8, not in the system's code page.
inline constexpr std::string_view kCsvByteOrderMark = "\xEF\xBB\xBF";

// The cells of the pilot's numbers, each after a comma: F, W, D, e (empty where the list shows
// "--"), G and the bounty.
std::string CsvNumbers(const ExportedPilot& p);

// The byte order mark, then the columns rank, owner, pilot, knight, F, W, D, e (empty where the
// list shows "--"), G, bounty, date, title: the list's date and
// title stand on every line, so rows of several lists can be put together. Every text field is
// quoted where it needs it (CsvField); a text field that a spreadsheet would take as a formula
// (beginning with =, +, -, @, a tab or CR) gets a leading "'" first.
std::string ListAsCsv(const ExportedList& list);

}  // namespace torvik

#endif  // TORVIK_EXPORT_CSV_EXPORT_H_
