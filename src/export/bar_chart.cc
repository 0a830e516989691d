// The SVG bar chart.
#include "export/bar_chart.h"

#include <algorithm>
#include <cstdio>

#include "export/escape.h"

namespace torvik {

namespace {

constexpr int kWidth = 480;
constexpr int kLabelRight = 122;  // the labels end here; 8 full-width characters fit
constexpr int kBarLeft = 128;
constexpr int kBarRoom = 300;     // the longest bar; its value follows it
constexpr int kRowHeight = 22;
constexpr int kBarHeight = 16;
constexpr int kTop = 4;

std::string Fixed(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", x);
  return text;
}

}  // namespace

std::string SvgBarChart(std::string_view title_utf8, const std::vector<ChartBar>& bars) {
  long long largest = 0;
  for (const ChartBar& bar : bars) largest = std::max(largest, bar.value);
  const int height = kTop * 2 + kRowHeight * static_cast<int>(bars.size());
  std::string svg = "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                    std::to_string(kWidth) + " " + std::to_string(height) + "\" width=\"" +
                    std::to_string(kWidth) + "\" height=\"" + std::to_string(height) +
                    "\" role=\"img\" aria-label=\"" + HtmlText(title_utf8) + "\">\n";
  svg += "<title>" + HtmlText(title_utf8) + "</title>\n";
  for (size_t i = 0; i < bars.size(); ++i) {
    const ChartBar& bar = bars[i];
    const int top = kTop + kRowHeight * static_cast<int>(i);
    const double length =
        largest > 0 && bar.value > 0 ? kBarRoom * static_cast<double>(bar.value) / largest : 0;
    const std::string middle = std::to_string(top + kBarHeight / 2 + 4);
    svg += "<text class=\"label\" x=\"" + std::to_string(kLabelRight) + "\" y=\"" + middle +
           "\" text-anchor=\"end\">" + HtmlText(bar.label) + "</text>";
    svg += "<rect class=\"bar\" x=\"" + std::to_string(kBarLeft) + "\" y=\"" +
           std::to_string(top) + "\" width=\"" + Fixed(length) + "\" height=\"" +
           std::to_string(kBarHeight) + "\"></rect>";
    svg += "<text class=\"value\" x=\"" + Fixed(kBarLeft + length + 5) + "\" y=\"" + middle +
           "\">" + std::to_string(bar.value) + "</text>\n";
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace torvik
