// SPDX-License-Identifier: MIT
// The options of the command line: what each argument list asks for, and which option wins.
#include "run/options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvik {
namespace {

// The name of the format among the names the options know.
template <typename Format>
std::string NameOf(Format format, std::optional<Format> (*named)(std::string_view)) {
  for (const char* name : {"csv", "json", "markdown", "html"}) {
    if (named(name) == format) return name;
  }
  return "?";
}

// The parts of the result a case looks at, as one line, so a case shows what it got.
std::string Shown(const Options& options) {
  std::string shown;
  if (options.decision == Decision::kHelp) shown += "help ";
  if (options.decision == Decision::kVersion) shown += "version ";
  if (options.decision == Decision::kError) {
    shown += "error";
    for (const std::string& line : options.error) shown += "[" + line + "]";
    shown += " ";
  }
  if (options.dry_run) shown += "dry-run ";
  if (options.quiet) shown += "quiet ";
  if (options.export_format) {
    shown += "export=" + NameOf(*options.export_format, &ExportFormatNamed) + " ";
  }
  if (options.history_format) {
    shown += "history=" + NameOf(*options.history_format, &HistoryFormatNamed) + " ";
  }
  if (options.modes.size() > 1) shown += "modes=" + std::to_string(options.modes.size()) + " ";
  if (options.top) shown += "top=" + std::to_string(*options.top) + " ";
  if (options.wait_seconds) shown += "wait=" + std::to_string(*options.wait_seconds) + " ";
  shown += "words";
  for (const std::string& word : options.words) shown += " [" + word + "]";
  return shown;
}

struct OptionCase {
  std::vector<std::string> arguments;
  std::string expected;
};

TEST(ParseOptionsTest, EachArgumentInOrder) {
  // clang-format off
  const std::vector<OptionCase> cases = {
      {{}, "words"},
      {{"9308*.log", "rank.lst"}, "words [9308*.log] [rank.lst]"},
      // Help and version in any case, leading blanks ignored.
      {{"-h"}, "help words"},
      {{"-H"}, "help words"},
      {{"--help"}, "help words"},
      {{"  --HeLp"}, "help words"},
      {{"x.log", "--help"}, "help words [x.log]"},
      {{"--version"}, "version words"},
      {{"--VERSION"}, "version words"},
      // Words that begin with "-": the automatic switch and a lone "-". Words stay as given.
      {{"-a", "-A", " -a"}, "words [-a] [-A] [ -a]"},
      {{"-"}, "words [-]"},
      {{"  p", "r ", ""}, "words [  p] [r ] []"},
      // Unknown options, shown as typed, with the nearest long option where one is close.
      {{"9308*.LOG", "--verbose"}, "error[unknown option '--verbose'] words [9308*.LOG]"},
      {{"/A", "-n"}, "error[unknown option '-n'] words [/A]"},
      {{" -x"}, "error[unknown option ' -x'] words"},
      {{"---"}, "error[unknown option '---'] words"},
      {{"-ab"}, "error[unknown option '-ab'] words"},
      {{"-\x83\x61"}, "error[unknown option '-\x83\x61'] words"},
      {{"-\x1b[2J"}, "error[unknown option '-?[2J'] words"},
      {{"--exprot=csv"}, "error[unknown option '--exprot=csv'][did you mean '--export'?] words"},
      {{"--HLEP"}, "error[unknown option '--HLEP'][did you mean '--help'?] words"},
      {{"-help"}, "error[unknown option '-help'][did you mean '--help'?] words"},
      {{"-qh"}, "error[unknown option '-qh'] words"},
      {{"-h=1"}, "error[unknown option '-h=1'] words"},
      // Options that take no value refuse one.
      {{"--help=yes"}, "error[--help takes no value] words"},
      {{"--Dry-Run=no"}, "error[--dry-run takes no value] words"},
      // "--" ends the options and is dropped; after it everything is a word.
      {{"--"}, "words"},
      {{"--", "-x", "--help", "--"}, "words [-x] [--help] [--]"},
      {{" --", "-x"}, "words [-x]"},
      {{"-x", "--", "p"}, "error[unknown option '-x'] words"},
      // The first immediate option or error decides, in argument order; nothing after it counts.
      {{"--version", "--help"}, "version words"},
      {{"--help", "--version"}, "help words"},
      {{"--bogus", "--help"}, "error[unknown option '--bogus'] words"},
      {{"--help", "--bogus"}, "help words"},
      {{"-h", "--dry-run", "ZEBO.DAT"}, "help words"},
      {{"--dry-run", "-h", "ZEBO.DAT"}, "help dry-run words"},
      {{"--version", "--bogus", "-y"}, "version words"},
      {{"-x", "-y"}, "error[unknown option '-x'] words"},
      {{"--export=xml", "--help"}, "error[invalid format 'xml' for --export: csv, json, markdown, html] words"},
      // Formats from their lists only, in any case, after "=" or as the next argument.
      {{"--dry-run", "/a"}, "dry-run words [/a]"},
      {{"--DRY-RUN"}, "dry-run words"},
      {{"--export=CSV"}, "export=csv words"},
      {{"--export", "json"}, "export=json words"},
      {{"--EXPORT", "Markdown", "R.LST"}, "export=markdown words [R.LST]"},
      {{"--export=html"}, "export=html words"},
      {{"--export=xml"}, "error[invalid format 'xml' for --export: csv, json, markdown, html] words"},
      {{"--export=csv "}, "error[invalid format 'csv ' for --export: csv, json, markdown, html] words"},
      {{"--export="}, "error[--export needs a format: csv, json, markdown, html] words"},
      {{"--export"}, "error[--export needs a format: csv, json, markdown, html] words"},
      {{"--export", "--help"}, "error[invalid format '--help' for --export: csv, json, markdown, html] words"},
      {{"--history=json"}, "history=json words"},
      {{"--history", "HTML"}, "history=html words"},
      {{"--history=markdown"}, "error[invalid format 'markdown' for --history: csv, json, html] words"},
      {{"--history"}, "error[--history needs a format: csv, json, html] words"},
      // Two modes are told apart later, by OptionsMisfit.
      {{"--export=csv", "--export=json"}, "export=json modes=2 words"},
      {{"--history=csv", "--export=csv"}, "export=csv history=csv modes=2 words"},
      // The modifiers count wherever they stand.
      {{"--dry-run", "--version"}, "version dry-run words"},
      {{"--version", "--dry-run"}, "version words"},
      {{"-q", "/A"}, "quiet words [/A]"},
      {{"--QUIET", "-Q"}, "quiet words"},
      {{"--", "--dry-run"}, "words [--dry-run]"},
      // Numbers: --top from 1, --wait from 0, whole numbers only; the last one given counts.
      {{"--top=3"}, "top=3 words"},
      {{"--top", "10"}, "top=10 words"},
      {{"--top=0"}, "error[invalid number '0' for --top] words"},
      {{"--top=-1"}, "error[invalid number '-1' for --top] words"},
      {{"--top=1.5"}, "error[invalid number '1.5' for --top] words"},
      {{"--top="}, "error[--top needs a number of pilots] words"},
      {{"--top"}, "error[--top needs a number of pilots] words"},
      {{"--top=99999999999999999999"}, "top=2147483647 words"},
      {{"--wait=0"}, "wait=0 words"},
      {{"--wait", "30", "/A"}, "wait=30 words [/A]"},
      {{"--wait=5", "--wait=7"}, "wait=7 words"},
      {{"--wait=x"}, "error[invalid number 'x' for --wait] words"},
      {{"--wait=\t"}, "error[invalid number '?' for --wait] words"},
      {{"--wait"}, "error[--wait needs a number of seconds] words"},
  };
  // clang-format on
  for (const OptionCase& c : cases) {
    EXPECT_EQ(Shown(ParseOptions(c.arguments)), c.expected)
        << ::testing::PrintToString(c.arguments);
  }
}

struct MisfitCase {
  std::vector<std::string> arguments;
  std::string command_text;  // the words as start-up joins them
  std::string expected;
};

TEST(OptionsMisfitTest, NamesWhatDoesNotFit) {
  // clang-format off
  const std::vector<MisfitCase> cases = {
      {{"/A"}, "/A", ""},
      {{"--dry-run", "/A"}, "/A", ""},
      {{"--dry-run"}, "", ""},
      {{"-q"}, "", ""},
      {{"--wait=3"}, "", ""},
      {{"-q", "ZEBO.DAT"}, "ZEBO.DAT", ""},
      {{"--export=csv", "R.LST"}, "R.LST", ""},
      {{"--export=csv", "--top=3"}, "", ""},
      {{"--history=csv", "--top=3", "--wait=1", "/A"}, "/A", ""},
      {{"--export=csv", "--history=json"}, "", "--history does not go with --export"},
      {{"--history=csv", "--export=json"}, "", "--export does not go with --history"},
      {{"--export=csv", "--export=json"}, "", "--export can be given only once"},
      {{"--export=csv", "--dry-run"}, "", "--dry-run does not go with --export"},
      {{"--dry-run", "--history=csv", "/A"}, "/A", "--dry-run does not go with --history"},
      {{"-q", "--export=csv"}, "", "--quiet does not go with --export"},
      {{"--top=3"}, "", "--top needs --export or --history"},
      {{"--top=3", "/A"}, "/A", "--top needs --export or --history"},
      {{"--export=csv", "A.LST", "B.LST"}, "A.LST B.LST", "--export takes one list file name at most"},
      {{"--dry-run", "ZEBO.DAT"}, "ZEBO.DAT", "--dry-run does not go with AK data files (.DAT)"},
      {{"--dry-run", "A:\\X.DATA\\*.LOG"}, "A:\\X.DATA\\*.LOG", "--dry-run does not go with AK data files (.DAT)"},
  };
  // clang-format on
  for (const MisfitCase& c : cases) {
    EXPECT_EQ(OptionsMisfit(ParseOptions(c.arguments), c.command_text), c.expected)
        << ::testing::PrintToString(c.arguments);
  }
}

TEST(NearestOptionTest, WithinTwoEditsTheFirstInTheHelpsOrder) {
  // clang-format off
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"--exprot", "--export"},     // two letters swapped: two edits
      {"--export=xml", "--export"}, // the value plays no part
      {"--EXPORTS", "--export"},    // any case
      {"--histroy", "--history"},
      {"--dryrun", "--dry-run"},
      {"--quite", "--quiet"},
      {"--wiat", "--wait"},
      {"--tpo", "--top"},
      {"--versoin", "--version"},
      {"-version", "--version"},
      {"--hel", "--help"},
      {"--to", "--top"},
      {"--hep", "--help"},          // one from --help, two from --top
      {"--tap", "--top"},
      {"--wat", "--wait"},
      {"--hp", "--help"},           // two from --help and two from --top: the first in the help
      {"--bogus", ""},
      {"--expo", "--export"},
      {"--color", ""},
      {"-x", ""},
      {"-q", ""},                   // short options are not suggested
  };
  // clang-format on
  for (const auto& [typed, expected] : cases) {
    EXPECT_EQ(NearestOption(typed), expected) << typed;
  }
}

}  // namespace
}  // namespace torvik
