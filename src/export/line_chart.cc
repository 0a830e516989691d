// The line chart of the history's page.
#include "export/line_chart.h"

#include <algorithm>
#include <cstdio>

#include "export/escape.h"

namespace torvik {

namespace {

constexpr double kWidth = 520;
constexpr double kHeight = 290;
constexpr double kLeft = 44;
constexpr double kRight = 34;
constexpr double kTop = 14;
constexpr double kBottom = 30;
constexpr int kMostLogLabels = 5;
constexpr int kMostMarkedLogs = 40;
constexpr int kValueTicks = 5;

constexpr std::string_view kColours[] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd",
                                         "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22", "#17becf"};

std::string Number(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", x);
  return text;
}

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

struct Scale {
  long long low = 0;
  long long high = 1;
  bool downwards = false;  // ranks: low at the top

  double Y(long long value) const {
    const double share = static_cast<double>(value - low) / static_cast<double>(high - low);
    const double plot = kHeight - kTop - kBottom;
    return downwards ? kTop + share * plot : kHeight - kBottom - share * plot;
  }
};

double X(int log, int logs) {
  const double plot = kWidth - kLeft - kRight;
  return logs <= 1 ? kLeft + plot / 2 : kLeft + plot * log / (logs - 1);
}

Scale ScaleOf(const std::vector<ChartLine>& lines, bool ranks) {
  long long low = ranks ? 1 : 0;
  long long high = 1;
  for (const ChartLine& line : lines) {
    for (long long v : line.values) {
      low = std::min(low, v);
      high = std::max(high, v);
    }
  }
  const long long step = NiceStep(std::max(high - low, 1LL), kValueTicks);
  Scale scale;
  scale.downwards = ranks;
  scale.low = ranks ? low : (low >= 0 ? 0 : -((-low + step - 1) / step) * step);
  scale.high = ranks ? std::max(high, low + 1) : ((high + step - 1) / step) * step;
  if (scale.high == scale.low) scale.high = scale.low + step;
  return scale;
}

void AddValueAxis(std::string& svg, const Scale& scale) {
  const long long step = NiceStep(scale.high - scale.low, kValueTicks);
  std::vector<long long> ticks;
  if (scale.downwards) ticks.push_back(1);
  for (long long v = (scale.low / step) * step; v <= scale.high; v += step) {
    if (v >= scale.low && (ticks.empty() || v != ticks.back())) ticks.push_back(v);
  }
  for (long long v : ticks) {
    const std::string y = Number(scale.Y(v));
    svg += "<line x1=\"" + Number(kLeft) + "\" y1=\"" + y + "\" x2=\"" + Number(kWidth - kRight) +
           "\" y2=\"" + y + "\" stroke=\"#ddd\"/>\n";
    svg += "<text class=\"value\" x=\"" + Number(kLeft - 6) + "\" y=\"" + y +
           "\" text-anchor=\"end\" dominant-baseline=\"middle\">" + std::to_string(v) + "</text>\n";
  }
}

void AddLogAxis(std::string& svg, const std::vector<std::string>& logs) {
  const int n = static_cast<int>(logs.size());
  const std::string base = Number(kHeight - kBottom);
  svg += "<line x1=\"" + Number(kLeft) + "\" y1=\"" + base + "\" x2=\"" + Number(kWidth - kRight) +
         "\" y2=\"" + base + "\" stroke=\"#666\"/>\n";
  svg += "<line x1=\"" + Number(kLeft) + "\" y1=\"" + Number(kTop) + "\" x2=\"" + Number(kLeft) +
         "\" y2=\"" + base + "\" stroke=\"#666\"/>\n";
  const int shown = std::min(n, kMostLogLabels);
  for (int t = 0; t < shown; ++t) {
    const int log = shown <= 1 ? (n - 1) / 2 : t * (n - 1) / (shown - 1);
    const std::string anchor = n <= 1 || (t > 0 && t < shown - 1) ? "middle"
                               : t == 0                           ? "start"
                                                                  : "end";
    svg += "<text class=\"label\" x=\"" + Number(X(log, n)) + "\" y=\"" +
           Number(kHeight - kBottom + 18) + "\" text-anchor=\"" + anchor + "\">" +
           HtmlText(logs[static_cast<std::size_t>(log)]) + "</text>\n";
  }
}

void AddLine(std::string& svg, const ChartLine& line, int n, int logs, const Scale& scale) {
  std::string points;
  for (std::size_t j = 0; j < line.values.size(); ++j) {
    if (j > 0) points += ' ';
    points +=
        Number(X(line.first + static_cast<int>(j), logs)) + "," + Number(scale.Y(line.values[j]));
  }
  const std::string colour(LineColour(n));
  svg += "<polyline class=\"line\" fill=\"none\" stroke=\"" + colour +
         "\" stroke-width=\"2\" stroke-linejoin=\"round\"";
  if (!LineDashes(n).empty()) svg += " stroke-dasharray=\"" + std::string(LineDashes(n)) + "\"";
  svg += " points=\"" + points + "\"><title>" + HtmlText(line.name) + "</title></polyline>\n";
  if (logs > kMostMarkedLogs) return;
  for (std::size_t j = 0; j < line.values.size(); ++j) {
    svg += "<circle cx=\"" + Number(X(line.first + static_cast<int>(j), logs)) + "\" cy=\"" +
           Number(scale.Y(line.values[j])) + "\" r=\"3\" fill=\"" + colour + "\"/>\n";
  }
}

}  // namespace

std::string_view LineColour(int n) { return kColours[n % std::size(kColours)]; }

std::string_view LineDashes(int n) { return n % 10 < 5 ? "" : "6 3"; }

std::string SvgLineChart(std::string_view title_utf8, const std::vector<std::string>& logs_utf8,
                         const std::vector<ChartLine>& lines, bool ranks) {
  const Scale scale = ScaleOf(lines, ranks);
  std::string svg = "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                    Number(kWidth) + " " + Number(kHeight) +
                    "\" role=\"img\" style=\"max-width: 50em\">\n";
  svg += "<title>" + HtmlText(title_utf8) + "</title>\n";
  AddValueAxis(svg, scale);
  AddLogAxis(svg, logs_utf8);
  const int logs = static_cast<int>(logs_utf8.size());
  for (std::size_t n = 0; n < lines.size(); ++n) {
    AddLine(svg, lines[n], static_cast<int>(n), logs, scale);
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace torvik
