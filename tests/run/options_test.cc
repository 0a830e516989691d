// The options of the command line: what each argument list asks for, and which option wins.
#include "run/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvik {
namespace {

constexpr OptionsInUse kToday = {};
constexpr OptionsInUse kAll = {.dry_run = true, .exports = true, .history = true};

// The parts of the result a case looks at, as one line, so a case shows what it got.
std::string Shown(const Options& options) {
  std::string shown;
  if (options.help) shown += "help ";
  if (options.version) shown += "version ";
  if (options.dry_run) shown += "dry-run ";
  if (!options.export_format.empty()) shown += "export=" + options.export_format + " ";
  if (!options.history_format.empty()) shown += "history=" + options.history_format + " ";
  if (!options.unknown_option.empty()) shown += "unknown[" + options.unknown_option + "] ";
  shown += "words";
  for (const std::string& word : options.words) shown += " [" + word + "]";
  return shown;
}

struct OptionCase {
  std::vector<std::string> arguments;
  OptionsInUse in_use;
  std::string expected;
};

TEST(ParseOptionsTest, EachArgumentInOrder) {
  // clang-format off
  const std::vector<OptionCase> cases = {
      {{}, kToday, "words"},
      {{"9308*.log", "rank.lst"}, kToday, "words [9308*.log] [rank.lst]"},
      // Help and version in any case, leading blanks ignored.
      {{"-h"}, kToday, "help words"},
      {{"-H"}, kToday, "help words"},
      {{"--help"}, kToday, "help words"},
      {{"  --HeLp"}, kToday, "help words"},
      {{"x.log", "--help"}, kToday, "help words [x.log]"},
      {{"--version"}, kToday, "version words"},
      {{"--VERSION"}, kToday, "version words"},
      // Words that begin with "-": the automatic switch and a lone "-". Words stay as given.
      {{"-a", "-A", " -a"}, kToday, "words [-a] [-A] [ -a]"},
      {{"-"}, kToday, "words [-]"},
      {{"  p", "r ", ""}, kToday, "words [  p] [r ] []"},
      // Unknown options, shown as typed.
      {{"9308*.LOG", "--verbose"}, kToday, "unknown[--verbose] words [9308*.LOG]"},
      {{"/A", "-n"}, kToday, "unknown[-n] words [/A]"},
      {{" -x"}, kToday, "unknown[ -x] words"},
      {{"---"}, kToday, "unknown[---] words"},
      {{"-ab"}, kToday, "unknown[-ab] words"},
      {{"--help=yes"}, kToday, "unknown[--help=yes] words"},
      {{"-\x83\x61"}, kToday, "unknown[-\x83\x61] words"},
      // "--" ends the options and is dropped; after it everything is a word.
      {{"--"}, kToday, "words"},
      {{"--", "-x", "--help", "--"}, kToday, "words [-x] [--help] [--]"},
      {{" --", "-x"}, kToday, "words [-x]"},
      {{"-x", "--", "p"}, kToday, "unknown[-x] words [p]"},
      // The first deciding option wins, in argument order.
      {{"--version", "--help"}, kToday, "version words"},
      {{"--help", "--version"}, kToday, "help words"},
      {{"--bogus", "--help"}, kToday, "unknown[--bogus] words"},
      {{"--help", "--bogus"}, kToday, "help words"},
      {{"--version", "--bogus", "-y"}, kToday, "version words"},
      {{"-x", "-y"}, kToday, "unknown[-x] words"},
      // Options not in use are unknown options.
      {{"--dry-run"}, kToday, "unknown[--dry-run] words"},
      {{"--export=csv"}, kToday, "unknown[--export=csv] words"},
      {{"--history=csv"}, kToday, "unknown[--history=csv] words"},
      {{"--dry-run", "--version"}, kToday, "unknown[--dry-run] words"},
      // In use: formats from their lists only, in any case.
      {{"--dry-run", "/a"}, kAll, "dry-run words [/a]"},
      {{"--DRY-RUN"}, kAll, "dry-run words"},
      {{"--export=CSV"}, kAll, "export=csv words"},
      {{"--export=json"}, kAll, "export=json words"},
      {{"--export=Markdown"}, kAll, "export=markdown words"},
      {{"--export=html"}, kAll, "export=html words"},
      {{"--export=xml"}, kAll, "unknown[--export=xml] words"},
      {{"--export="}, kAll, "unknown[--export=] words"},
      {{"--export"}, kAll, "unknown[--export] words"},
      {{"--export=csv "}, kAll, "unknown[--export=csv ] words"},
      {{"--history=json"}, kAll, "history=json words"},
      {{"--history=HTML"}, kAll, "history=html words"},
      {{"--history=markdown"}, kAll, "unknown[--history=markdown] words"},
      // --dry-run decides nothing: it counts wherever it stands.
      {{"--dry-run", "--version"}, kAll, "version dry-run words"},
      {{"--version", "--dry-run"}, kAll, "version dry-run words"},
      {{"--export=csv", "--version"}, kAll, "export=csv words"},
      {{"--version", "--export=csv"}, kAll, "version words"},
      {{"--history=csv", "--export=csv"}, kAll, "history=csv words"},
      {{"--", "--dry-run"}, kAll, "words [--dry-run]"},
  };
  // clang-format on
  for (const OptionCase& c : cases) {
    EXPECT_EQ(Shown(ParseOptions(c.arguments, c.in_use)), c.expected)
        << ::testing::PrintToString(c.arguments);
  }
}

}  // namespace
}  // namespace torvik
