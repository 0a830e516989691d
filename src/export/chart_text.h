// SPDX-License-Identifier: MIT
// The texts of the SVG charts: numbers for coordinates, and how wide a text is drawn, so that a
// chart can leave room for its labels and keep them apart without a script to measure them.
#ifndef TORVIK_EXPORT_CHART_TEXT_H_
#define TORVIK_EXPORT_CHART_TEXT_H_

#include <string>
#include <string_view>

namespace torvik {

// The size of every text of the charts, in CSS pixels; the charts are drawn unscaled, so no
// text is smaller on any screen.
inline constexpr double kChartFontPixels = 12;

// A coordinate with one decimal ("12.5").
std::string Fixed(double x);

// The width of the UTF-8 text drawn at kChartFontPixels, a little above what the page's fonts
// give: a capital, m or w 0.85 of the size, another half-width character (ASCII, half-width
// katakana) 0.62, any other one the whole size.
double DrawnWidth(std::string_view utf8);

// The text as it is when DrawnWidth allows `most` pixels, else cut at a character so that it
// fits with "…" after it.
std::string FittedText(std::string_view utf8, double most);

}  // namespace torvik

#endif  // TORVIK_EXPORT_CHART_TEXT_H_
