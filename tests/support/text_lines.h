// SPDX-License-Identifier: MIT
// Texts made of lines and repeated pieces, for building the tests' inputs and reading outputs.
#ifndef TORVIK_TESTS_SUPPORT_TEXT_LINES_H_
#define TORVIK_TESTS_SUPPORT_TEXT_LINES_H_

#include <string>
#include <string_view>
#include <vector>

namespace torvik::testing {

// The lines of the text, split at each LF, without their LFs; a last line without an LF counts
// too. "" has no lines.
std::vector<std::string> Lines(std::string_view text);

// The lines, each followed by CR LF (CrLfLines) or by LF (LfLines).
std::string CrLfLines(const std::vector<std::string>& lines);
std::string LfLines(const std::vector<std::string>& lines);

// `times` copies of the text, with `between` between each two of them.
std::string Repeat(std::string_view text, int times, std::string_view between = "");

}  // namespace torvik::testing

#endif  // TORVIK_TESTS_SUPPORT_TEXT_LINES_H_
