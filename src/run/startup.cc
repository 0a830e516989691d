// SPDX-License-Identifier: MIT
// Start-up and the end of every run.
#include "run/startup.h"

#include <new>
#include <string>
#include <vector>

#include "failure/failure.h"
#include "formula/formula_source.h"
#include "personal/personal_data.h"
#include "run/command_words.h"
#include "run/export_run.h"
#include "run/help.h"
#include "run/history_run.h"
#include "run/options.h"
#include "run/run_settings.h"
#include "run/update_run.h"
#include "run/usage.h"
#include "services/console.h"
#include "services/files.h"
#include "services/messages.h"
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

// A usage error of the options: its lines on standard error, each after "torvik: ", then the
// pointer to the help; nothing else shown, read or written.
[[noreturn]] void RefuseUsage(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) LineOnStandardError("torvik: " + line);
  LineOnStandardError(Message("Try 'torvik --help' for more information."));
  EndRun(kUsageError);
}

// The history run on the command text's pattern or /A (the default) and the start list it names
// (none: an empty start), before anything is shown on the console. More words than a history
// takes is a usage error.
[[noreturn]] void RunHistoryOf(HistoryFormat format, int top, const std::string& command_text,
                               int wait_seconds) {
  KeepConsoleInMemory();
  RunSettings settings;
  try {
    settings = SplitCommandWords(command_text.empty() ? "/A" : command_text);
  } catch (const RunEnd&) {
    TakeConsoleLines();
    RefuseUsage({Message("--history takes a log pattern or /A and one list file name at most")});
  }
  settings.log_directory.resize(TrimRight(settings.log_directory).size());
  settings.wait_seconds = wait_seconds;
  RunHistory(format, top, settings);
}

// Everything from the options to the end of the chosen mode; always ends by an exception.
[[noreturn]] void Startup() {
  const Options options = ParseOptions(ProgramArguments());
  if (options.decision == Decision::kError) RefuseUsage(options.error);
  if (options.decision == Decision::kHelp) ShowHelp();
  if (options.decision == Decision::kVersion) ShowVersion();

  const std::string command_text(TrimRight(TrimLeft(JoinCommandLine(options.words))));
  const std::string misfit = OptionsMisfit(options, command_text);
  if (!misfit.empty()) RefuseUsage({misfit});
  const int wait_seconds = options.wait_seconds.value_or(RunSettings().wait_seconds);
  // The export of the list the command text names, in place of every other mode: no banner, no
  // screen clearing, nothing but the export on standard output.
  if (options.export_format) {
    RunSettings settings;
    settings.list_file_name = command_text.empty() ? "TORVIK.LST" : command_text;
    settings.wait_seconds = wait_seconds;
    RunExport(*options.export_format, options.top.value_or(0), settings);
  }
  if (options.history_format) {
    RunHistoryOf(*options.history_format, options.top.value_or(0), command_text, wait_seconds);
  }

  if (options.quiet) SilenceConsole();
  ShowBanner();
  if (command_text.empty()) ShowUsage();

  LoadBountyFormula();
  if (ByteFind(command_text, ".DAT") > 0) {
    WritePersonalData(command_text, wait_seconds);
    EndRun(kJobDone);
  }

  RunSettings settings = SettingsOf(command_text);
  settings.dry_run = options.dry_run;
  settings.wait_seconds = wait_seconds;
  RunUpdate(settings);
}

// Why a run-time failure ended the run, for standard error: the failure's text and the file as
// the console shows it ("File not found: NOPE.DAT"), or the operation where no file is involved.
std::string FailureNote(const RunFailure& failure) {
  const std::string text(failure.text());
  if (failure.file().empty()) return Message("%s at %s", {text, failure.operation()});
  std::string file = ShownOnConsole(failure.file());
  if (!failure.hint().empty()) file += " " + failure.hint();
  return Message("%s: %s", {text, file});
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
    // Where the console is not seen, standard error says why the job was not done.
    if (!end.note().empty() && !ConsoleSeenOnTerminal()) NoteOnStandardError(end.note());
  } catch (const RunFailure& failure) {
    CloseAll();
    ReportFailure(failure);
    if (!ConsoleSeenOnTerminal()) NoteOnStandardError(FailureNote(failure));
    status = kRunFailed;
  } catch (const std::bad_alloc&) {
    CloseAll();
    const RunFailure failure(kOutOfMemory, "TORVIK");
    ReportFailure(failure);
    if (!ConsoleSeenOnTerminal()) NoteOnStandardError(FailureNote(failure));
    status = kRunFailed;
  }
  CloseAll();
  FinishProcess();
  return status;
}

}  // namespace torvik
