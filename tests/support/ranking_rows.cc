// SPDX-License-Identifier: MIT
// Row builders padding each column to its width, and the list around them.
#include "support/ranking_rows.h"

#include <stdexcept>

#include "support/text_lines.h"

namespace torvik::testing {

namespace {

std::string Checked(const std::string& text, std::size_t width) {
  if (text.size() > width) throw std::invalid_argument("column too narrow for: " + text);
  return text;
}

std::string Left(const std::string& text, std::size_t width) {
  return Checked(text, width) + std::string(width - text.size(), ' ');
}

std::string Right(const std::string& text, std::size_t width) {
  return std::string(width - Checked(text, width).size(), ' ') + text;
}

// Bytes above 0x7E and control bytes as \xNN, so Shift-JIS names stay readable in failures.
std::string Visible(std::string_view bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string shown;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += c;
    } else {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xF];
    }
  }
  return shown;
}

}  // namespace

std::string Row76(const Row76Columns& c) {
  return "|" + Left(c.rank, 3) + "|" + Left(c.owner, 14) + "|" + Left(c.pilot, 16) + "|" +
         Left(c.knight, 16) + "|" + Right(c.F, 3) + Right(c.W, 3) + Right(c.D, 2) +
         Right(c.e, 2) + "|" + Right(c.G, 5) + "|" + Right(c.bounty, 4) + "|";
}

std::string Row79(const Row79Columns& c) {
  return "|" + Left(c.rank, 3) + "|" + Left(c.owner, 16) + "|" + Left(c.pilot, 18) + "|" +
         Left(c.knight, 18) + "|" + Right(c.F, 2) + "-" + Right(c.W, 2) + "-" + Right(c.D, 1) +
         "|" + Right(c.G, 5) + "|" + Right(c.bounty, 4) + "|";
}

std::string RowOf(const std::string& owner, const std::string& pilot, int F, int W, int D, int G,
                  const std::string& knight) {
  Row76Columns columns;
  columns.owner = owner;
  columns.pilot = pilot;
  columns.knight = knight;
  columns.F = std::to_string(F);
  columns.W = std::to_string(W);
  columns.D = std::to_string(D);
  columns.G = std::to_string(G);
  return Row76(columns);
}

std::string ListText(const std::vector<std::string>& rows, const std::string& date_line,
                     const std::string& title) {
  std::vector<std::string> lines = {title, "", date_line, kSeparatorLine, kListHeaderLine,
                                    kSeparatorLine};
  lines.insert(lines.end(), rows.begin(), rows.end());
  lines.insert(lines.end(), {kSeparatorLine, kVersionLine, ""});
  return CrLfLines(lines);
}

std::string Describe(const PilotRecord& r) {
  return "owner=[" + Visible(FieldText(r.owner)) + "] pilot=[" + Visible(FieldText(r.pilot)) +
         "] knight=[" + Visible(FieldText(r.knight)) + "] F=" + std::to_string(r.F) +
         " W=" + std::to_string(r.W) + " D=" + std::to_string(r.D) + " a=" +
         std::to_string(r.a) + " d=" + std::to_string(r.d) + " e=" + std::to_string(r.e) +
         " G=" + std::to_string(r.G) + " bounty=" + std::to_string(r.bounty);
}

}  // namespace torvik::testing
