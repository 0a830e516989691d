// Start-up and the end of every run.
#include "run/startup.h"

#include <new>
#include <string>

#include "formula/formula_source.h"
#include "personal/personal_data.h"
#include "run/command_words.h"
#include "run/options.h"
#include "run/run_settings.h"
#include "run/update_run.h"
#include "run/usage.h"
#include "services/console.h"
#include "failure/failure.h"
#include "services/files.h"
#include "services/process.h"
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

// The refusal of an unknown option: two lines on standard error, the argument as typed, and
// nothing else shown, read or written.
[[noreturn]] void RefuseUnknownOption(const std::string& argument) {
  LineOnStandardError("torvik: unknown option '" + argument + "'");
  LineOnStandardError("Try 'torvik --help' for more information.");
  EndRun(kUsageError);
}

// Everything from the options to the end of the chosen mode; always ends by an exception.
[[noreturn]] void Startup() {
  const Options options = ParseOptions(ProgramArguments(), OptionsInUse{});
  if (!options.unknown_option.empty()) RefuseUnknownOption(options.unknown_option);
  if (options.version) {
    PrintText(kVersionString, kLineEnd);
    EndRun(kJobDone);
  }

  const std::string command_text = TrimRight(TrimLeft(JoinCommandLine(options.words)));
  ShowBanner();
  if (command_text.empty() || options.help) ShowUsage();

  LoadBountyFormula();
  if (ByteFind(command_text, ".DAT") > 0) {
    WritePersonalData(command_text);
    EndRun(kJobDone);
  }

  RunSettings settings = SplitCommandWords(command_text);
  settings.log_directory = TrimRight(settings.log_directory);
  if (settings.list_file_name.empty()) settings.list_file_name = "TORVIK.LST";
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
