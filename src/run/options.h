// SPDX-License-Identifier: MIT
// The options of the command line, looked at on the program's arguments before anything else
// happens, and the words that are left for the command text.
#ifndef TORVIK_RUN_OPTIONS_H_
#define TORVIK_RUN_OPTIONS_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/formats.h"

namespace torvik {

// What decides the run before anything else is looked at: the first immediate option (help,
// version) or error in argument order.
enum class Decision { kNone, kHelp, kVersion, kError };

// What the arguments ask for.
struct Options {
  Decision decision = Decision::kNone;
  // For kError: the error's lines without the "torvik: " they are shown with, in the user's
  // language ("unknown option '--exprot'", then "did you mean '--export'?").
  std::vector<std::string> error;
  std::optional<ExportFormat> export_format;    // --export=FORMAT
  std::optional<HistoryFormat> history_format;  // --history=FORMAT
  std::vector<std::string> modes;               // "--export", "--history": each one given, in order
  bool dry_run = false;                         // --dry-run
  bool quiet = false;                           // -q, --quiet
  std::optional<int> top;                       // --top=N, N from 1
  std::optional<int> wait_seconds;              // --wait=SECONDS, from 0
  std::vector<std::string> words;  // the other arguments as given, in order, "--" left out
};

// Looks at each argument in order, its leading half-width blanks ignored, up to one that is "--"
// (dropped; every argument after it is a word), until the first immediate option or error, which
// decides the run (the arguments after it are not looked at). Option names and formats match in
// any letter case; an option that takes a value takes it as --name=VALUE or as the next argument.
// A format is one that its mode writes; --top takes a whole number from 1, --wait one from 0
// (a number too large to hold counts as the largest int). "-A" and a lone "-" are words. A
// repeated --top or --wait: the last counts. Pure: it reads nothing but the arguments.
Options ParseOptions(const std::vector<std::string>& arguments);

// The first of the options that do not fit together or with the command text (the words joined,
// trimmed and upper-cased), without the "torvik: ": two modes, --dry-run or --quiet with a mode,
// --top without one, more than one list file name for the export, --dry-run with AK data files
// (".DAT" anywhere in the command text). "" when everything fits.
std::string OptionsMisfit(const Options& options, std::string_view command_text);

// The option closest to a mistyped one (compared by its name, up to any "="): the long option of
// the help whose name lies within an edit distance of two, the nearest, on a tie the first in the
// help's order; "" when none is so close.
std::string NearestOption(std::string_view typed);

}  // namespace torvik

#endif  // TORVIK_RUN_OPTIONS_H_
