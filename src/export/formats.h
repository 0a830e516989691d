// SPDX-License-Identifier: MIT
// The formats of the export and of the history, by the names the options give them, and the
// output of each.
#ifndef TORVIK_EXPORT_FORMATS_H_
#define TORVIK_EXPORT_FORMATS_H_

#include <optional>
#include <string>
#include <string_view>

#include "export/exported_list.h"
#include "export/history.h"

namespace torvik {

enum class ExportFormat { kCsv, kJson, kMarkdown, kHtml };
enum class HistoryFormat { kCsv, kJson, kHtml };

// The format of the export named "csv", "json", "markdown" or "html" (lower case, as the options
// give it); none for another name.
std::optional<ExportFormat> ExportFormatNamed(std::string_view name);

// The format of the history named "csv", "json" or "html"; none for another name.
std::optional<HistoryFormat> HistoryFormatNamed(std::string_view name);

// The list in the format.
std::string ExportOf(ExportFormat format, const ExportedList& list);

// The history in the format, piece by piece to the sink.
void WriteHistory(HistoryFormat format, const PilotHistory& history, const TextSink& sink);

}  // namespace torvik

#endif  // TORVIK_EXPORT_FORMATS_H_
