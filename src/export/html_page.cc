// SPDX-License-Identifier: MIT
// The page frame and its style sheet.
#include "export/html_page.h"

#include "export/escape.h"

namespace torvik {

namespace {

// The fonts named first are the proportional Japanese ones of common systems; tabular figures keep
// the number columns aligned. The colours are variables, given again for a dark scheme with about
// the same contrast (text 16:1 or more, lines and bars 4.5:1 or more against the background). A
// table never breaks a name: on a narrow screen it scrolls sideways inside its block. A chart is
// drawn in CSS pixels across its block (no text scaled down), and in print a chart with its
// heading and legend stays on one page.
constexpr std::string_view kStyle = R"(:root {
  color-scheme: light dark;
  --fg: #111; --muted: #444; --bg: #fff; --rule: #999; --grid: #ddd; --axis: #666;
  --head: #e8edf4; --stripe: #f4f6f9; --bar: #3d64a8; --focus: #1f6fb0;
  --s0: #1f6fb0; --s1: #c05800; --s2: #2a7f2a; --s3: #c82424; --s4: #7f4fb8;
  --s5: #8c564b; --s6: #b8327f; --s7: #5f5f5f; --s8: #7a7a00; --s9: #0a7f8c;
}
@media (prefers-color-scheme: dark) {
  :root {
    --fg: #f2f2f2; --muted: #b0b0b0; --bg: #121212; --rule: #666; --grid: #333; --axis: #999;
    --head: #243042; --stripe: #1c1f24; --bar: #7fa6e8; --focus: #6aaef0;
    --s0: #6aaef0; --s1: #f08c3a; --s2: #5cc45c; --s3: #f06a6a; --s4: #b894f0;
    --s5: #cf9a86; --s6: #f083c4; --s7: #a8a8a8; --s8: #c8c84a; --s9: #45c8d8;
  }
}
body {
  font-family: "Hiragino Sans", "Hiragino Kaku Gothic ProN", "Yu Gothic UI", "Yu Gothic",
    "Meiryo", "Noto Sans CJK JP", "Noto Sans JP", "IPAPGothic", "IPAexGothic", sans-serif;
  color: var(--fg); background: var(--bg); line-height: 1.45;
  max-width: 62em; margin: 1em auto; padding: 0 0.75em;
}
h1 { font-size: 1.4em; margin: 0.3em 0; }
h2 { font-size: 1.15em; margin: 1.2em 0 0.4em; }
p.date { margin: 0.2em 0 1em; color: var(--muted); }
.wide { overflow-x: auto; }
table { border-collapse: collapse; }
th, td { border: 1px solid var(--rule); padding: 0.15em 0.45em; white-space: nowrap; }
th { background: var(--head); font-weight: bold; }
tbody tr:nth-child(even) { background: var(--stripe); }
td, th, svg.chart text { font-variant-numeric: tabular-nums; }
.n { text-align: right; }
table.sortable th[data-key] { cursor: pointer; }
th[aria-sort="ascending"]::after { content: " \25B2"; }
th[aria-sort="descending"]::after { content: " \25BC"; }
th:focus-visible { outline: 2px solid var(--focus); outline-offset: -2px; }
.chart-block { margin-bottom: 1em; break-inside: avoid; page-break-inside: avoid; }
.chart-block h2 { break-after: avoid; page-break-after: avoid; }
.plot { container-type: inline-size; }
svg.chart { display: block; box-sizing: border-box; width: 100%; overflow: visible; }
svg.chart text { font-size: 12px; fill: var(--fg); }
svg.chart .value { fill: var(--muted); }
svg.chart .grid { stroke: var(--grid); }
svg.chart .axis { stroke: var(--axis); }
svg.chart .bar { fill: var(--bar); }
svg.chart svg.lines { overflow: visible; }
svg.chart .line { fill: none; stroke: var(--c); stroke-width: 2; stroke-linejoin: round; }
svg.chart .line.dashed { stroke-dasharray: 6 3; }
svg.chart .point { fill: var(--c); }
svg.chart .point.faint { fill-opacity: 0; }
.s0 { --c: var(--s0); } .s1 { --c: var(--s1); } .s2 { --c: var(--s2); } .s3 { --c: var(--s3); }
.s4 { --c: var(--s4); } .s5 { --c: var(--s5); } .s6 { --c: var(--s6); } .s7 { --c: var(--s7); }
.s8 { --c: var(--s8); } .s9 { --c: var(--s9); }
ol.legend {
  list-style: none; padding: 0; margin: 0.3em 0 0.8em;
  display: flex; flex-wrap: wrap; gap: 0.2em 1.4em;
}
ol.legend .key {
  display: inline-block; width: 1.8em; vertical-align: middle; border-top: 3px solid var(--c);
}
ol.legend .key.dashed { border-top-style: dashed; }
@media (max-width: 600px) {
  body { margin: 0.5em auto; padding: 0 0.4em; font-size: 14px; }
  th, td { padding: 0.1em 0.3em; }
}
@media print {
  :root { --fg: #000; --muted: #333; --bg: #fff; --head: #fff; --stripe: #fff; --bar: #666; }
  body { max-width: none; margin: 0; padding: 0; font-size: 10pt; }
  .wide { overflow: visible; }
  tr { break-inside: avoid; }
}
)";

// Sorts the table of class "ranking" by a click on a column head (again: the other way round),
// keeping the order in the page's address as "#sort=KEY" or "#sort=-KEY" (descending), KEY a
// column's name as the CSV header has it, so a sorted view can be linked; the order is read from
// the address when the page opens and when the address changes. Only the keys of the table's
// heads are taken from the address. Names compare as Japanese text, numbers as numbers, "--"
// (no e) last either way, ties in the list's order. Without script the table is as written.
constexpr std::string_view kSortScript = R"(<script>
(function () {
  var table = document.querySelector("table.ranking");
  if (!table || !table.tBodies.length) return;
  var body = table.tBodies[0];
  var rows = Array.prototype.slice.call(body.rows);
  var heads = {};
  Array.prototype.forEach.call(table.querySelectorAll("th[data-key]"), function (th) {
    heads[th.getAttribute("data-key")] = th;
  });
  function value(row, th) {
    var text = row.cells[Number(th.getAttribute("data-column"))].textContent;
    if (!th.classList.contains("n")) return text;
    return text === "--" ? null : Number(text);
  }
  function compare(a, b, th, down) {
    var x = value(a, th), y = value(b, th);
    if (x === null || y === null) return x === y ? 0 : x === null ? 1 : -1;
    var order = typeof x === "number" ? x - y : x.localeCompare(y, "ja");
    return down ? -order : order;
  }
  var current = null;
  function sortBy(spec) {
    var down = spec.charAt(0) === "-";
    var key = down ? spec.slice(1) : spec;
    if (!Object.prototype.hasOwnProperty.call(heads, key)) return false;
    var th = heads[key];
    var sorted = rows.map(function (row, i) { return [row, i]; });
    sorted.sort(function (a, b) { return compare(a[0], b[0], th, down) || a[1] - b[1]; });
    sorted.forEach(function (pair) { body.appendChild(pair[0]); });
    Object.keys(heads).forEach(function (k) { heads[k].removeAttribute("aria-sort"); });
    th.setAttribute("aria-sort", down ? "descending" : "ascending");
    current = spec;
    return true;
  }
  function fromAddress() {
    var match = /^#sort=(-?[A-Za-z]+)$/.exec(location.hash);
    if (match) sortBy(match[1]);
  }
  function choose(key) {
    var th = heads[key];
    var spec = current === key ? "-" + key
             : current === "-" + key ? key
             : th.classList.contains("n") && key !== "rank" ? "-" + key : key;
    if (!sortBy(spec)) return;
    if (history.replaceState) history.replaceState(null, "", "#sort=" + spec);
    else location.replace("#sort=" + spec);
  }
  table.classList.add("sortable");
  Object.keys(heads).forEach(function (key) {
    var th = heads[key];
    th.tabIndex = 0;
    th.addEventListener("click", function () { choose(key); });
    th.addEventListener("keydown", function (event) {
      if (event.key === "Enter" || event.key === " ") { event.preventDefault(); choose(key); }
    });
  });
  window.addEventListener("hashchange", fromAddress);
  fromAddress();
})();
</script>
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

std::string HtmlPageEnd() {
  std::string end(kSortScript);
  end += "</body>\n</html>\n";
  return end;
}

}  // namespace torvik
