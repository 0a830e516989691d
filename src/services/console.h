// SPDX-License-Identifier: MIT
// The console: one model of an 80-column, 25-row screen with a cursor, shown either on a terminal
// (ANSI sequences, colours, hidden cursor) or as a plain transcript (one LF-ended line per screen
// row, in its final state). Column arithmetic is in Shift-JIS bytes whatever the output encoding.
//
// The free functions below act on the console of the run, set up once by StartConsole. Until then
// (and in tests that install none) a transcript console writing to standard output is used.
#ifndef TORVIK_SERVICES_CONSOLE_H_
#define TORVIK_SERVICES_CONSOLE_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace torvik {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;

inline constexpr bool kLineEnd = true;
inline constexpr bool kNoLineEnd = false;

// Where the console's bytes go and where its keys come from.
class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;
  // Takes bytes that are ready to be shown (already encoded, escape sequences included). The
  // console buffers before calling this; a device may drop bytes it cannot deliver.
  virtual void Write(std::string_view bytes) = 0;
  // Makes sure everything written so far has left the process.
  virtual void Flush() {}
  // The error of a write that failed other than for a reader that has gone (EPIPE), 0 if none.
  virtual int WriteError() const { return 0; }
  // The waiting key as text ("" when none); never waits.
  virtual std::string PollKey() = 0;
};

struct ConsoleSettings {
  bool terminal = false;  // terminal mode (escape sequences) or transcript mode
  bool utf8 = false;      // convert Shift-JIS to UTF-8 on the way out
  bool colour = true;     // send colour sequences (terminal mode only; false under NO_COLOR)
};

// Installs the console of the run. Replaces any earlier one (without finishing it).
void StartConsole(const ConsoleSettings& settings, std::unique_ptr<ConsoleDevice> device);

// The end of the run: in terminal mode the colour reset, the cursor shown again and a line end
// when anything stands on the current row (only when the console has sent an escape sequence or
// printed anything during the run); in transcript mode the row that holds anything is emitted.
// Then everything is flushed. Safe to call more than once.
void FinishConsole();

// The operations of the console services.
void ClearScreen();
// Colour 0-31; any other number fails with 5 "Illegal function call".
void SetColour(int colour);
// Cursor to (row, column) of the screen; a row outside 1-25 or a column outside 1-80 fails with 5.
void MoveCursor(int row, int column);
// As above; visibility 0 hides the cursor, 1 shows it.
void MoveCursor(int row, int column, int visibility);
// The cursor's row (1-25). When the row is full, the cursor first goes to column 1 of the next.
int CursorRow();
// The cursor's column (1-80); 1 when the row is full, where the next text will start.
int CursorColumn();
// Blanks up to `column` of the row; a column already passed ends the row first and counts in
// the next. A column beyond 80 counts modulo 80, one below 1 as 1.
void TabTo(int column);
// The text from the cursor on, wrapping at column 80 (a double-byte character never starts in
// column 80: a blank goes there and the character starts the next row), every control byte of
// the text shown as "?"; then, when line_end is true, the cursor goes to the next row. Below row
// 25 the screen scrolls.
void PrintText(std::string_view text, bool line_end);
void Beep();
// The waiting key as text, "" when none; never waits. In terminal mode the output is flushed
// first, so the user sees what the keys answer.
std::string PollKey();

// The error with which the console's output failed (services/console_device.h: a full disk, an
// I/O error; not a reader that has gone), 0 while every byte has been delivered or dropped for a
// vanished reader. For the runs whose output is their job.
int ConsoleOutputError();

// Flushes the console's buffered output (terminal mode flushes itself at least every 100 ms while
// the tool prints, and before any wait).
void FlushConsole();

// Installs the plain console used before StartConsole: transcript mode on standard output, no
// conversion, no keys.
void StartDefaultConsole();

// For a run whose standard output carries something else (an export): from here on the console
// shows nothing on standard output; what it would show is kept in memory (a transcript, in
// Shift-JIS, no colour, at most 16 KiB), so its messages can be given on standard error instead.
void KeepConsoleInMemory();
// The lines the console has shown since KeepConsoleInMemory (a row still being built included),
// each without its line end and with its bells left out; empty lines are left out. The record is
// emptied.
std::vector<std::string> TakeConsoleLines();

// For the signal handlers; async-signal-safe (no allocation, no locks). Each hands the output
// already built to the device unless the console is in the middle of an operation.
// The end of the run: in terminal mode also the colour reset, the cursor shown and a line end
// when the current row holds anything.
void FinishConsoleOnSignal() noexcept;
// A stop (SIGTSTP): in terminal mode the colour reset and the cursor shown for the shell.
void SuspendConsoleOnSignal() noexcept;
// The continuation (SIGCONT): in terminal mode the colour in force and a hidden cursor again.
void ResumeConsoleOnSignal() noexcept;

}  // namespace torvik

#endif  // TORVIK_SERVICES_CONSOLE_H_
