// SPDX-License-Identifier: MIT
// The web page export.
#include "export/html_export.h"

#include <algorithm>

#include "export/bar_chart.h"
#include "export/escape.h"
#include "export/html_page.h"

namespace torvik {

namespace {

// The list's own heads; 戦績 stands over its four numbers. Each head of a column is named by
// the CSV header's name of it (data-key) for sorting, with the index of its cells.
constexpr std::string_view kTableHead =
    "<thead>\n"
    "<tr><th rowspan=\"2\" class=\"n\" data-key=\"rank\" data-column=\"0\">順</th>"
    "<th rowspan=\"2\" data-key=\"owner\" data-column=\"1\">オーナー</th>"
    "<th rowspan=\"2\" data-key=\"pilot\" data-column=\"2\">パイロット</th>"
    "<th rowspan=\"2\" data-key=\"knight\" data-column=\"3\">アーマーナイト</th>"
    "<th colspan=\"4\">戦績</th>"
    "<th rowspan=\"2\" class=\"n\" data-key=\"G\" data-column=\"8\">Ｃr</th>"
    "<th rowspan=\"2\" class=\"n\" data-key=\"bounty\" data-column=\"9\">賞金</th></tr>\n"
    "<tr><th class=\"n\" data-key=\"F\" data-column=\"4\">F</th>"
    "<th class=\"n\" data-key=\"W\" data-column=\"5\">W</th>"
    "<th class=\"n\" data-key=\"D\" data-column=\"6\">D</th>"
    "<th class=\"n\" data-key=\"e\" data-column=\"7\">e</th></tr>\n"
    "</thead>\n";

// Stands in for an empty title, both in the page's title and in its heading.
constexpr std::string_view kUntitled = "ランキング";

// Puts the text in unescaped, so it is for digits and "--" only; names go through TextCell. The
// class n right-aligns the cell and makes the sort script read it as a number.
std::string NumberCell(const std::string& text) { return "<td class=\"n\">" + text + "</td>"; }
std::string NumberCell(long long n) { return NumberCell(std::to_string(n)); }
std::string TextCell(const std::string& text) { return "<td>" + HtmlText(text) + "</td>"; }

// The order of the cells must match the data-column indexes in kTableHead: rank is 0, the names 1
// to 3, F W D e 4 to 7, G 8 and bounty 9. The sort script finds a cell by that index, so a column
// moved here alone would sort by the wrong values. A negative e becomes "--", the text the script
// sorts last.
std::string Row(const std::vector<std::string>& names, const ExportedPilot& p) {
  return "<tr>" + NumberCell(p.rank) + TextCell(names[p.owner]) + TextCell(names[p.pilot]) +
         TextCell(names[p.knight]) + NumberCell(p.F) + NumberCell(p.W) + NumberCell(p.D) +
         NumberCell(p.e < 0 ? std::string("--") : std::to_string(p.e)) + NumberCell(p.G) +
         NumberCell(p.bounty) + "</tr>\n";
}

// The pilots with the highest bounties, highest first, ties in the list's order.
std::vector<ChartBar> TopBounties(const std::vector<std::string>& names,
                                  const std::vector<ExportedPilot>& pilots) {
  // Sorts pointers, so the caller's list keeps its order for the table and no pilot is copied.
  // They point into pilots, which must outlive this call's use of them.
  std::vector<const ExportedPilot*> order;
  for (const ExportedPilot& p : pilots) order.push_back(&p);
  // Stability is what keeps ties in the list's order: bounties 300, 500, 300 come out as the
  // second pilot, the first, the third.
  std::stable_sort(order.begin(), order.end(), [](const ExportedPilot* a, const ExportedPilot* b) {
    return a->bounty > b->bounty;
  });
  // Only ever shortens the list; resizing a list of fewer than 20 would add null pointers, which
  // the loop below would follow.
  if (order.size() > static_cast<size_t>(kChartedPilots)) order.resize(kChartedPilots);
  std::vector<ChartBar> bars;
  for (const ExportedPilot* p : order) {
    bars.push_back({names[p->pilot], p->bounty,
                    names[p->pilot] + " 賞金 " + std::to_string(p->bounty) + " " +
                        std::to_string(p->rank) + "位"});
  }
  return bars;
}

}  // namespace

// The class "ranking" is how the page's script finds the table, and it takes the first one on the
// page. The names are indexed by the numbers in the pilots, so both must come from the same list
// or history.
std::string HtmlListTable(const std::vector<std::string>& names,
                          const std::vector<ExportedPilot>& pilots) {
  std::string table = "<div class=\"wide\">\n<table class=\"ranking\">\n";
  table += kTableHead;
  table += "<tbody>\n";
  for (const ExportedPilot& p : pilots) table += Row(names, p);
  table += "</tbody>\n</table>\n</div>\n";
  return table;
}

std::string ListAsHtml(const ExportedList& list) {
  const std::string title = list.title.empty() ? std::string(kUntitled) : list.title;
  std::string page = HtmlPageStart(title);
  page += "<h1>" + HtmlText(title) + "</h1>\n";
  if (!list.date.empty()) page += "<p class=\"date\">" + HtmlText(list.date) + "</p>\n";
  // An empty list gets no chart, but still the table with its heads and an empty body.
  if (!list.pilots.empty()) {
    const std::vector<ChartBar> bars = TopBounties(list.names, list.pilots);
    // Counts the bars really drawn: 7 pilots give 上位7名, 50 give 上位20名.
    const std::string heading = "賞金 上位" + std::to_string(bars.size()) + "名";
    page += "<div class=\"chart-block\">\n<h2>" + HtmlText(heading) + "</h2>\n";
    page += SvgBarChart(heading, bars) + "</div>\n";
  }
  page += HtmlListTable(list.names, list.pilots);
  // The end of the page brings the sort script, which looks for the table as soon as it runs and
  // so has to come after it.
  page += HtmlPageEnd();
  return page;
}

}  // namespace torvik
