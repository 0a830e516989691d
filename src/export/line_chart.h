// SPDX-License-Identifier: MIT
// An inline SVG chart of lines over the logs, one line per pilot, for the history's page.
#ifndef TORVIK_EXPORT_LINE_CHART_H_
#define TORVIK_EXPORT_LINE_CHART_H_

#include <string>
#include <string_view>
#include <vector>

#include "export/text_sink.h"

namespace torvik {

// A pilot's state after one log.
struct ChartPoint {
  long long bounty = 0;
  int rank = 0;  // 0: no rank
};

struct ChartLine {
  std::string name;                // UTF-8, the pilot's name
  int first = 0;                   // the index (from 0) of the log of points[0]
  std::vector<ChartPoint> points;  // one per log from `first` on
};

// What a chart draws of the points.
enum class ChartValue { kBounty, kRank };

// The most pilots a chart tells apart, each by a colour of its own (class "s0" to "s9" in the
// page's style sheet); the last five are drawn dashed, so the lines stay apart in grey too.
inline constexpr int kChartSeries = 10;

// Whether line n (0-based) is drawn dashed.
bool DashedLine(int n);

// Writes to the sink a chart that needs no script to read: a block of class "plot" holding an
// <svg class="chart" id="..."> that is drawn unscaled (its texts at their own size on every
// screen) across the block's width. The values along the left on round ticks: the bounties over
// their span with a margin, the ranks from 1 at the top down. The logs along the bottom, as many
// labels as fit the block's width (a container query for each further set, none ever over
// another), each cut to 110 pixels at most. One line per pilot in its colour, a point per log
// with an SVG <title> (pilot, log, bounty, rank) shown on hovering or a long press, drawn where
// the logs are few (40 at most) and still there to point at where they are many. The rank chart
// names each line at its end where the lines leave room. Texts are escaped.
void WriteLineChart(std::string_view id, std::string_view title_utf8,
                    const std::vector<std::string>& logs_utf8, const std::vector<ChartLine>& lines,
                    ChartValue value, const TextSink& sink);

}  // namespace torvik

#endif  // TORVIK_EXPORT_LINE_CHART_H_
