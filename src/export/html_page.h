// SPDX-License-Identifier: MIT
// The frame of a self-contained web page: UTF-8, Japanese, no external resource, with its style
// inline for a screen, a phone's width, a dark scheme and print, and a small inline script that
// sorts its table.
#ifndef TORVIK_EXPORT_HTML_PAGE_H_
#define TORVIK_EXPORT_HTML_PAGE_H_

#include <string>
#include <string_view>

namespace torvik {

// Everything up to and including <body>: the doctype, <html lang="ja">, the UTF-8 charset, the
// viewport for phones, the inline style sheet and the <title> (escaped here). The style knows these
// classes: "n" for a right-aligned number cell, "wide" for a block that scrolls sideways on a
// narrow screen (a table), "chart-block" for a chart with its heading and legend (kept on one
// printed page), "plot" for the block of a line chart, "chart" for an SVG chart (its bars "bar",
// its labels "label", its values "value", its lines "line" and points "point" in the colours
// "s0" to "s9"), "legend" for a chart's legend (its keys "key").
std::string HtmlPageStart(std::string_view title_utf8);

// The script that sorts the page's table of class "ranking" (its heads of attribute data-key,
// the column's name as the CSV header has it, sort by the cell of index data-column, by number
// in a head of class "n") by a click on a head and by the address's "#sort=KEY" or
// "#sort=-KEY"; then </body></html> and the last line end.
std::string HtmlPageEnd();

}  // namespace torvik

#endif  // TORVIK_EXPORT_HTML_PAGE_H_
