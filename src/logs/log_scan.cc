// SPDX-License-Identifier: MIT
// Scanning the selected logs with a progress line per file, merging every ranking row.
#include "logs/log_scan.h"

#include <span>
#include <string_view>

#include "failure/failure.h"
#include "ranking/merge.h"
#include "ranking/ranking_row.h"
#include "services/console.h"
#include "services/file_reader.h"
#include "services/files.h"
#include "services/messages.h"
#include "services/process.h"
#include "text/number_text.h"
#include "text/sjis.h"

namespace torvik {

namespace {

constexpr int32_t kBytesPerKB = 1024;
constexpr int kFigureColumns = 4;  // the position and size fields
constexpr int kShownNameBytes = 12;
constexpr std::string_view kEscapeKey = "\x1b";
// ･･････(  (six half-width middle dots)
constexpr std::string_view kHeadDots = "\xA5\xA5\xA5\xA5\xA5\xA5(";

// The progress line of one log, "( 3/12) 930815.LOG･･････(    /  37KB)": the head up to the
// position field, and the tail from the empty position field on.
struct ProgressLine {
  Text head;
  Text tail;
};

ProgressLine ProgressLineOf(int i, int n, const std::string& name, int32_t size) {
  const Text count = TrimmedNumber(n);
  const Text counter = TrimmedNumber(i);
  ProgressLine line;
  line.head = "(";
  line.head += Spaces(ByteLength(count) - ByteLength(counter));
  line.head += counter;
  line.head += "/";
  line.head += count;
  line.head += ") ";
  line.head += TrimRight(LeftBytes(name, kShownNameBytes));
  line.head += kHeadDots;
  line.tail = "    /    KB)";
  RightAlignNumber(size, std::span(line.tail).subspan(5, kFigureColumns));
  return line;
}

// Prints the progress line from the cursor on; gives the column of the position field.
int PrintProgressHead(const ProgressLine& line) {
  PrintText(line.head, kNoLineEnd);
  const int position_column = CursorColumn();
  PrintText(line.tail, kNoLineEnd);
  return position_column;
}

[[noreturn]] void StopOnEscape(const std::string& list_file_name) {
  EndRun(kJobNotDone,
         Message("stopped by ESC; %s was not changed", {ShownOnConsole(list_file_name)}));
}

void ShowFigure(int position_column, int32_t figure) {
  MoveCursor(CursorRow(), position_column);
  char shown[kFigureColumns];
  RightAlignNumber(figure, shown);
  PrintText(std::string_view(shown, sizeof shown), kNoLineEnd);
}

// Log i of n: every line read, the progress line kept up (unless quiet), every ranking row
// merged.
void ScanLogFile(int i, int n, const std::string& name, const std::string& log_directory,
                 RankingTable& table, const ScanOptions& options) {
  const bool quiet = options.quiet;
  OpenInput(log_directory + name, kLogChannel);
  const int32_t size = FileLength(kLogChannel) / kBytesPerKB;
  const ProgressLine progress = ProgressLineOf(i, n, name, size);
  FileReader& reader = InputReader(kLogChannel);
  int32_t shown = 0;
  int position_column = 0;  // 0 until the head has been printed
  // The cursor stands in column 1: at the first line, and after the merge showed a replaced entry
  // (only the merge ends a row while the scan reads a log).
  bool new_screen_line = true;
  while (!reader.AtEnd()) {
    const std::string_view line = reader.ReadLine();
    if (!quiet) {
      const int32_t position = reader.ReadPosition() / kBytesPerKB;
      if (new_screen_line) {
        position_column = PrintProgressHead(progress);
        new_screen_line = false;
      }
      if (shown < position) {
        if (PollKey() == kEscapeKey) StopOnEscape(options.list_file_name);
        ShowFigure(position_column, position);
        shown = position;
      }
    }
    const RowLayout layout = ClassifyRankingRow(line);
    if (layout == RowLayout::kNone) continue;
    MergeLogRow(table, line, layout, !quiet);
    if (!quiet) new_screen_line = CursorColumn() == 1;
  }
  if (!quiet) {
    // A log without a line still gets its whole progress line.
    if (position_column == 0) position_column = PrintProgressHead(progress);
    ShowFigure(position_column, size);
  }
  const bool lf_without_cr = LfWithoutCr(kLogChannel);
  CloseFile(kLogChannel);
  if (!quiet) PrintText("", kLineEnd);
  if (lf_without_cr) {
    NoteOnStandardError(Message(
        "%s has LF line ends and no CR, so it reads as one line and none of its rows is merged; "
        "convert it with unix2dos",
        {ShownOnConsole(log_directory + name)}));
  }
}

}  // namespace

void ScanLogFiles(const std::vector<std::string>& names, const std::string& log_directory,
                  RankingTable& table, const ScanOptions& options) {
  const int n = static_cast<int>(names.size());
  for (int i = 1; i <= n; ++i) {
    ScanLogFile(i, n, names[i - 1], log_directory, table, options);
    if (options.after_log) options.after_log(i, table);
  }
}

}  // namespace torvik
