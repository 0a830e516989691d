// Start-up and the end of every run.
#include "run/startup.h"

#include <new>
#include <string>

#include "failure/failure.h"
#include "formula/formula_source.h"
#include "personal/personal_data.h"
#include "run/command_words.h"
#include "run/export_run.h"
#include "run/history_run.h"
#include "run/options.h"
#include "run/output_stops.h"
#include "run/run_settings.h"
#include "run/update_run.h"
#include "run/usage.h"
#include "services/console.h"
#include "services/files.h"
#include "services/process.h"
#include "services/version.h"
#include "text/sjis.h"

namespace torvik {

namespace {

constexpr std::string_view kCredit = "PROGRAMMED BY Vormund_Keli";
constexpr int kCreditColumn = 52;
constexpr int kVersionColour = 3;
constexpr int kTextColour = 7;

void ShowBanner() {
  ClearScreen();
  MoveCursor(1, 1, 0);
  SetColour(kVersionColour);
  PrintText(kVersionString, kNoLineEnd);
  SetColour(kTextColour);
  TabTo(kCreditColumn);
  PrintText(kCredit, kLineEnd);
}

// The run settings of the command text, the list file name "TORVIK.LST" unless it names one.
RunSettings SettingsOf(const std::string& command_text) {
  RunSettings settings = SplitCommandWords(command_text);
  settings.log_directory.resize(TrimRight(settings.log_directory).size());
  if (settings.list_file_name.empty()) settings.list_file_name = "TORVIK.LST";
  return settings;
}

// The refusal of an unknown option: two lines on standard error, the argument as typed, and
// nothing else shown, read or written.
[[noreturn]] void RefuseUnknownOption(const std::string& argument) {
  LineOnStandardError("torvik: unknown option '" + argument + "'");
  LineOnStandardError("Try 'torvik --help' for more information.");
  EndRun(kUsageError);
}

// A usage error of an option: one line on standard error; nothing else shown, read or written.
[[noreturn]] void RefuseUsage(const std::string& line) {
  LineOnStandardError("torvik: " + line);
  LineOnStandardError("Try 'torvik --help' for more information.");
  EndRun(kUsageError);
}

// The export of the list named by the words (at most one; "TORVIK.LST" when none), in place of
// every other mode: no banner, no screen clearing, nothing but the export on standard output.
[[noreturn]] void Export(ExportFormat format, const Options& options) {
  const std::string command_text(TrimRight(TrimLeft(JoinCommandLine(options.words))));
  const std::string name = command_text;
  if (ByteFind(name, " ") > 0) RefuseUsage("--export takes one list file name at most");
  RunSettings settings;
  settings.list_file_name = name.empty() ? "TORVIK.LST" : name;
  RunExport(format, settings);
}

// The history run on the command text's pattern (or /A) and list file name, before anything is
// shown on the console. A command text without a pattern is a usage error.
[[noreturn]] void RunHistoryOf(HistoryFormat format, const std::string& command_text) {
  if (command_text.empty()) RefuseUsage("--history needs a log pattern or /A");
  // Too many words: their message on standard error, which carries no history.
  KeepConsoleInMemory();
  RunSettings settings;
  try {
    settings = SettingsOf(command_text);
  } catch (const RunEnd&) {
    for (const std::string& line : TakeConsoleLines()) NoteOnStandardError(line);
    throw;
  }
  RunHistory(format, settings);
}

// Everything from the options to the end of the chosen mode; always ends by an exception.
[[noreturn]] void Startup() {
  const Options options = ParseOptions(ProgramArguments());
  if (!options.unknown_option.empty()) RefuseUnknownOption(options.unknown_option);
  if (options.version) {
    PrintText(kVersionString, kLineEnd);
    EndAfterConsoleOutput();
  }
  if (options.export_format) Export(*options.export_format, options);

  const std::string command_text(TrimRight(TrimLeft(JoinCommandLine(options.words))));
  if (options.dry_run && ByteFind(command_text, ".DAT") > 0) {
    RefuseUsage("--dry-run is for an update run, not for AK data files (PILOT.TXT)");
  }
  if (options.history_format) RunHistoryOf(*options.history_format, command_text);
  ShowBanner();
  if (command_text.empty() || options.help) {
    ShowUsage();
    // The help's output is its job; the usage text of an empty command line is an own stop.
    if (options.help) EndAfterConsoleOutput();
    EndRun(kJobDone);
  }

  LoadBountyFormula();
  if (ByteFind(command_text, ".DAT") > 0) {
    WritePersonalData(command_text, RunSettings().wait_seconds);
    EndRun(kJobDone);
  }

  RunSettings settings = SettingsOf(command_text);
  settings.dry_run = options.dry_run;
  RunUpdate(settings);
}

}  // namespace

int RunTorvik(int argc, char** argv) {
  StartProcess(argc, argv);
  SetSignalCleanup(&DiscardReplacementOnSignal);
  int status = 0;
  try {
    Startup();
  } catch (const RunEnd& end) {
    status = end.status();
  } catch (const RunFailure& failure) {
    CloseAll();
    ReportFailure(failure);
    status = kRunFailed;
  } catch (const std::bad_alloc&) {
    CloseAll();
    ReportFailure(RunFailure(kOutOfMemory, "TORVIK"));
    status = kRunFailed;
  }
  CloseAll();
  FinishProcess();
  return status;
}

}  // namespace torvik
