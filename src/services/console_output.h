// SPDX-License-Identifier: MIT
// The two ways of showing the screen model: a terminal (ANSI sequences, colours, the hidden
// cursor, CR LF at each wrap) or a plain transcript (one LF-ended line per screen row, each row
// emitted once in its final state). The model decides where each character goes; an output turns
// those events into the bytes for the device, appended to `out`.
#ifndef TORVIK_SERVICES_CONSOLE_OUTPUT_H_
#define TORVIK_SERVICES_CONSOLE_OUTPUT_H_

#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "services/console.h"
#include "services/sjis_to_utf8.h"

namespace torvik {

// The bytes built for the device. Appending is inline and the room is kept when the bytes are
// cleared, so that a row costs a copy; clearing never allocates (the signal handlers rely on it).
class ConsoleBytes {
 public:
  void append(const char* bytes, std::size_t count) {
    if (count == 0) return;
    if (count > room_ - size_) Grow(count);
    std::memcpy(data_.get() + size_, bytes, count);
    size_ += count;
  }
  void append(std::string_view bytes) { append(bytes.data(), bytes.size()); }
  ConsoleBytes& operator+=(std::string_view bytes) {
    append(bytes);
    return *this;
  }
  ConsoleBytes& operator+=(char byte) {
    if (size_ == room_) Grow(1);
    data_[size_++] = byte;
    return *this;
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() { size_ = 0; }
  std::string_view view() const { return std::string_view(data_.get(), size_); }

 private:
  void Grow(std::size_t count);

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t room_ = 0;
};

// The foreground colour sequences of colours 0-15 (16-31 show as 0-15: blinking is not shown).
// Colour 7 is the screen's ordinary text colour: the terminal's own foreground (39), not white, so
// the text stays readable on a light background.
inline constexpr std::array<std::string_view, 16> kColourSequences = {
    "\x1b[30m", "\x1b[34m", "\x1b[32m", "\x1b[36m",  //  0 black,  1 blue,     2 green,  3 cyan
    "\x1b[31m", "\x1b[35m", "\x1b[33m", "\x1b[39m",  //  4 red,    5 magenta,  6 yellow, 7 text
    "\x1b[90m", "\x1b[94m", "\x1b[92m", "\x1b[96m",  //  8-11 the bright ones of 0-3
    "\x1b[91m", "\x1b[95m", "\x1b[93m", "\x1b[97m",  // 12-15 the bright ones of 4-7
};
inline constexpr std::string_view kClearSequence = "\x1b[H\x1b[2J";
inline constexpr std::string_view kHomeSequence = "\x1b[H";
inline constexpr std::string_view kHideCursorSequence = "\x1b[?25l";
inline constexpr std::string_view kShowCursorSequence = "\x1b[?25h";
inline constexpr std::string_view kResetColourSequence = "\x1b[0m";
inline constexpr std::string_view kTerminalLineEnd = "\r\n";

class ConsoleOutput {
 public:
  virtual ~ConsoleOutput() = default;

  // Characters printed from `column` of the current row on: whole characters by the lead-byte
  // rule (a lead byte and the byte after it; a lead byte at the end is a character of its own),
  // no control byte, all within column 80.
  virtual void PutText(int column, std::string_view shown, ConsoleBytes& out) = 0;
  // The cursor goes to column 1 of the next row: a line end, a wrap or the pending move.
  virtual void NewRow(ConsoleBytes& out) = 0;
  virtual void Clear(ConsoleBytes& out) = 0;
  // The cursor goes from row `from_row` to (`to_row`, `column`).
  virtual void Move(int from_row, int to_row, int column, ConsoleBytes& out) = 0;
  virtual void Colour(int colour, ConsoleBytes& out) = 0;
  virtual void CursorVisibility(bool visible, ConsoleBytes& out) = 0;
  virtual void Bell(ConsoleBytes& out) = 0;

  // What the end of the run sends, given whether the current row holds anything. End forgets what
  // it has ended, so a second End adds nothing.
  virtual void End(bool row_used, ConsoleBytes& out) = 0;

  // For the signal handlers: writes the bytes of that moment straight to the device, from bytes
  // built beforehand (no allocation).
  enum class Moment { kEnd, kSuspend, kResume };
  virtual void WriteOnSignal(Moment moment, bool row_used,
                             ConsoleDevice& device) const noexcept = 0;

  // Whether the bytes are meant to reach the screen promptly (terminal) or in large blocks.
  virtual bool prompt() const = 0;
};

std::unique_ptr<ConsoleOutput> MakeConsoleOutput(const ConsoleSettings& settings);

}  // namespace torvik

#endif  // TORVIK_SERVICES_CONSOLE_OUTPUT_H_
