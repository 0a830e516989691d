// SPDX-License-Identifier: MIT
// The history run.
#include "run/history_run.h"

#include <string>
#include <string_view>
#include <vector>

#include "export/history.h"
#include "failure/failure.h"
#include "formula/formula_source.h"
#include "logs/log_scan.h"
#include "logs/log_selection.h"
#include "ranking/ranking_list.h"
#include "ranking/ranking_table.h"
#include "run/list_or_empty.h"
#include "run/log_labels.h"
#include "run/output_stops.h"
#include "services/directory_lock.h"
#include "services/files.h"
#include "services/messages.h"
#include "services/process.h"

namespace torvik {

namespace {

// Standard output is written in pieces of about this size.
constexpr std::size_t kOutputPiece = 64 * 1024;

// The start list when one is named, read under the lock of its directory (an update run of it
// finishes first); none, or one that does not exist yet, is an empty table, list date 0.
ListHeading ReadStartList(const RunSettings& settings, RankingTable& table) {
  if (settings.list_file_name.empty()) return ListHeading();
  const DirectoryLock lock = LockDirectoryOf(settings.list_file_name, settings.wait_seconds);
  return ReadListOrEmpty(settings.list_file_name, table);
}

// The logs merged into the table, a snapshot after each; a stop or failure in a log ends the run
// with one note naming that log.
void ScanIntoHistory(const RunSettings& settings, const LogSelection& selection,
                     RankingTable& table, PilotHistory& history) {
  const std::vector<std::string> labels = LogLabels(selection.names);
  std::size_t done = 0;
  ScanOptions options;
  options.quiet = true;
  options.after_log = [&](int i, const RankingTable& now) {
    history.TakeSnapshot(now, labels[static_cast<std::size_t>(i - 1)]);
    done = static_cast<std::size_t>(i);
  };
  try {
    ScanLogFiles(selection.names, settings.log_directory, table, options);
  } catch (const RunFailure& failure) {
    CloseAll();
    FailInLog(settings.log_directory + selection.names[done], failure);
  } catch (const RunEnd& end) {
    CloseAll();
    StopInLog(settings.log_directory + selection.names[done], end);
  }
}

// The formula, the start list in the table and the selection of the logs; every failure and stop
// ends the run here, with its lines on standard error.
LogSelection StartOfHistory(const RunSettings& settings, RankingTable& table) {
  bool reading_list = false;
  try {
    LoadBountyFormula();
    TakeConsoleLines();  // the formula's announcement
    reading_list = true;
    const ListHeading heading = ReadStartList(settings, table);
    reading_list = false;
    return SelectLogFiles(settings.log_pattern, settings.automatic, heading.list_date);
  } catch (const RunFailure& failure) {
    CloseAll();
    if (reading_list) StopWithListNote(failure, settings.list_file_name);
    StopOnRunFailure(failure);
  } catch (const RunEnd&) {
    CloseAll();
    StopWithConsoleNotes();
  }
}

PilotHistory ScannedHistory(const RunSettings& settings) {
  RankingTable table;
  const LogSelection selection = StartOfHistory(settings, table);
  PilotHistory history;
  ScanIntoHistory(settings, selection, table, history);
  if (history.LogCount() < 2) {
    NoteOnStandardError(Message("the history covers only one log: %s",
                                {ShownOnConsole(settings.log_directory + selection.names[0])}));
  }
  return history;
}

// Gathers the pieces of the output and writes them in large pieces; after the first error, it
// writes nothing more and keeps the error.
class StandardOutputSink {
 public:
  void Add(std::string_view text) {
    buffer_ += text;
    if (buffer_.size() >= kOutputPiece) Flush();
  }
  // The error of the first write that failed, 0 if none.
  int Finish() {
    Flush();
    return error_;
  }

 private:
  void Flush() {
    if (error_ == 0 && !buffer_.empty()) error_ = WriteStandardOutput(buffer_);
    buffer_.clear();
  }

  std::string buffer_;
  int error_ = 0;
};

}  // namespace

void RunHistory(HistoryFormat format, int top, const RunSettings& settings) {
  KeepConsoleInMemory();
  PilotHistory history = ScannedHistory(settings);
  if (top > 0) history.KeepHighestRanked(top);
  StandardOutputSink output;
  WriteHistory(format, history, [&output](std::string_view piece) { output.Add(piece); });
  EndAfterOutput(output.Finish());
}

}  // namespace torvik
