// SPDX-License-Identifier: MIT
// Splitting texts into lines and joining lines and pieces into texts.
#include "support/text_lines.h"

namespace torvik::testing {

// Cuts texts at LF alone and builds texts from lines or repeated pieces, so a CrLfLines text read
// back through Lines keeps a CR at the end of its lines.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    // For "A\n" start becomes 2, the size, so no empty last line follows; "A\n\nB" does give an
    // empty middle line.
    start = end + 1;
  }
  return lines;
}

std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string LfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::string Repeat(std::string_view text, int times, std::string_view between) {
  std::string out;
  for (int i = 0; i < times; ++i) {
    if (i > 0) out += between;
    out += text;
  }
  return out;
}

}  // namespace torvik::testing
