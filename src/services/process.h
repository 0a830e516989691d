// SPDX-License-Identifier: MIT
// The process services: the command line, the environment, the system date, the start and the end
// of the process (standard descriptors, signals, locale, console mode, keyboard mode) and the
// failure report. The platform's parts are in process_posix.cc and process_windows.cc.
//
// On Windows: the standard handles that are missing are opened on NUL; the console mode is
// terminal on a real console whose virtual terminal processing can be switched on (and TERM is not
// "dumb"), restored at the end; terminal output is converted from Shift-JIS for the
// wide-character console functions, and a transcript (output redirected) is Shift-JIS unchanged;
// the arguments and the environment come from the wide-character functions in code page 932; the
// tool's own texts are UTF-8 when standard output is a console, else Shift-JIS (as in a Shift-JIS
// locale on POSIX), and a console shows them through the wide-character functions; Ctrl-C,
// Ctrl-Break and the closing of the console end the run as the signals do on POSIX, with status
// 0xC000013A (services/signal_handlers.h).
#ifndef TORVIK_SERVICES_PROCESS_H_
#define TORVIK_SERVICES_PROCESS_H_

#include <string>
#include <string_view>
#include <vector>

#include "failure/failure.h"
#include "services/console.h"

namespace torvik {

// Prepares the process for a run: descriptors 0-2 opened on /dev/null when closed, SIGPIPE and
// SIGXFSZ ignored, the locale read (setlocale(LC_CTYPE, "")), the messages' language and
// catalogue found (StartMessages), the console mode chosen (terminal
// when standard output is a terminal and TERM is set, not empty and not "dumb"), the keyboard set
// up (the terminal's mode left alone: see StartKeyboard), and handlers for the ending signals
// (SIGHUP, SIGINT, SIGTERM, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU: end at
// once, the terminal restored waiting at most 200 ms for it to take the bytes, a pending
// replacement removed, then the signal's default action), SIGTSTP and SIGCONT
// (services/signal_handlers.h). Keeps argc/argv for ProgramArguments.
void StartProcess(int argc, char** argv);

// For the run that polls keys (the update run), once the options have decided it: standard input
// that is a terminal, and the terminal standard output goes to, is put in non-canonical mode
// without echo while the run is in its foreground process group (services/keyboard.h); the mode
// found is given back at the end of the run, on a stop and on a signal, and only if it was
// changed. No other run ever changes the terminal's mode.
void StartKeyboard();

// A function the signal handlers call before the process ends (async-signal-safe): start-up sets
// it to the file services' DiscardReplacementOnSignal, so a signal never leaves a temporary file.
void SetSignalCleanup(void (*cleanup)() noexcept);

// Restores what the run changed on the terminal (colour, cursor, keyboard mode); finishes the
// console. Safe to call more than once.
void FinishProcess();

// The program's arguments as given (argv[1] on), bytes unchanged.
std::vector<std::string> ProgramArguments();

// The command line of these arguments: joined by single blanks, leading blanks removed, one-byte
// a-z upper-cased (double-byte characters left as they are).
std::string JoinCommandLine(const std::vector<std::string>& arguments);

// JoinCommandLine for these arguments (argv[0] is the program's name and is left out).
std::string CommandLineFrom(int argc, char** argv);

// The console mode for these surroundings: terminal mode when standard output is a terminal and
// `term` is set, not empty and not "dumb"; colour unless `no_color` is set and not empty; UTF-8
// output when the locale's codeset is "UTF-8". Null pointers are variables that are not set.
ConsoleSettings ConsoleSettingsFor(bool output_is_terminal, const char* term, const char* no_color,
                                   std::string_view codeset);

// The value of the environment variable, or "". A name that is "" or holds a blank or "=" fails
// with 5 "Illegal function call". Names are matched exactly (on Windows without letter case, as
// Windows matches them).
std::string GetEnv(std::string_view name);
// The platform's lookup behind GetEnv, for a name already checked.
std::string EnvironmentValue(std::string_view name);

// Today's local date as ten characters: YYYY-MM-DD.
std::string SystemDate();

// Writes one note line on standard error, after flushing the console's output so far: "torvik: ",
// the message, a line end. The message is ready to be shown (Message, with its names given
// through ShownOnConsole). A standard error that cannot be written is left alone.
void NoteOnStandardError(std::string_view message);

// Writes the line on standard error as it is, then a line end (the option errors, composed with
// Message and ShownAsTyped).
void LineOnStandardError(std::string_view line);

// From here on the console shows nothing on standard output (no screen clearing, no colour, no
// text), while its keys are still polled: the quiet run (-q).
void SilenceConsole();

// True when the console is seen: standard output is a terminal and the console is not silenced.
// Where it is not, why a run did not do its job goes to standard error as well.
bool ConsoleSeenOnTerminal();

// Writes the bytes to standard output as they are, not through the console (the output of an
// export), retrying after an interruption. Gives 0 when all were written, else the error number
// (EPIPE when the reader has gone: SIGPIPE is ignored).
int WriteStandardOutput(std::string_view bytes);

// Shows the failure report on the console: a line end, the report line, a line end.
void ReportFailure(const RunFailure& failure);

}  // namespace torvik

#endif  // TORVIK_SERVICES_PROCESS_H_
