// The labels of the logs of a history: each log's date where its name reads as one, else its name.
#ifndef TORVIK_RUN_LOG_LABELS_H_
#define TORVIK_RUN_LOG_LABELS_H_

#include <string>
#include <vector>

namespace torvik {

// The labels of the selected logs, in their order: "1993-08-15" for a log whose name's number
// (LogNameNumber, the date the selection reads in it) is a date YYMMDD of the years 1900-1999 (1
// to 991231, the month 1-12 and a day the month has), else the name itself without its trailing
// blanks (Shift-JIS bytes). Two logs whose names read as the same date are both labelled by their
// names, so every label is its log's own.
std::vector<std::string> LogLabels(const std::vector<std::string>& names);

}  // namespace torvik

#endif  // TORVIK_RUN_LOG_LABELS_H_
