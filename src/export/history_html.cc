// SPDX-License-Identifier: MIT
// The pilot history's web page.
#include "export/history_html.h"

#include <string>
#include <string_view>
#include <vector>

#include "export/escape.h"
#include "export/html_export.h"
#include "export/html_page.h"
#include "export/line_chart.h"

namespace torvik {

namespace {

// Writes the page from top to bottom: heading, range of logs, two charts, then the standings after
// the last log. Charted picks the entries once, and Legend and Lines both follow that order, so
// position n means the same pilot in the legend and in both charts. The names are looked up by
// number in the history's names.
constexpr std::string_view kTitle = "パイロットの推移";

// The living entries after the last log as the list shows them, in their ranks' order.
std::string Standings(const PilotHistory& history) {
  const int last = history.LogCount();
  std::vector<ExportedPilot> pilots;
  for (int k : history.StandingOrder(last)) {
    const ExportedPilot p = history.Point(last, k);
    // A dead entry has rank 0 and gets no row.
    if (p.rank > 0) pilots.push_back(p);
  }
  return HtmlListTable(history.Names(), pilots);
}

// The entries ranked highest after the last log, highest first.
std::vector<int> Charted(const PilotHistory& history) {
  std::vector<int> charted;
  for (int k : history.StandingOrder(history.LogCount())) {
    // Checked before adding, so the list stops at the limit; with fewer living entries it is
    // simply shorter.
    if (static_cast<int>(charted.size()) == kHistoryChartedPilots) break;
    if (history.Point(history.LogCount(), k).rank > 0) charted.push_back(k);
  }
  return charted;
}

// Makes one line per charted entry, carrying bounty and rank together in each point, so the same
// lines serve both charts.
std::vector<ChartLine> Lines(const PilotHistory& history, const std::vector<int>& charted) {
  std::vector<ChartLine> lines;
  for (int k : charted) {
    ChartLine line;
    line.name = history.Names()[history.Point(history.LogCount(), k).pilot];
    // Logs count from 1 and the labels' indexes from 0. With five logs, an entry first present
    // after log 3 gets first = 2 and three points, for the indexes 2, 3 and 4.
    line.first = history.FirstLog(k) - 1;
    // Going forward through the logs of one entry is the order in which Point reads quickest.
    for (int i = history.FirstLog(k); i <= history.LogCount(); ++i) {
      const ExportedPilot p = history.Point(i, k);
      line.points.push_back({p.bounty, p.rank});
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// The names in the lines' colours and dashes, with each pilot's rank and bounty at the end.
std::string Legend(const PilotHistory& history, const std::vector<int>& charted) {
  std::string html = "<ol class=\"legend\">\n";
  for (std::size_t n = 0; n < charted.size(); ++n) {
    const ExportedPilot p = history.Point(history.LogCount(), charted[n]);
    // The class s0, s1 and so on selects the colour in the page's style sheet, by the position in
    // the list and not by the rank, which is printed separately.
    html += "<li><span class=\"key s" + std::to_string(n % kChartSeries) +
            (DashedLine(static_cast<int>(n)) ? " dashed" : "") + "\"></span> " +
            std::to_string(p.rank) + ". " + HtmlText(history.Names()[p.pilot]) + " (" +
            std::to_string(p.bounty) + ")</li>\n";
  }
  html += "</ol>\n";
  return html;
}

// A chart with its heading and legend, kept together in print.
void WriteChartBlock(std::string_view id, const std::string& title, const std::string& legend,
                     const std::vector<std::string>& labels, const std::vector<ChartLine>& lines,
                     ChartValue value, const TextSink& sink) {
  // Opens the block that WriteLineChart's output goes into; the closing tag after it must follow
  // on the same sink.
  sink("<div class=\"chart-block\">\n<h2>" + HtmlText(title) + "</h2>\n" + legend);
  WriteLineChart(id, title, labels, lines, value, sink);
  sink("</div>\n");
}

}  // namespace

void WriteHistoryHtml(const PilotHistory& history, const TextSink& sink) {
  sink(HtmlPageStart(kTitle));
  std::string html = "<h1>" + HtmlText(kTitle) + "</h1>\n";
  const int last = history.LogCount();
  // Without a log there is no label for the date line and no last log to ask for ranks, so the
  // page ends after its heading, still complete.
  if (last == 0) {
    sink(html + HtmlPageEnd());
    return;
  }
  std::vector<std::string> labels;
  for (int i = 1; i <= last; ++i) labels.push_back(history.Label(i));
  // A single log shows its label alone; from two on, the first and the last are joined by a dash.
  html += "<p class=\"date\">" + HtmlText(labels.front()) +
          (last > 1 ? " – " + HtmlText(labels.back()) : std::string()) + "（" +
          std::to_string(last) + " ログ）</p>\n";
  sink(html);
  const std::vector<int> charted = Charted(history);
  // When every entry is dead after the last log, the charts are left out and the standings table
  // follows with no rows.
  if (!charted.empty()) {
    const std::string count = "上位" + std::to_string(charted.size()) + "名";
    const std::string legend = Legend(history, charted);
    const std::vector<ChartLine> lines = Lines(history, charted);
    WriteChartBlock("bounty-chart", "賞金の推移 " + count, legend, labels, lines,
                    ChartValue::kBounty, sink);
    WriteChartBlock("rank-chart", "順位の推移 " + count, legend, labels, lines, ChartValue::kRank,
                    sink);
  }
  // The charts have used the labels by reference up to here, and the last one now names the log of
  // the standings.
  sink("<h2>" + HtmlText(labels.back()) + " の順位</h2>\n" + Standings(history));
  sink(HtmlPageEnd());
}

}  // namespace torvik
