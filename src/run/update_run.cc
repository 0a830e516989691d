// SPDX-License-Identifier: MIT
// The ranking update run.
#include "run/update_run.h"

#include <string>

#include "failure/failure.h"
#include "logs/log_scan.h"
#include "logs/log_selection.h"
#include "ranking/ordering.h"
#include "ranking/ranking_list.h"
#include "ranking/ranking_table.h"
#include "run/list_or_empty.h"
#include "run/output_stops.h"
#include "services/console.h"
#include "services/directory_lock.h"
#include "services/messages.h"
#include "services/process.h"
#include "text/number_text.h"

namespace torvik {

namespace {

// A list that cannot be read whole is never rewritten: the run stops here, naming the failure, the
// file and the line, and the list stays as it is.
[[noreturn]] void StopOnUnreadableList(const RunFailure& failure, const std::string& name) {
  Beep();
  PrintText(kListDataFault, kLineEnd);
  std::string detail(failure.text());
  detail += ": ";
  detail += name;
  if (failure.line() > 0) {
    detail += " line ";
    detail += TrimmedNumber(failure.line());
  }
  PrintText(detail, kLineEnd);
  const std::string shown = ShownOnConsole(name);
  const std::string text(failure.text());
  EndRun(kJobNotDone,
         failure.line() > 0
             ? Message("%s cannot be read whole (%s, line %s); it was not changed",
                       {shown, text, std::to_string(failure.line())})
             : Message("%s cannot be read whole (%s); it was not changed", {shown, text}));
}

}  // namespace

void RunUpdate(const RunSettings& settings) {
  // The only run that polls keys (ESC stops the scan), so the only one that sets the keyboard.
  StartKeyboard();
  // One run per list at a time, from the reading of the list until the new list is in place.
  const DirectoryLock lock = LockDirectoryOf(settings.list_file_name, settings.wait_seconds);
  RankingTable table;
  ListHeading heading;
  // The only trap for run-time failures: the reading of the list.
  try {
    heading = ReadListOrEmpty(settings.list_file_name, table);
  } catch (const RunFailure& failure) {
    StopOnUnreadableList(failure, settings.list_file_name);
  }

  const LogSelection selection =
      SelectLogFiles(settings.log_pattern, settings.automatic, heading.list_date);
  ScanOptions scan;
  scan.list_file_name = settings.list_file_name;
  ScanLogFiles(selection.names, settings.log_directory, table, scan);
  SortRankingTable(table);
  WriteRankingList(settings.list_file_name, table, settings.automatic,
                   selection.newest_log_date, settings.dry_run);
  if (settings.dry_run) {
    NoteOnStandardError(
        Message("dry run: %s not written", {ShownOnConsole(settings.list_file_name)}));
    // A dry run's console output is its product.
    EndAfterConsoleOutput();
  }
  EndRun(kJobDone);
}

}  // namespace torvik
