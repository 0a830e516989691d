// SPDX-License-Identifier: MIT
// The SVG bar chart: the labels and the values stand in the padding either side of the bars, which
// are shares of the chart's width, so nothing in it is scaled.
#include "export/bar_chart.h"

#include <algorithm>
#include <cmath>

#include "export/chart_text.h"
#include "export/escape.h"

namespace torvik {

namespace {

// Draws the chart in two passes over the bars. The first finds the largest value and the widest
// label and value text; the second writes each row from them. Horizontal bar sizes are percentages
// while rows, gaps and paddings are pixels, so the bars can stretch with the page without moving
// the rows.
constexpr double kLabelMost = 8 * kChartFontPixels;  // eight full-width characters
constexpr double kGap = 6;
constexpr int kRowHeight = 22;
constexpr int kBarHeight = 16;
constexpr int kTop = 4;

}  // namespace

std::string SvgBarChart(std::string_view title_utf8, const std::vector<ChartBar>& bars) {
  // Starts from 0, so a chart of only negative values leaves it at 0 and every bar empty.
  long long largest = 0;
  double labels = 0;
  double values = 0;
  for (const ChartBar& bar : bars) {
    largest = std::max(largest, bar.value);
    // Measures the label as cut, the same text the second pass draws, so the padding matches it.
    labels = std::max(labels, DrawnWidth(FittedText(bar.label, kLabelMost)));
    values = std::max(values, DrawnWidth(std::to_string(bar.value)));
  }
  const int height = kTop * 2 + kRowHeight * static_cast<int>(bars.size());
  std::string svg = "<svg class=\"chart bars\" xmlns=\"http://www.w3.org/2000/svg\" height=\"" +
                    std::to_string(height) + "\" role=\"img\" aria-label=\"" +
                    HtmlText(title_utf8) +
                    "\" style=\"padding-left: " + Fixed(std::ceil(labels + kGap)) +
                    "px; padding-right: " + Fixed(std::ceil(values + kGap + 2)) + "px;\">\n";
  svg += "<title>" + HtmlText(title_utf8) + "</title>\n";
  for (size_t i = 0; i < bars.size(); ++i) {
    const ChartBar& bar = bars[i];
    const int top = kTop + kRowHeight * static_cast<int>(i);
    // A value of 30 beside a largest of 40 gives 0.75, written as 75.0%; zero and negative values
    // never reach the division.
    const double share =
        largest > 0 && bar.value > 0 ? static_cast<double>(bar.value) / largest : 0;
    const std::string middle = std::to_string(top + kBarHeight / 2);
    const std::string end = Fixed(share * 100) + "%";
    svg += "<text class=\"label\" x=\"" + Fixed(-kGap) + "\" y=\"" + middle +
           "\" text-anchor=\"end\" dominant-baseline=\"middle\">" +
           HtmlText(FittedText(bar.label, kLabelMost)) + "</text>";
    svg += "<rect class=\"bar\" x=\"0\" y=\"" + std::to_string(top) + "\" width=\"" + end +
           "\" height=\"" + std::to_string(kBarHeight) + "\"><title>" + HtmlText(bar.title) +
           "</title></rect>";
    // The longest bar ends at 100%, so its value text lies in the right padding.
    svg += "<text class=\"value\" x=\"" + end + "\" dx=\"" + Fixed(kGap) + "\" y=\"" + middle +
           "\" dominant-baseline=\"middle\">" + std::to_string(bar.value) + "</text>\n";
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace torvik
