// SPDX-License-Identifier: MIT
// The labels of the logs of a history: each log's date where its name reads as one, else its name,
// every label its log's own.
#ifndef TORVIK_RUN_LOG_LABELS_H_
#define TORVIK_RUN_LOG_LABELS_H_

#include <string>
#include <vector>

namespace torvik {

// The labels of the selected logs, in their order, in UTF-8: "1993-08-15" for a log whose name's
// number (LogNameNumber, the date the selection reads in it) is a real day YYMMDD from 000101 to
// 991231, read as 19YY; else the name itself as the console shows it (NameAsUtf8). Two logs whose
// names read as the same date are both labelled by their names. A label that is already taken
// by an earlier log (after the conversion too: "9\xFD.LOG" and "9\xFE.LOG" both show as
// "9?.LOG") gets " (2)", " (3)", ... after it, the first number that gives a label no other log
// has, so every label is its log's own.
std::vector<std::string> LogLabels(const std::vector<std::string>& names);

}  // namespace torvik

#endif  // TORVIK_RUN_LOG_LABELS_H_
