// The list as CSV (RFC 4180): a header line, then one line per pilot, lines ending in CR LF.
#ifndef TORVIK_EXPORT_CSV_EXPORT_H_
#define TORVIK_EXPORT_CSV_EXPORT_H_

#include <string>

#include "export/exported_list.h"

namespace torvik {

// Columns rank, owner, pilot, knight, F, W, D, e, G, bounty, date, title: the list's date and
// title stand on every line, so rows of several lists can be put together. Every text field is
// quoted where it needs it (CsvField); a text field that a spreadsheet would take as a formula
// (beginning with =, +, -, @, a tab or CR) gets a leading "'" first.
std::string ListAsCsv(const ExportedList& list);

}  // namespace torvik

#endif  // TORVIK_EXPORT_CSV_EXPORT_H_
