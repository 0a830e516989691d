// SPDX-License-Identifier: MIT
// The list as one self-contained web page.
#ifndef TORVIK_EXPORT_HTML_EXPORT_H_
#define TORVIK_EXPORT_HTML_EXPORT_H_

#include <string>
#include <vector>

#include "export/exported_list.h"

namespace torvik {

// The most bars of the page's chart.
inline constexpr int kChartedPilots = 20;

// The page (HtmlPageStart ... HtmlPageEnd): the title as heading, the date, an SVG bar chart of
// the twenty highest bounties (ties in the list's order), each bar labelled with the pilot's
// name and titled with the name, the bounty and the rank, then the table with the list's own
// column heads (順, オーナー, パイロット, アーマーナイト, 戦績 over F W D e, Ｃr, 賞金), its numbers
// right-aligned, sortable by its heads. Every text is escaped (HtmlText).
std::string ListAsHtml(const ExportedList& list);

// The table of the page (class "ranking", sorted by the page's script): a block that scrolls
// sideways on a narrow screen, the list's column heads, one row per pilot in the given order,
// their names by number in `names`, e as "--" where the list shows it so.
std::string HtmlListTable(const std::vector<std::string>& names,
                          const std::vector<ExportedPilot>& pilots);

}  // namespace torvik

#endif  // TORVIK_EXPORT_HTML_EXPORT_H_
