// The page frame and its style sheet.
#include "export/html_page.h"

#include "export/escape.h"

namespace torvik {

namespace {

// The fonts named first are the Japanese ones of common systems; tabular figures keep the number
// columns aligned. On a narrow screen the table scrolls inside its block and the chart shrinks to
// the width; in print every row stays whole and colours become greys.
constexpr std::string_view kStyle = R"(body {
  font-family: "IPAGothic", "IPAPGothic", "Noto Sans CJK JP", "Hiragino Kaku Gothic ProN",
    "Yu Gothic", "Meiryo", sans-serif;
  color: #111; background: #fff; line-height: 1.45;
  max-width: 62em; margin: 1em auto; padding: 0 0.75em;
}
h1 { font-size: 1.4em; margin: 0.3em 0; }
h2 { font-size: 1.15em; margin: 1.2em 0 0.4em; }
p.date { margin: 0.2em 0 1em; color: #444; }
.wide { overflow-x: auto; }
table { border-collapse: collapse; }
th, td { border: 1px solid #999; padding: 0.15em 0.45em; white-space: nowrap; }
th { background: #e8edf4; font-weight: bold; }
tbody tr:nth-child(even) { background: #f6f7f9; }
.n { text-align: right; font-variant-numeric: tabular-nums; }
svg.chart { display: block; width: 100%; max-width: 480px; height: auto; }
svg.chart .bar { fill: #4a72b0; }
svg.chart .label { font-size: 12px; fill: #111; }
svg.chart .value { font-size: 11px; fill: #333; }
@media (max-width: 600px) {
  body { margin: 0.5em auto; padding: 0 0.4em; font-size: 14px; }
  th, td { padding: 0.1em 0.25em; white-space: normal; }
  .n { white-space: nowrap; }
  svg.chart .label { font-size: 14px; }
  svg.chart .value { font-size: 13px; }
}
@media print {
  body { max-width: none; margin: 0; padding: 0; font-size: 10pt; }
  .wide { overflow: visible; }
  th { background: none; }
  tbody tr:nth-child(even) { background: none; }
  tr, svg.chart { break-inside: avoid; }
  svg.chart .bar { fill: #666; }
}
)";

}  // namespace

std::string HtmlPageStart(std::string_view title_utf8) {
  std::string page =
      "<!DOCTYPE html>\n"
      "<html lang=\"ja\">\n"
      "<head>\n"
      "<meta charset=\"UTF-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>";
  page += HtmlText(title_utf8);
  page += "</title>\n<style>\n";
  page += kStyle;
  page += "</style>\n</head>\n<body>\n";
  return page;
}

std::string HtmlPageEnd() { return "</body>\n</html>\n"; }

}  // namespace torvik
