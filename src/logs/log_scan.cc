// Scanning the selected logs with a progress line per file, merging every ranking row.
#include "logs/log_scan.h"

#include <exception>
#include <string_view>
#include <utility>

#include "logs/log_feed.h"
#include "ranking/merge.h"
#include "ranking/ranking_row.h"
#include "services/console.h"
#include "failure/failure.h"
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

// The head of a progress line up to the position field: "( 3/12) 930815.LOG･･････(".
Text ProgressHead(int i, int n, const std::string& name) {
  const Text count = TrimmedNumber(n);
  const Text counter = TrimmedNumber(i);
  Text head = "(";
  head += Spaces(ByteLength(count) - ByteLength(counter));
  head += counter;
  head += "/";
  head += count;
  head += ") ";
  head += TrimRight(LeftBytes(name, kShownNameBytes));
  head += kHeadDots;
  return head;
}

// The rest of a progress line after the head: the empty position field and the size.
Text ProgressTail(int32_t size) {
  Text tail = "    /";
  AppendRightAligned(tail, size, kFigureColumns);
  tail += "KB)";
  return tail;
}

// The head and the tail of a progress line.
struct ProgressText {
  Text head;
  Text tail;
  Text whole;  // head and tail together
};

// Prints the head and the tail, from the cursor's column (`column`); gives the position field's
// column. From column 1 the whole line fits in the row (it is at most 55 bytes), so it goes out
// in one piece and the field's column follows from the head's length.
int PrintProgressHead(const ProgressText& text, int column) {
  if (column == 1) {
    PrintText(text.whole, kNoLineEnd);
    return 1 + ByteLength(text.head);
  }
  PrintText(text.head, kNoLineEnd);
  const int position_column = CursorColumn();
  PrintText(text.tail, kNoLineEnd);
  return position_column;
}

void ShowFigure(int position_column, int32_t figure) {
  MoveCursor(CursorRow(), position_column);
  PrintText(RightAlignNumber(figure, kFigureColumns), kNoLineEnd);
}

// The progress of one log as its lines go by.
struct Progress {
  ProgressText text;
  int32_t shown = 0;        // the KB position shown
  int position_column = 0;  // 0 until the head has been printed

  // One line ending at the KB position: a head is printed whenever a new screen line has begun
  // (the first line, or after the merge has shown a replaced entry), and the position field is
  // redrawn (and the keyboard polled) only when the position grows. False when the line changes
  // nothing, as then the lines after it at the same position do not either.
  bool Line(int32_t position) {
    bool changed = false;
    if (const int column = CursorColumn(); position_column == 0 || column == 1) {
      position_column = PrintProgressHead(text, column);
      changed = true;
    }
    if (shown < position) {
      if (PollKey() == kEscapeKey) EndRun(kJobNotDone);
      ShowFigure(position_column, position);
      shown = position;
      changed = true;
    }
    return changed;
  }
};

// One log: every line read and every ranking row merged, in the order of the file.
void ScanLogFile(int i, int n, const std::string& name, RankingTable& table, LogFeed& feed) {
  const FeedBatch* batch = &feed.Next();
  if (!batch->opened) std::rethrow_exception(batch->failure);
  const int32_t size = batch->length / kBytesPerKB;
  Progress progress{{ProgressHead(i, n, name), ProgressTail(size), ""}};
  progress.text.whole = progress.text.head + progress.text.tail;
  for (;;) {
    for (std::size_t j = 0; j < batch->event_count; ++j) {
      const FeedEvent& event = batch->events[j];
      for (int32_t line = 0; line < event.lines; ++line) {
        if (!progress.Line(event.position)) break;  // nor do the rest of the run
      }
      if (event.row >= 0) {
        PrepareToRead(*batch, static_cast<std::size_t>(event.row) + kRowsAhead);
        MergePreparedRow(table, batch->rows[static_cast<std::size_t>(event.row)]);
      }
    }
    if (batch->failure) std::rethrow_exception(batch->failure);
    const bool end = batch->end;
    feed.Release();
    if (end) break;
    batch = &feed.Next();
  }
  // A log without a line still gets its whole progress line.
  if (progress.position_column == 0) {
    progress.position_column = PrintProgressHead(progress.text, CursorColumn());
  }
  ShowFigure(progress.position_column, size);
  PrintText("", kLineEnd);
}

}  // namespace

void ScanLogFiles(const std::vector<std::string>& names, const std::string& log_directory,
                  RankingTable& table, bool background) {
  if (names.empty()) return;
  std::vector<std::string> paths;
  for (const std::string& name : names) paths.push_back(log_directory + name);
  LogFeed feed(std::move(paths), background);
  const int n = static_cast<int>(names.size());
  for (int i = 1; i <= n; ++i) {
    ScanLogFile(i, n, names[i - 1], table, feed);
    // The logs after the first are read, and their rows parsed, on a second thread while this
    // one merges and shows; a run of one log stays on one thread.
    feed.GoToBackground();
  }
}

}  // namespace torvik
