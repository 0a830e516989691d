// SPDX-License-Identifier: MIT
// The Markdown export.
#include "export/markdown_export.h"

#include "export/escape.h"

namespace torvik {

namespace {

// The second row sets the alignment by column, so a column added or moved must change in both rows
// and in the loop of ListAsMarkdown.
constexpr std::string_view kHead =
    "| 順 | オーナー | パイロット | アーマーナイト | F | W | D | e | Ｃr | 賞金 |\n"
    "|---:|:---|:---|:---|---:|---:|---:|---:|---:|---:|\n";

std::string Number(long long n) { return std::to_string(n); }

}  // namespace

std::string ListAsMarkdown(const ExportedList& list) {
  std::string md;
  // An empty title or date drops its blank line too, so the text may begin with the table.
  if (!list.title.empty()) md += "## " + MarkdownLine(list.title) + "\n\n";
  if (!list.date.empty()) md += MarkdownLine(list.date) + "\n\n";
  md += kHead;
  for (const ExportedPilot& p : list.pilots) {
    md += "| " + Number(p.rank);
    // The order follows the heads in kHead; each value is an index into list.names.
    for (const std::size_t name : {p.owner, p.pilot, p.knight}) {
      md += " | " + MarkdownCell(list.names[name]);
    }
    md += " | " + Number(p.F) + " | " + Number(p.W) + " | " + Number(p.D);
    md += " | " + (p.e < 0 ? std::string("--") : Number(p.e));
    md += " | " + Number(p.G) + " | " + Number(p.bounty) + " |\n";
  }
  return md;
}

}  // namespace torvik
