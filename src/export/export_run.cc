// The export run.
#include "export/export_run.h"

#include "export/csv_export.h"
#include "export/html_export.h"
#include "export/json_export.h"
#include "export/markdown_export.h"
#include "export/output_stops.h"
#include "failure/failure.h"
#include "formula/formula_source.h"
#include "ranking/ranking_list.h"
#include "ranking/ranking_table.h"
#include "services/directory_lock.h"
#include "services/files.h"
#include "services/process.h"

namespace torvik {

std::optional<ExportFormat> ExportFormatNamed(std::string_view name) {
  if (name == "csv") return ExportFormat::kCsv;
  if (name == "json") return ExportFormat::kJson;
  if (name == "markdown") return ExportFormat::kMarkdown;
  if (name == "html") return ExportFormat::kHtml;
  return std::nullopt;
}

std::string ExportOf(ExportFormat format, const ExportedList& list) {
  switch (format) {
    case ExportFormat::kCsv: return ListAsCsv(list);
    case ExportFormat::kJson: return ListAsJson(list);
    case ExportFormat::kMarkdown: return ListAsMarkdown(list);
    case ExportFormat::kHtml: return ListAsHtml(list);
  }
  return "";
}

namespace {

// The formula, then the list, in the format; every failure and stop ends the run
// here, with its lines on standard error.
std::string ExportedText(ExportFormat format, const std::string& name) {
  bool reading_list = false;
  try {
    LoadBountyFormula();
    TakeConsoleLines();  // the formula's announcement
    RankingTable table;
    reading_list = true;
    // An update run of the list finishes first.
    const DirectoryLock lock = LockDirectoryOf(name);
    const ListHeading heading = ReadRankingList(name, table);
    return ExportOf(format, ExportedListOf(heading, table));
  } catch (const RunFailure& failure) {
    CloseAll();
    if (reading_list) StopOnUnreadableList(failure, name);
    StopOnRunFailure(failure);
  } catch (const RunEnd&) {
    CloseAll();
    StopWithConsoleNotes();
  }
}

}  // namespace

void RunExport(ExportFormat format, const std::string& list_file_name) {
  KeepConsoleInMemory();
  const std::string output = ExportedText(format, list_file_name);
  EndAfterOutput(WriteStandardOutput(output));
}

}  // namespace torvik
