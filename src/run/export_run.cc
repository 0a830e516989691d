// SPDX-License-Identifier: MIT
// The export run.
#include "run/export_run.h"

#include <string>

#include "export/exported_list.h"
#include "failure/failure.h"
#include "formula/formula_source.h"
#include "ranking/ranking_list.h"
#include "ranking/ranking_table.h"
#include "run/output_stops.h"
#include "services/directory_lock.h"
#include "services/files.h"
#include "services/process.h"

namespace torvik {

namespace {

// The formula, then the list, in the format; every failure and stop ends the run here, with its
// lines on standard error.
std::string ExportedText(ExportFormat format, int top, const RunSettings& settings) {
  const std::string& name = settings.list_file_name;
  bool reading_list = false;
  try {
    LoadBountyFormula();
    TakeConsoleLines();  // the formula's announcement
    RankingTable table;
    reading_list = true;
    // An update run of the list finishes first.
    const DirectoryLock lock = LockDirectoryOf(name, settings.wait_seconds);
    const ListHeading heading = ReadRankingList(name, table);
    ExportedList list = ExportedListOf(heading, table);
    if (top > 0) KeepHighestRanked(list, top);
    return ExportOf(format, list);
  } catch (const RunFailure& failure) {
    CloseAll();
    if (reading_list) StopWithListNote(failure, name);
    StopOnRunFailure(failure);
  } catch (const RunEnd&) {
    CloseAll();
    StopWithConsoleNotes();
  }
}

}  // namespace

void RunExport(ExportFormat format, int top, const RunSettings& settings) {
  KeepConsoleInMemory();
  const std::string output = ExportedText(format, top, settings);
  EndAfterOutput(WriteStandardOutput(output));
}

}  // namespace torvik
