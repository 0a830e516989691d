// SPDX-License-Identifier: MIT
// Numbers and widths of chart text.
#include "export/chart_text.h"

#include <algorithm>
#include <cstdio>

namespace torvik {

namespace {

constexpr double kHalfWidth = 0.62;
constexpr double kWideLetter = 0.85;  // capitals, m and w: wider than most half-width letters
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // …

// The length in bytes of the UTF-8 character that begins with this byte (1 for a stray byte).
std::size_t CharacterLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// The width of the character at the start of the text.
double CharacterWidth(std::string_view character) {
  const auto lead = static_cast<unsigned char>(character[0]);
  if (lead < 0x80) {
    const bool wide = (lead >= 'A' && lead <= 'Z') || lead == 'm' || lead == 'w';
    return (wide ? kWideLetter : kHalfWidth) * kChartFontPixels;
  }
  // Half-width katakana, U+FF61 to U+FF9F: EF BD A1 to EF BE 9F.
  const auto second = character.size() == 3 ? static_cast<unsigned char>(character[1]) : 0;
  const auto third = character.size() == 3 ? static_cast<unsigned char>(character[2]) : 0;
  const bool half_kana = lead == 0xEF && ((second == 0xBD && third >= 0xA1) || second == 0xBE);
  return (half_kana ? kHalfWidth : 1.0) * kChartFontPixels;
}

}  // namespace

std::string Fixed(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", x);
  return text;
}

double DrawnWidth(std::string_view utf8) {
  double width = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    const std::size_t length =
        std::min(CharacterLength(static_cast<unsigned char>(utf8[at])), utf8.size() - at);
    width += CharacterWidth(utf8.substr(at, length));
    at += length;
  }
  return width;
}

std::string FittedText(std::string_view utf8, double most) {
  if (DrawnWidth(utf8) <= most) return std::string(utf8);
  const double room = most - DrawnWidth(kEllipsis);
  double width = 0;
  std::size_t at = 0;
  while (at < utf8.size()) {
    const std::size_t length =
        std::min(CharacterLength(static_cast<unsigned char>(utf8[at])), utf8.size() - at);
    const double next = CharacterWidth(utf8.substr(at, length));
    if (width + next > room) break;
    width += next;
    at += length;
  }
  return std::string(utf8.substr(0, at)) + std::string(kEllipsis);
}

}  // namespace torvik
