// SPDX-License-Identifier: MIT
// The line charts of the history's page. The chart is drawn in CSS pixels across the width of its
// block: the vertical places are fixed, the horizontal ones are shares of the plot's width (x in
// per cent), and the lines themselves are a stretched inner SVG whose strokes keep their width.
// So no text is ever scaled down, and the labels of the logs that fit a width are chosen by
// container queries worked out here from the labels' drawn widths.
#include "export/line_chart.h"

#include <algorithm>
#include <cmath>

#include "export/chart_text.h"
#include "export/escape.h"

namespace torvik {

namespace {

constexpr double kTop = 12;          // above the plot: half a value label
constexpr double kPlotHeight = 220;  // the plot itself
constexpr double kBottom = 30;       // the logs' labels below it
constexpr double kLogLabelMost = 110;
constexpr double kLabelGap = 10;  // the least room between two labels of the logs
constexpr double kEndNameMost = 100;
constexpr double kEndNameRows = 15;   // the least distance of two names at the lines' ends
constexpr double kValueGap = 6;       // between the value labels and the plot
constexpr double kRightRoom = 8;      // right of the plot, for the last point
constexpr double kLinesWidth = 1000;  // the inner SVG's own width, stretched to the plot
constexpr double kWidestPlot = 3840;  // a set of labels that needs more is never shown
constexpr int kMostMarkedLogs = 40;
constexpr int kValueTicks = 7;

// A step of 1, 2 or 5 times a power of ten that cuts the span into at most `ticks` parts.
long long NiceStep(long long span, int ticks) {
  long long step = 1;
  for (;;) {
    for (long long factor : {1, 2, 5}) {
      if (span <= step * factor * ticks) return step * factor;
    }
    step *= 10;
  }
}

long long FloorTo(long long value, long long step) {
  return (value >= 0 ? value / step : -((-value + step - 1) / step)) * step;
}
long long CeilTo(long long value, long long step) { return -FloorTo(-value, step); }

// The value axis: from `low` at the bottom to `high` at the top (ranks: 1 at the top), and its
// ticks.
struct Axis {
  long long low = 0;
  long long high = 1;
  bool downwards = false;
  std::vector<long long> ticks;

  double Y(long long value) const {
    const double share = static_cast<double>(value - low) / static_cast<double>(high - low);
    return downwards ? kTop + share * kPlotHeight : kTop + (1 - share) * kPlotHeight;
  }
};

// The bounties' span with a twentieth of it as a margin either side (no lower than 0 for a span
// that is not below it), widened to round ticks.
Axis BountyAxis(long long lowest, long long highest) {
  const long long span = highest - lowest;
  const long long margin =
      span > 0 ? std::max(span / 20, 1LL) : std::max(std::llabs(highest) / 10, 5LL);
  long long low = lowest - margin;
  if (lowest >= 0 && low < 0) low = 0;
  const long long high = highest + margin;
  Axis axis;
  const long long step = NiceStep(high - low, kValueTicks);
  axis.low = FloorTo(low, step);
  axis.high = CeilTo(high, step);
  for (long long v = axis.low; v <= axis.high; v += step) axis.ticks.push_back(v);
  return axis;
}

// Rank 1 at the top down to the lowest rank shown, ticks at 1 and at round ranks.
Axis RankAxis(long long lowest_rank) {
  Axis axis;
  axis.downwards = true;
  axis.low = 1;
  axis.high = std::max(lowest_rank, 2LL);
  const long long step = NiceStep(axis.high - 1, kValueTicks);
  axis.ticks.push_back(1);
  for (long long v = step; v <= axis.high; v += step) {
    if (v > 1) axis.ticks.push_back(v);
  }
  return axis;
}

long long Plotted(const ChartPoint& point, ChartValue value) {
  return value == ChartValue::kRank ? point.rank : point.bounty;
}

Axis AxisOf(const std::vector<ChartLine>& lines, ChartValue value) {
  long long lowest = 0;
  long long highest = 0;
  bool any = false;
  for (const ChartLine& line : lines) {
    for (const ChartPoint& point : line.points) {
      if (value == ChartValue::kRank && point.rank == 0) continue;
      const long long v = Plotted(point, value);
      lowest = any ? std::min(lowest, v) : v;
      highest = any ? std::max(highest, v) : v;
      any = true;
    }
  }
  return value == ChartValue::kRank ? RankAxis(any ? highest : 1) : BountyAxis(lowest, highest);
}

// The share of the plot's width at log i of n.
double Share(int i, int n) { return n <= 1 ? 0.5 : static_cast<double>(i) / (n - 1); }

std::string Percent(double share) { return Fixed(share * 100) + "%"; }

// A label of the logs: its text, its place and how it hangs from it.
struct LogLabel {
  int log = 0;
  std::string text;
  double width = 0;
  std::string_view anchor;  // "start", "middle" or "end"
  int level = 0;            // shown from this set on
};

double LeftOf(const LogLabel& label) {
  return label.anchor == "start" ? 0 : label.anchor == "middle" ? label.width / 2 : label.width;
}
double RightOf(const LogLabel& label) { return label.width - LeftOf(label); }

// The labels of the logs in sets, each set shown on a wider plot than the one before: set 0 the
// last log alone, set 1 the first and the last, set k+1 the logs at 2^k even parts of the span,
// until every log has its label.
std::vector<LogLabel> AxisLabels(const std::vector<std::string>& logs) {
  const int n = static_cast<int>(logs.size());
  std::vector<int> level(static_cast<std::size_t>(n), -1);
  if (n > 0) level.back() = 0;
  if (n > 1 && level.front() < 0) level.front() = 1;
  for (long long parts = 2, k = 2; parts / 2 < n - 1; parts *= 2, ++k) {
    for (long long j = 0; j <= parts; ++j) {
      const auto i = static_cast<std::size_t>(
          std::llround(static_cast<double>(j) * (n - 1) / static_cast<double>(parts)));
      if (level[i] < 0) level[i] = static_cast<int>(k);
    }
  }
  std::vector<LogLabel> labels;
  for (int i = 0; i < n; ++i) {
    LogLabel label;
    label.log = i;
    label.text = FittedText(logs[static_cast<std::size_t>(i)], kLogLabelMost);
    label.width = DrawnWidth(label.text);
    label.anchor = n == 1 ? "middle" : i == 0 ? "start" : i == n - 1 ? "end" : "middle";
    label.level = level[static_cast<std::size_t>(i)];
    labels.push_back(std::move(label));
  }
  return labels;
}

// The least plot width at which the labels of each set keep apart, by set.
std::vector<double> LevelWidths(const std::vector<LogLabel>& labels, int n) {
  int levels = 0;
  for (const LogLabel& label : labels) levels = std::max(levels, label.level + 1);
  std::vector<double> widths(static_cast<std::size_t>(levels), 0);
  for (int m = 0; m < levels; ++m) {
    double& need = widths[static_cast<std::size_t>(m)];
    const LogLabel* before = nullptr;
    for (const LogLabel& label : labels) {
      if (label.level > m) continue;
      need = std::max(need, label.width);
      if (before != nullptr) {
        const double apart = Share(label.log, n) - Share(before->log, n);
        need = std::max(need, (RightOf(*before) + LeftOf(label) + kLabelGap) / apart);
      }
      before = &label;
    }
    if (m > 0) need = std::max(need, widths[static_cast<std::size_t>(m - 1)]);
  }
  return widths;
}

// The style of the chart's labels of the logs: each set shown from the block width it needs.
std::string LabelStyle(std::string_view id, const std::vector<double>& widths, double margins) {
  const std::string chart = "#" + std::string(id);
  std::string style = "<style>\n" + chart + " text.log { display: none; }\n" + chart +
                      " text.log.l0 { display: inline; }\n";
  for (std::size_t m = 1; m < widths.size() && widths[m] <= kWidestPlot; ++m) {
    style += "@container (min-width: " +
             std::to_string(static_cast<long long>(std::ceil(widths[m] + margins))) + "px) { " +
             chart + " text.log.l" + std::to_string(m) + " { display: inline; } }\n";
  }
  style += "</style>\n";
  return style;
}

// A point's title: the pilot, the log, the bounty and the rank.
std::string PointTitle(const std::string& name, const std::string& log, const ChartPoint& point) {
  return HtmlText(name) + " " + HtmlText(log) + " 賞金 " + std::to_string(point.bounty) + " " +
         (point.rank > 0 ? std::to_string(point.rank) + "位" : std::string("順位なし"));
}

// The names at the lines' ends, top down, each where it keeps clear of the one above: the line's
// number and the name's place, by line.
struct EndName {
  std::size_t line = 0;
  double y = 0;
  std::string text;
};

std::vector<EndName> EndNames(const std::vector<ChartLine>& lines, const Axis& axis) {
  std::vector<EndName> ends;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    if (lines[n].points.empty() || lines[n].points.back().rank == 0) continue;
    ends.push_back(
        {n, axis.Y(lines[n].points.back().rank), FittedText(lines[n].name, kEndNameMost)});
  }
  std::stable_sort(ends.begin(), ends.end(),
                   [](const EndName& a, const EndName& b) { return a.y < b.y; });
  std::vector<EndName> placed;
  for (EndName& end : ends) {
    if (placed.empty() || end.y - placed.back().y >= kEndNameRows) placed.push_back(std::move(end));
  }
  return placed;
}

std::string Line(double x1, double y1, const std::string& x2, double y2, std::string_view kind) {
  return "<line class=\"" + std::string(kind) + "\" x1=\"" + Fixed(x1) + "\" y1=\"" + Fixed(y1) +
         "\" x2=\"" + x2 + "\" y2=\"" + Fixed(y2) + "\"/>\n";
}

void AddValueAxis(std::string& svg, const Axis& axis) {
  for (long long v : axis.ticks) {
    const double y = axis.Y(v);
    svg += Line(0, y, "100%", y, "grid");
    svg += "<text class=\"value\" x=\"" + Fixed(-kValueGap) + "\" y=\"" + Fixed(y) +
           "\" text-anchor=\"end\" dominant-baseline=\"middle\">" + std::to_string(v) + "</text>\n";
  }
  svg += Line(0, kTop, "0", kTop + kPlotHeight, "axis");
  svg += Line(0, kTop + kPlotHeight, "100%", kTop + kPlotHeight, "axis");
}

void AddLogLabels(std::string& svg, const std::vector<LogLabel>& labels,
                  const std::vector<double>& widths, int n) {
  for (const LogLabel& label : labels) {
    if (label.level < 0 || widths[static_cast<std::size_t>(label.level)] > kWidestPlot) continue;
    svg += "<text class=\"label log l" + std::to_string(label.level) + "\" x=\"" +
           Percent(Share(label.log, n)) + "\" y=\"" + Fixed(kTop + kPlotHeight + 20) +
           "\" text-anchor=\"" + std::string(label.anchor) + "\">" + HtmlText(label.text) +
           "</text>\n";
  }
}

// The line in the stretched inner SVG, then its points over it.
std::string LineOf(const ChartLine& line, std::size_t n, const std::vector<std::string>& logs,
                   const Axis& axis, ChartValue value) {
  const int count = static_cast<int>(logs.size());
  const std::string series = "s" + std::to_string(n % kChartSeries);
  std::string points;
  for (std::size_t j = 0; j < line.points.size(); ++j) {
    if (value == ChartValue::kRank && line.points[j].rank == 0) continue;
    const int log = line.first + static_cast<int>(j);
    if (!points.empty()) points += ' ';
    points += Fixed(kLinesWidth * Share(log, count)) + "," +
              Fixed(axis.Y(Plotted(line.points[j], value)) - kTop);
  }
  std::string svg = "<svg class=\"lines\" x=\"0\" y=\"" + Fixed(kTop) +
                    "\" width=\"100%\" height=\"" + Fixed(kPlotHeight) + "\" viewBox=\"0 0 " +
                    Fixed(kLinesWidth) + " " + Fixed(kPlotHeight) +
                    "\" preserveAspectRatio=\"none\"><polyline class=\"line " + series +
                    (DashedLine(static_cast<int>(n)) ? " dashed" : "") + "\" points=\"" + points +
                    "\" vector-effect=\"non-scaling-stroke\"><title>" + HtmlText(line.name) +
                    "</title></polyline></svg>\n";
  const std::string kind = count > kMostMarkedLogs ? "point faint " : "point ";
  for (std::size_t j = 0; j < line.points.size(); ++j) {
    const ChartPoint& point = line.points[j];
    if (value == ChartValue::kRank && point.rank == 0) continue;
    const int log = line.first + static_cast<int>(j);
    svg += "<circle class=\"" + kind + series + "\" cx=\"" + Percent(Share(log, count)) +
           "\" cy=\"" + Fixed(axis.Y(Plotted(point, value))) + "\" r=\"3\"><title>" +
           PointTitle(line.name, logs[static_cast<std::size_t>(log)], point) +
           "</title></circle>\n";
  }
  return svg;
}

// The widest of the value labels.
double ValueRoom(const Axis& axis) {
  double widest = 0;
  for (long long v : axis.ticks) widest = std::max(widest, DrawnWidth(std::to_string(v)));
  return std::ceil(widest + kValueGap + 2);
}

}  // namespace

bool DashedLine(int n) { return n % kChartSeries >= kChartSeries / 2; }

void WriteLineChart(std::string_view id, std::string_view title_utf8,
                    const std::vector<std::string>& logs_utf8, const std::vector<ChartLine>& lines,
                    ChartValue value, const TextSink& sink) {
  const Axis axis = AxisOf(lines, value);
  const std::vector<EndName> ends =
      value == ChartValue::kRank ? EndNames(lines, axis) : std::vector<EndName>{};
  double right = kRightRoom;
  for (const EndName& end : ends) right = std::max(right, std::ceil(DrawnWidth(end.text) + 14));
  const double left = ValueRoom(axis);
  const int n = static_cast<int>(logs_utf8.size());
  const std::vector<LogLabel> labels = AxisLabels(logs_utf8);

  std::string svg = "<div class=\"plot\">\n<svg class=\"chart\" id=\"" + HtmlText(id) +
                    "\" xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" aria-label=\"" +
                    HtmlText(title_utf8) + "\" height=\"" + Fixed(kTop + kPlotHeight + kBottom) +
                    "\" style=\"padding-left: " + Fixed(left) +
                    "px; padding-right: " + Fixed(right) + "px;\">\n<title>" +
                    HtmlText(title_utf8) + "</title>\n";
  const std::vector<double> widths = LevelWidths(labels, n);
  svg += LabelStyle(id, widths, left + right);
  AddValueAxis(svg, axis);
  AddLogLabels(svg, labels, widths, n);
  sink(svg);
  for (std::size_t k = 0; k < lines.size(); ++k) sink(LineOf(lines[k], k, logs_utf8, axis, value));
  svg.clear();
  for (const EndName& end : ends) {
    svg += "<text class=\"end\" x=\"100%\" dx=\"8\" y=\"" + Fixed(end.y) +
           "\" dominant-baseline=\"middle\">" + HtmlText(end.text) + "</text>\n";
  }
  sink(svg + "</svg>\n</div>\n");
}

}  // namespace torvik
