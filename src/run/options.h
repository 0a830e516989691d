// The options of the command line, looked at on the program's arguments before anything else
// happens, and the words that are left for the command text.
#ifndef TORVIK_RUN_OPTIONS_H_
#define TORVIK_RUN_OPTIONS_H_

#include <optional>
#include <string>
#include <vector>

#include "export/formats.h"

namespace torvik {

// What the arguments ask for. At most one of help, version, export_format, history_format and
// unknown_option is set: the first of them in argument order decides the run.
struct Options {
  bool help = false;               // -h, --help
  bool version = false;            // --version
  bool dry_run = false;            // --dry-run, wherever it stands
  std::optional<ExportFormat> export_format;    // --export=FORMAT
  std::optional<HistoryFormat> history_format;  // --history=FORMAT
  std::string unknown_option;      // the first unknown option as typed; "" if none
  std::vector<std::string> words;  // the other arguments as given, in order, "--" left out
};

// Looks at each argument in order, its leading half-width blanks ignored, up to one that is "--"
// (dropped; every argument after it is a word). Option names and formats are matched in any case
// of the one-byte letters; a format is one that its mode writes (ExportFormatNamed,
// HistoryFormatNamed). "-A" and a lone "-" are words; any other argument that begins with "-" and
// is not an option (a format not in its list included) is an unknown option. Pure: it reads
// nothing but the arguments.
Options ParseOptions(const std::vector<std::string>& arguments);

}  // namespace torvik

#endif  // TORVIK_RUN_OPTIONS_H_
