// SPDX-License-Identifier: MIT
// An inline SVG chart of horizontal bars, one labelled bar per value, for the exported pages.
#ifndef TORVIK_EXPORT_BAR_CHART_H_
#define TORVIK_EXPORT_BAR_CHART_H_

#include <string>
#include <string_view>
#include <vector>

namespace torvik {

struct ChartBar {
  std::string label;  // UTF-8, shown left of the bar
  long long value = 0;
  std::string title;  // UTF-8, what hovering the bar shows
};

// An <svg class="chart"> element (no script, no external resource) drawn unscaled across the
// width of its block, so its texts keep their size on every screen: the title for screen
// readers and one <rect class="bar"> per bar, top to bottom in the given order, with its title:
// its length a share of the width in proportion to the largest value (a value of 0 or below
// gives a bar of no length), the label (class "label", cut to 8 full-width characters) to its
// left and the value (class "value") to its right. Texts are escaped.
std::string SvgBarChart(std::string_view title_utf8, const std::vector<ChartBar>& bars);

}  // namespace torvik

#endif  // TORVIK_EXPORT_BAR_CHART_H_
