// The ends of a run whose output goes to standard output.
#include "run/output_stops.h"

#include <cerrno>
#include <cstring>

#include "services/console.h"
#include "services/messages.h"
#include "services/process.h"
#include "text/number_text.h"

namespace torvik {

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

void StopOnRunFailure(const RunFailure& failure) {
  NoteOnStandardError(ShownOnConsole(FailureReportLine(failure)));
  throw RunEnd(kRunFailed);
}

void EndAfterConsoleOutput() {
  FinishConsole();
  EndRun(ConsoleOutputError() != 0 ? kJobNotDone : kJobDone);
}

void EndAfterOutput(int error) {
  if (error != 0 && error != EPIPE) {
    NoteOnStandardError(Message("standard output: %s", {std::strerror(error)}));
    throw RunEnd(kJobNotDone);
  }
  throw RunEnd(kJobDone);
}

}  // namespace torvik
