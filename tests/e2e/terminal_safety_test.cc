// SPDX-License-Identifier: MIT
// Escape sequences in data never reach the terminal: names in rows, file names, a formula and the
// texts of a stop or a failure report hold ESC sequences, and every ESC the terminal receives must
// begin one of the tool's own sequences (colour, cursor shown or hidden, home, clear, column).
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "support/pty_run.h"
#include "support/ranking_rows.h"
#include "support/temp_dir.h"

namespace torvik::testing {
namespace {

// Sequences a terminal acts on, none of them one the tool sends itself.
const std::string kTitleSequence = "\x1B]0;PWNED\x07";  // sets the window title
const std::string kReportSequence = "\x1B[6n";          // makes the terminal type a reply
const std::string kResetSequence =
    "\x1B"
    "c";  // resets the terminal
const std::string kBoldRed = "\x1B[31;1m";
const std::string kAlternateScreen = "\x1B[?1049h";

// The length of the tool's own sequence that begins at `at` (an ESC), 0 when it is none of them:
// ESC[{digits}m, ESC[{digits}G, ESC[?25l, ESC[?25h, ESC[H, ESC[2J.
std::size_t OwnSequenceAt(const std::string& out, std::size_t at) {
  for (const char* fixed : {"\x1B[?25l", "\x1B[?25h", "\x1B[H", "\x1B[2J"}) {
    if (out.compare(at, std::char_traits<char>::length(fixed), fixed) == 0) {
      return std::char_traits<char>::length(fixed);
    }
  }
  if (out.compare(at, 2, "\x1B[") != 0) return 0;
  std::size_t end = at + 2;
  while (end < out.size() && std::isdigit(static_cast<unsigned char>(out[end]))) ++end;
  if (end == at + 2 || end >= out.size() || (out[end] != 'm' && out[end] != 'G')) return 0;
  return end + 1 - at;
}

// Every ESC of the output that is not the start of one of the tool's sequences, with what follows.
std::vector<std::string> ForeignEscapes(const std::string& out) {
  std::vector<std::string> foreign;
  for (std::size_t at = out.find('\x1B'); at != std::string::npos; at = out.find('\x1B', at + 1)) {
    if (OwnSequenceAt(out, at) == 0) foreign.push_back(out.substr(at + 1, 12));
  }
  return foreign;
}

struct SafetyCase {
  std::string name;
  std::map<std::string, std::string> files;
  std::vector<std::string> arguments;
  int status;
  std::vector<std::string> shown;  // the data as the terminal must show it, control bytes as "?"
};

void PrintTo(const SafetyCase& c, std::ostream* out) { *out << c.name; }

std::vector<SafetyCase> Cases() {
  const std::string old_row = RowOf(kReportSequence, kTitleSequence, 1, 2, 1, 3000);
  const std::string new_row =
      RowOf(kReportSequence, kTitleSequence, 2, 2, 1, 3000, kResetSequence + kBoldRed);
  // clang-format off
  return {
      {"names_in_replaced_and_listed_rows",
       {{"TORVIK.LST", ListText({old_row}, "Ver.1993-08-15", "TITLE")},
        {"930816.LOG", kAlternateScreen + " not a row\r\n" + new_row + "\r\n"}},
       {"/A"}, 0, {"?]0;PWNED?", "?[6n", "?c?[31;1m"}},
      {"log_file_name", {{"9" + kReportSequence + ".LOG", new_row + "\r\n"}}, {"9*.LOG"}, 0,
       {"9?[6n.LOG"}},
      {"list_file_name_in_a_stop", {{"L" + kAlternateScreen + ".LST", "TITLE\nVer.1993-08-15\n"}},
       {"*.LOG", "L" + kAlternateScreen + ".LST"}, 1, {": L?[?1049H.LST line 2"}},
      {"formula_in_its_announcement",
       {{"KANKYOU.DTF", "\"G " + kTitleSequence + "\"\r\n"}, {"930816.LOG", new_row + "\r\n"}},
       {"/A"}, 1, {"\"G ?]0;PWNED?\""}},
      {"file_name_in_a_failure_report", {}, {"X" + kAlternateScreen + ".DAT"}, 255,
       {"File not found in module TORVIK   at OpenInput X?[?1049H.DAT"}},
  };
  // clang-format on
}

class TerminalSafety : public ::testing::TestWithParam<SafetyCase> {};

TEST_P(TerminalSafety, SendsNoEscapeByteFromData) {
  const SafetyCase& c = GetParam();
  for (const char* locale : {"C", "C.UTF-8"}) {
    SCOPED_TRACE(locale);
    TempDir dir;
    for (const auto& [name, bytes] : c.files) dir.Write(name, bytes);
    PtyRun run;
    run.arguments = c.arguments;
    run.working_directory = dir.path().string();
    run.environment = {{"LC_ALL", locale}};
    const PtyResult result = RunTorvikOnPty(run);
    ASSERT_EQ(result.exit_status, c.status) << result.output;
    ASSERT_NE(result.output.find("\x1B[?25l"), std::string::npos) << "not in terminal mode";
    const std::vector<std::string> foreign = ForeignEscapes(result.output);
    EXPECT_TRUE(foreign.empty()) << "an ESC from data, followed by [" << foreign.front() << "]";
    for (const std::string& text : c.shown) {
      EXPECT_NE(result.output.find(text), std::string::npos) << text << "\n" << result.output;
    }
    EXPECT_EQ(result.output.find("PWNED\x07"), std::string::npos) << "a bell from data";
  }
}

INSTANTIATE_TEST_SUITE_P(Data, TerminalSafety, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace torvik::testing
