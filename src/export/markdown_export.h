// SPDX-License-Identifier: MIT
// The list as Markdown: a title line, the date and a pipe table (GitHub, CommonMark forums and
// wikis).
#ifndef TORVIK_EXPORT_MARKDOWN_EXPORT_H_
#define TORVIK_EXPORT_MARKDOWN_EXPORT_H_

#include <string>

#include "export/exported_list.h"

namespace torvik {

// "## " and the title, an empty line, the date, an empty line, then the table with the list's
// column heads (順, オーナー, パイロット, アーマーナイト, F, W, D, e of 戦績, Ｃr, 賞金), the numbers
// right-aligned and e shown as "--" where the list shows it so. Every text is escaped
// (MarkdownLine for the title and the date, MarkdownCell in the table). Lines end in LF.
std::string ListAsMarkdown(const ExportedList& list);

}  // namespace torvik

#endif  // TORVIK_EXPORT_MARKDOWN_EXPORT_H_
