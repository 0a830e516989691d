// SPDX-License-Identifier: MIT
// The ends of a run whose output goes to standard output.
#include "run/output_stops.h"

#include <cerrno>
#include <cstring>

#include "services/console.h"
#include "services/messages.h"
#include "services/process.h"
#include "text/number_text.h"
#include "text/sjis.h"

namespace torvik {

// Writes a run's last notes to standard error and then ends the run, by throwing RunEnd or, after
// console output, through EndRun. The note has to come first, since the throw leaves the function.
// An unreadable list arrives as a RunFailure too, yet it ends with kJobNotDone, whereas FailInLog
// and StopOnRunFailure give kRunFailed.
void StopWithConsoleNotes() {
  for (const std::string& line : TakeConsoleLines()) NoteOnStandardError(ShownOnConsole(line));
  throw RunEnd(kJobNotDone);
}

void StopWithListNote(const RunFailure& failure, const std::string& name) {
  const std::string shown = ShownOnConsole(name);
  const std::string text(failure.text());
  NoteOnStandardError(failure.line() > 0
                          ? Message("%s: %s line %s", {shown, text, TrimmedNumber(failure.line())})
                          : Message("%s: %s", {shown, text}));
  throw RunEnd(kJobNotDone);
}

void StopInLog(const std::string& log, const RunEnd& end) {
  std::string shown;
  for (const std::string& line : TakeConsoleLines()) {
    const std::string text(TrimRight(TrimLeft(line)));
    // Empty lines are dropped and the others joined, so "a", "" and " b" become "a b" in a single
    // note.
    if (!text.empty()) shown += (shown.empty() ? "" : " ") + text;
  }
  const std::string why = end.note().empty() ? ShownOnConsole(shown) : end.note();
  NoteOnStandardError(Message("%s: %s", {ShownOnConsole(log), why}));
  throw RunEnd(kJobNotDone);
}

void FailInLog(const std::string& log, const RunFailure& failure) {
  // The held console lines are taken and dropped, because the note below is built from the failure
  // alone.
  TakeConsoleLines();
  NoteOnStandardError(Message(
      "%s: %s at %s", {ShownOnConsole(log), std::string(failure.text()), failure.operation()}));
  throw RunEnd(kRunFailed);
}

void StopOnRunFailure(const RunFailure& failure) {
  NoteOnStandardError(ShownOnConsole(FailureReportLine(failure)));
  throw RunEnd(kRunFailed);
}

void EndAfterConsoleOutput() {
  FinishConsole();
  EndRun(ConsoleOutputError() != 0 ? kJobNotDone : kJobDone);
}

void EndAfterOutput(int error) {
  // EPIPE means the reader closed its end early, which counts as a finished job and gets no note.
  if (error != 0 && error != EPIPE) {
    NoteOnStandardError(Message("standard output: %s", {std::strerror(error)}));
    throw RunEnd(kJobNotDone);
  }
  throw RunEnd(kJobDone);
}

}  // namespace torvik
