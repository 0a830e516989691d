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
  if (options.help) shown += "help ";
  if (options.version) shown += "version ";
  if (options.dry_run) shown += "dry-run ";
  if (options.export_format) {
    shown += "export=" + NameOf(*options.export_format, &ExportFormatNamed) + " ";
  }
  if (options.history_format) {
    shown += "history=" + NameOf(*options.history_format, &HistoryFormatNamed) + " ";
  }
  if (!options.unknown_option.empty()) shown += "unknown[" + options.unknown_option + "] ";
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
      // Unknown options, shown as typed.
      {{"9308*.LOG", "--verbose"}, "unknown[--verbose] words [9308*.LOG]"},
      {{"/A", "-n"}, "unknown[-n] words [/A]"},
      {{" -x"}, "unknown[ -x] words"},
      {{"---"}, "unknown[---] words"},
      {{"-ab"}, "unknown[-ab] words"},
      {{"--help=yes"}, "unknown[--help=yes] words"},
      {{"-\x83\x61"}, "unknown[-\x83\x61] words"},
      // "--" ends the options and is dropped; after it everything is a word.
      {{"--"}, "words"},
      {{"--", "-x", "--help", "--"}, "words [-x] [--help] [--]"},
      {{" --", "-x"}, "words [-x]"},
      {{"-x", "--", "p"}, "unknown[-x] words [p]"},
      // The first deciding option wins, in argument order.
      {{"--version", "--help"}, "version words"},
      {{"--help", "--version"}, "help words"},
      {{"--bogus", "--help"}, "unknown[--bogus] words"},
      {{"--help", "--bogus"}, "help words"},
      {{"--version", "--bogus", "-y"}, "version words"},
      {{"-x", "-y"}, "unknown[-x] words"},
      // Formats from their lists only, in any case.
      {{"--dry-run", "/a"}, "dry-run words [/a]"},
      {{"--DRY-RUN"}, "dry-run words"},
      {{"--export=CSV"}, "export=csv words"},
      {{"--export=json"}, "export=json words"},
      {{"--export=Markdown"}, "export=markdown words"},
      {{"--export=html"}, "export=html words"},
      {{"--export=xml"}, "unknown[--export=xml] words"},
      {{"--export="}, "unknown[--export=] words"},
      {{"--export"}, "unknown[--export] words"},
      {{"--export=csv "}, "unknown[--export=csv ] words"},
      {{"--history=json"}, "history=json words"},
      {{"--history=HTML"}, "history=html words"},
      {{"--history=markdown"}, "unknown[--history=markdown] words"},
      // --dry-run decides nothing: it counts wherever it stands.
      {{"--dry-run", "--version"}, "version dry-run words"},
      {{"--version", "--dry-run"}, "version dry-run words"},
      {{"--export=csv", "--version"}, "export=csv words"},
      {{"--version", "--export=csv"}, "version words"},
      {{"--history=csv", "--export=csv"}, "history=csv words"},
      {{"--", "--dry-run"}, "words [--dry-run]"},
  };
  // clang-format on
  for (const OptionCase& c : cases) {
    EXPECT_EQ(Shown(ParseOptions(c.arguments)), c.expected)
        << ::testing::PrintToString(c.arguments);
  }
}

}  // namespace
}  // namespace torvik
