// An inline SVG chart of lines over the logs, one line per pilot, for the history's page.
#ifndef TORVIK_EXPORT_LINE_CHART_H_
#define TORVIK_EXPORT_LINE_CHART_H_

#include <string>
#include <string_view>
#include <vector>

namespace torvik {

struct ChartLine {
  std::string name;               // UTF-8, the line's title
  int first = 0;                  // the index of the log of values[0]
  std::vector<long long> values;  // one per log from `first` on
};

// The colour of line n (0-based) in the chart and its legend: ten colours apart from each other.
std::string_view LineColour(int n);
// The dash pattern of line n: solid for the first five, dashed for the next five, so the lines
// stay apart also in grey.
std::string_view LineDashes(int n);

// An <svg class="chart"> element (no script, no external resource) with the title for screen
// readers, the axes (the logs' labels, a few of them evenly spaced, along the bottom; the values
// with their grid lines at the left) and one <polyline class="line"> per line, drawn in its
// colour, with points marked where the logs are few. With `ranks`, the values are ranks: 1 at the
// top, growing downwards; else the values grow upwards and the axis takes in 0. Texts are escaped.
std::string SvgLineChart(std::string_view title_utf8, const std::vector<std::string>& logs_utf8,
                         const std::vector<ChartLine>& lines, bool ranks);

}  // namespace torvik

#endif  // TORVIK_EXPORT_LINE_CHART_H_
