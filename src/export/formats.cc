// SPDX-License-Identifier: MIT
// The formats by name, and the writer of each.
#include "export/formats.h"

#include "export/csv_export.h"
#include "export/history_csv.h"
#include "export/history_html.h"
#include "export/history_json.h"
#include "export/html_export.h"
#include "export/json_export.h"
#include "export/markdown_export.h"

namespace torvik {

namespace {

// Each format's name, and what the export and the history make of it (Markdown: the export only).
struct FormatName {
  std::string_view name;
  std::optional<ExportFormat> export_format;
  std::optional<HistoryFormat> history_format;
};

// Both lookups read this one table, so the two enums can differ while a name is spelled the same
// for each.
constexpr FormatName kFormatNames[] = {
    {"csv", ExportFormat::kCsv, HistoryFormat::kCsv},
    {"json", ExportFormat::kJson, HistoryFormat::kJson},
    {"markdown", ExportFormat::kMarkdown, std::nullopt},
    {"html", ExportFormat::kHtml, HistoryFormat::kHtml},
};

// Compares the names exactly, so "CSV" finds nothing. The pointer leads into the constant table
// and stays valid after the return; null means an unknown name.
const FormatName* Named(std::string_view name) {
  for (const FormatName& format : kFormatNames) {
    if (format.name == name) return &format;
  }
  return nullptr;
}

}  // namespace

std::optional<ExportFormat> ExportFormatNamed(std::string_view name) {
  const FormatName* format = Named(name);
  return format != nullptr ? format->export_format : std::nullopt;
}

std::optional<HistoryFormat> HistoryFormatNamed(std::string_view name) {
  const FormatName* format = Named(name);
  // None has two sources here: a name missing from the table, and a name whose entry has no
  // history format. "markdown" is found, and its empty history_format is passed on.
  return format != nullptr ? format->history_format : std::nullopt;
}

std::string ExportOf(ExportFormat format, const ExportedList& list) {
  // There is no default case, so a compiler that checks switches over enums can point here when a
  // format is added.
  switch (format) {
    case ExportFormat::kCsv:
      return ListAsCsv(list);
    case ExportFormat::kJson:
      return ListAsJson(list);
    case ExportFormat::kMarkdown:
      return ListAsMarkdown(list);
    case ExportFormat::kHtml:
      return ListAsHtml(list);
  }
  // Reached only with a value that is none of the enumerators.
  return "";
}

void WriteHistory(HistoryFormat format, const PilotHistory& history, const TextSink& sink) {
  switch (format) {
    case HistoryFormat::kCsv:
      return WriteHistoryCsv(history, sink);
    case HistoryFormat::kJson:
      return WriteHistoryJson(history, sink);
    case HistoryFormat::kHtml:
      return WriteHistoryHtml(history, sink);
  }
}

}  // namespace torvik
