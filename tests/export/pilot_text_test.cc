// SPDX-License-Identifier: MIT
// Names of the list as UTF-8, converted as the console converts them.
#include "export/pilot_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvik {
namespace {

// Feeds raw Shift-JIS bytes to NameAsUtf8 and compares the UTF-8 it returns, with the label naming
// the case that failed. Trailing blanks go, half-width or full-width, but leading and inner ones
// stay.
struct NameCase {
  std::string label;
  std::string sjis;
  std::string utf8;
};

TEST(PilotTextTest, TrimsAndConvertsAsTheConsole) {
  // Bytes without a character give one question mark each: 83 09 is no valid pair, so both bytes
  // are replaced and the Z after them survives. A lead byte at the very end vanishes instead.
  const std::vector<NameCase> cases = {
      {"blank", "              ", ""},
      {"ascii with trailing blanks", "Keli          ", "Keli"},
      {"leading blank kept", "  Keli  ", "  Keli"},
      {"katakana", "\x83[\x83{        ", "ゼボ"},
      {"trailing full-width space", "\x83[\x83{\x81\x40  ", "ゼボ"},
      {"inner full-width space", "A\x81\x40" "B", "A\u3000B"},
      {"half-width katakana", "\xB1\xB2", "ｱｲ"},
      {"backslash", "a\\b", "a\\b"},
      {"no conversion", "\x80\xA0\xFD", "???"},
      {"unassigned code", "\x85\x40", "??"},
      {"lone lead byte dropped", "AB\x83", "AB"},
      {"control byte", "a\x1b[31mb", "a?[31mb"},
      {"control as second byte", "\x83\x09Z", "??Z"},
      {"delete", "a\x7f", "a?"},
  };
  for (const NameCase& c : cases) EXPECT_EQ(NameAsUtf8(c.sjis), c.utf8) << c.label;
}

}  // namespace
}  // namespace torvik
