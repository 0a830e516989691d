// SPDX-License-Identifier: MIT
// The help text and the version line.
#include "run/help.h"

#include "build_settings.h"
#include "failure/failure.h"
#include "run/output_stops.h"
#include "services/messages.h"
#include "services/process.h"
#include "services/version.h"

namespace torvik {

namespace {

// The help in parts, each translated as a whole; the last one takes the bug address.
constexpr const char* kHelpParts[] = {
    TORVIK_NOOP_TEXT(
        "Usage: torvik [OPTION]... [/A] [TargetFilename] [RankingFilename]\n"
        "  or:  torvik [OPTION]... AK_dataname.DAT...\n"
        "  or:  torvik --export=FORMAT [OPTION]... [RankingFilename]\n"
        "  or:  torvik --history=FORMAT [OPTION]... [/A|TargetFilename] [RankingFilename]\n"
        "  or:  torvik -h | --help | --version\n"
        "Keeps the bounty ranking list of a mech-combat game's pilots from its logs.\n"),
    TORVIK_NOOP_TEXT(
        "  update run      merges the ranking rows of the logs that match TargetFilename\n"
        "                  (with /A: the logs 9*.LOG from the list's date on) into the\n"
        "                  list RankingFilename (TORVIK.LST by default), writes the list\n"
        "                  again and shows it\n"
        "  AK data files   writes one row per .DAT file to PILOT.TXT and shows them\n"
        "  --export        writes the list to standard output as CSV, JSON, Markdown or\n"
        "                  a web page, and nothing else\n"
        "  --history       writes every pilot's bounty and rank after each log to\n"
        "                  standard output as CSV, JSON or a web page with charts;\n"
        "                  /A, the default, takes every log 9*.LOG from an empty\n"
        "                  list, or with RankingFilename those from its date on\n"
        "  no argument     shows the usage text of the DOS tool\n"),
    TORVIK_NOOP_TEXT(
        "Options:\n"
        "  -h, --help            show this help and exit\n"
        "      --version         show the version and exit\n"
        "      --export=FORMAT   export the list: csv, json, markdown or html\n"
        "      --history=FORMAT  write the history: csv, json or html\n"
        "      --dry-run         update run: do everything but replace the list\n"
        "  -q, --quiet           update run, AK data files: nothing on standard output\n"
        "      --top=N           export, history: only the N pilots ranked highest\n"
        "      --wait=SECONDS    wait up to SECONDS for another run's lock (default 120)\n"
        "      --                take every argument after it as a word (a file name)\n"
        "A value may also be the next argument (--export csv); names and values match in\n"
        "any letter case. When standard output is not a terminal, or with -q, standard\n"
        "error says why a run did not do its job.\n"),
    TORVIK_NOOP_TEXT(
        "Examples (quoted so that the shell leaves * and \\ alone):\n"
        "  torvik /A                               update TORVIK.LST from the new logs\n"
        "  torvik '9308*.LOG'                      merge the logs of August 1993\n"
        "  torvik 'A:\\LOG\\9308*.LOG' 'A:\\QV\\RANK.LST'\n"
        "                                          the same with DOS names and a list\n"
        "  torvik ZEBO.DAT SHIRANUI.DAT            write PILOT.TXT\n"
        "  torvik --export=html > ranking.html     the ranking as a web page\n"
        "  torvik --history=html > season.html     the season so far as a web page\n"
        "  torvik --history=html /A AUG.LST > season.html\n"
        "                                          the same from the kept list's date on\n"
        "  torvik -q /A </dev/null                 in cron: silent unless a run stops\n"),
    TORVIK_NOOP_TEXT(
        "Exit status:\n"
        "  0    the job was done: the list or PILOT.TXT written, an export, a history\n"
        "  1    the run stopped without doing its job: no log file, a list that cannot\n"
        "       be read whole, a formula error, ESC, a lock not released in time\n"
        "  2    a usage error: an option, too many words\n"
        "  255  a run-time failure (the report line names it)\n"
        "  128+N  ended by the signal N (130 for SIGINT)\n"),
    TORVIK_NOOP_TEXT(
        "Environment: TORVIK_DRIVE_A (and each drive letter) is the directory of a DOS\n"
        "drive; QV46 or QV the directory of the formula files; LANGUAGE, LC_ALL,\n"
        "LC_MESSAGES and LANG choose English or Japanese for the help and the notes.\n"
        "Manual: man torvik. Report bugs to: %s\n"),
};

}  // namespace

// Builds the whole text in memory before anything is written. The parts are looked up one at a
// time, so each stays a complete message for the translation and the order of the array is the
// order on the screen.
std::string HelpText() {
  std::string help;
  // The index of the final part, which is handled apart from the others: with the six parts above
  // it is 5, and the loop covers 0 to 4. The array must keep at least one part, since the
  // subtraction is unsigned and would wrap at zero.
  const std::size_t last = std::size(kHelpParts) - 1;
  // These parts are appended as plain text and get no arguments, so a placeholder such as %s
  // belongs only in the final part. A new part therefore goes before the final one; placed after
  // it, the address part would fall into this loop and receive no address.
  for (std::size_t i = 0; i < last; ++i) {
    help += Translated(kHelpParts[i]);
    // Each part already ends its own last line, so this second line end makes the blank line
    // between two parts. The final part is added outside the loop and gets none, which leaves the
    // help without an empty line at its end.
    help += '\n';
  }
  // Message takes the pattern together with its argument and puts the bug address where the %s
  // stands. The array entry itself is passed, as with Translated above, so the text marked for
  // translation and the text looked up are the same.
  help += Message(kHelpParts[last], {kBugsUrl});
  return help;
}

void ShowHelp() {
  // The result of the write is handed straight on, so that the way the run ends can depend on
  // whether the output succeeded. The export run finishes through the same pair of calls.
  EndAfterOutput(WriteStandardOutput(HelpText()));
}

void ShowVersion() {
  // The line end is added here, so kVersionLine must not carry one. Converting to std::string
  // first makes the plus sign join two texts.
  EndAfterOutput(WriteStandardOutput(std::string(kVersionLine) + "\n"));
}

}  // namespace torvik
