// The frame of a self-contained web page: UTF-8, Japanese, no external resource and no script,
// with its style inline for a screen, a phone's width and print.
#ifndef TORVIK_EXPORT_HTML_PAGE_H_
#define TORVIK_EXPORT_HTML_PAGE_H_

#include <string>
#include <string_view>

namespace torvik {

// Everything up to and including <body>: the doctype, <html lang="ja">, the UTF-8 charset, the
// viewport for phones, the inline style sheet and the <title> (escaped here). The style knows these
// classes: "n" for a right-aligned number cell, "wide" for a block that scrolls sideways on a
// narrow screen (a table), "chart" for an SVG chart (its bars "bar", its labels "label", its
// values "value").
std::string HtmlPageStart(std::string_view title_utf8);

// </body></html> and the last line end.
std::string HtmlPageEnd();

}  // namespace torvik

#endif  // TORVIK_EXPORT_HTML_PAGE_H_
