// SPDX-License-Identifier: MIT
// The screen model: cursor, wrapping and the rules of printed text. Text goes to the output
// of the mode in runs of whole characters, as much of a row at a time as fits. Also the console
// kept in memory for a run whose standard output carries an export.
#include "services/console.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstring>
#include <utility>

#include "failure/failure.h"
#include "services/console_device.h"
#include "services/console_output.h"
#include "text/sjis.h"

namespace torvik {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kFlushInterval = std::chrono::milliseconds(100);
constexpr size_t kBlockSize = 64 * 1024;  // a transcript goes out in blocks of this size
constexpr std::array<char, kScreenColumns> kBlanks = [] {
  std::array<char, kScreenColumns> blanks{};
  blanks.fill(' ');
  return blanks;
}();

class Console {
 public:
  Console(const ConsoleSettings& settings, std::unique_ptr<ConsoleDevice> device)
      : device_(std::move(device)),
        output_(MakeConsoleOutput(settings)),
        prompt_(output_->prompt()) {}
  // A console that is replaced, or left at the end of the process, still delivers what it has
  // built; only the row being built and the end sequences wait for FinishConsole.
  ~Console() {
    if (!pending_.empty()) device_->Write(pending_.view());
  }

  void ClearScreen() {
    output_->Clear(pending_);
    row_ = 1;
    column_ = 1;
    row_used_ = false;
    AfterOutput();
  }

  void SetColour(int colour) {
    if (colour < 0 || colour > 31) Fail(kIllegalFunctionCall, "SetColour");
    output_->Colour(colour, pending_);
    AfterOutput();
  }

  void MoveCursor(int row, int column, int visibility) {
    if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns ||
        visibility < -1 || visibility > 1) {
      Fail(kIllegalFunctionCall, "MoveCursor");
    }
    output_->Move(row_, row, column, pending_);
    if (row != row_) row_used_ = false;
    row_ = row;
    column_ = column;
    if (visibility >= 0) output_->CursorVisibility(visibility == 1, pending_);
    AfterOutput();
  }

  int CursorRow() {
    if (column_ > kScreenColumns) {
      NewRow();
      AfterOutput();
    }
    return row_;
  }

  int CursorColumn() const { return column_ > kScreenColumns ? 1 : column_; }

  void TabTo(int column) {
    if (column > kScreenColumns) column %= kScreenColumns;
    if (column < 1) column = 1;
    if (column_ > column) NewRow();
    if (column_ < column) Put(std::string_view(kBlanks.data(), column - column_));
    AfterOutput();
  }

  void PrintText(std::string_view text, bool line_end) {
    for (size_t i = 0; i < text.size();) {
      if (column_ > kScreenColumns) NewRow();
      i = PrintRowPart(text, i);
    }
    if (line_end) NewRow();
    AfterOutput();
  }

  void Beep() {
    output_->Bell(pending_);
    AfterOutput();
  }

  std::string PollKey() {
    if (prompt_) Flush();  // what stands on the screen is seen while keys are read
    return device_->PollKey();
  }

  void Finish() {
    output_->End(row_used_, pending_);
    if (row_used_) {
      row_ = std::min(row_ + 1, kScreenRows);
      column_ = 1;
      row_used_ = false;
    }
    Flush();
  }

  int OutputError() const { return device_->WriteError(); }

  void Flush() {
    if (!pending_.empty()) device_->Write(pending_.view());
    pending_.clear();
    device_->Flush();
    last_flush_ = Clock::now();
  }

  // Signal-safe: only writes bytes that exist already.
  void WriteOnSignal(ConsoleOutput::Moment moment, bool with_pending) noexcept {
    if (with_pending && !pending_.empty()) {
      device_->Write(pending_.view());
      pending_.clear();  // no allocation: the buffer stays as it is
    }
    output_->WriteOnSignal(moment, row_used_, *device_);
  }

 private:
  // Prints the characters of the text from byte i on that fit in the current row (the cursor
  // stands within it), all in one piece, and gives the byte where the next row goes on. A
  // double-byte character does not start in the last column: a blank goes there and the row
  // ends, and the character is printed from column 1 of the next row.
  size_t PrintRowPart(std::string_view text, size_t i) {
    const size_t room = static_cast<size_t>(kScreenColumns + 1 - column_);
    const size_t left = text.size() - i;
    const size_t taken = left <= room ? left : FittingBytes(text, i, room);
    if (taken == 0) {
      Put(" ");
      NewRow();
      return i;
    }
    char shown[kScreenColumns];
    for (size_t k = 0; k < taken; ++k) shown[k] = Shown(static_cast<unsigned char>(text[i + k]));
    Put(std::string_view(shown, taken));
    return i + taken;
  }

  // The bytes of the whole characters from byte i on that fit in `room` columns.
  static size_t FittingBytes(std::string_view text, size_t i, size_t room) {
    size_t taken = 0;
    while (i + taken < text.size()) {
      const auto length = static_cast<size_t>(CharBytesAt(text, i + taken));
      if (taken + length > room) break;
      taken += length;
    }
    return taken;
  }

  // A control byte from data is shown as "?", one byte for one byte, whatever character it
  // belongs to.
  static char Shown(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F ? '?' : static_cast<char>(byte);
  }

  // Whole characters that fit in the current row from the cursor on.
  void Put(std::string_view shown) {
    output_->PutText(column_, shown, pending_);
    column_ += static_cast<int>(shown.size());
    row_used_ = true;
  }

  void NewRow() {
    output_->NewRow(pending_);
    row_ = std::min(row_ + 1, kScreenRows);  // below the last row the screen scrolls
    column_ = 1;
    row_used_ = false;
  }

  void AfterOutput() {
    if (prompt_ ? (Clock::now() - last_flush_ >= kFlushInterval ||
                             pending_.size() >= kBlockSize)
                          : pending_.size() >= kBlockSize) {
      Flush();
    }
  }

  std::unique_ptr<ConsoleDevice> device_;
  std::unique_ptr<ConsoleOutput> output_;
  const bool prompt_;     // the output's bytes are meant to reach the screen promptly
  ConsoleBytes pending_;  // bytes ready for the device
  Clock::time_point last_flush_ = Clock::now();
  int row_ = 1;
  int column_ = 1;  // 81 when the cursor stands past the last column
  bool row_used_ = false;  // anything printed on the current row
};

// The console kept in memory: a fixed buffer, so that the signal handlers' last output into it
// neither allocates nor locks; what does not fit is dropped.
class MemoryDevice : public ConsoleDevice {
 public:
  void Write(std::string_view bytes) override {
    const size_t room = sizeof kept_ - size_;
    const size_t taken = std::min(room, bytes.size());
    std::memcpy(kept_ + size_, bytes.data(), taken);
    size_ = size_ + taken;
  }
  std::string PollKey() override { return ""; }

  static std::string_view Kept() { return std::string_view(kept_, size_); }
  static void Clear() { size_ = 0; }

 private:
  static inline char kept_[16384];
  static inline volatile size_t size_ = 0;
};

std::unique_ptr<Console> the_console;
// Set while an operation changes the console, so that a signal handler leaves its buffer alone.
volatile std::sig_atomic_t console_busy = 0;

class BusyScope {
 public:
  BusyScope() : previous_(console_busy) { console_busy = 1; }
  ~BusyScope() { console_busy = previous_; }

 private:
  std::sig_atomic_t previous_;
};

Console& Current() {
  if (the_console == nullptr) StartDefaultConsole();
  return *the_console;
}

void OnSignal(ConsoleOutput::Moment moment) noexcept {
  Console* console = the_console.get();
  if (console != nullptr) console->WriteOnSignal(moment, console_busy == 0);
}

}  // namespace

void StartConsole(const ConsoleSettings& settings, std::unique_ptr<ConsoleDevice> device) {
  BusyScope busy;
  the_console = std::make_unique<Console>(settings, std::move(device));
}

void StartDefaultConsole() {
  StartConsole(ConsoleSettings{}, std::make_unique<DescriptorDevice>(kStandardOutput));
}

void FinishConsole() {
  BusyScope busy;
  Current().Finish();
}

void ClearScreen() {
  BusyScope busy;
  Current().ClearScreen();
}

void SetColour(int colour) {
  BusyScope busy;
  Current().SetColour(colour);
}

void MoveCursor(int row, int column) {
  BusyScope busy;
  Current().MoveCursor(row, column, -1);
}

void MoveCursor(int row, int column, int visibility) {
  BusyScope busy;
  if (visibility < 0) Fail(kIllegalFunctionCall, "MoveCursor");
  Current().MoveCursor(row, column, visibility);
}

int CursorRow() {
  BusyScope busy;
  return Current().CursorRow();
}

int CursorColumn() {
  BusyScope busy;
  return Current().CursorColumn();
}

void TabTo(int column) {
  BusyScope busy;
  Current().TabTo(column);
}

void PrintText(std::string_view text, bool line_end) {
  BusyScope busy;
  Current().PrintText(text, line_end);
}

void Beep() {
  BusyScope busy;
  Current().Beep();
}

std::string PollKey() {
  BusyScope busy;
  return Current().PollKey();
}

int ConsoleOutputError() {
  BusyScope busy;
  return Current().OutputError();
}

void FlushConsole() {
  BusyScope busy;
  Current().Flush();
}

void KeepConsoleInMemory() {
  MemoryDevice::Clear();
  ConsoleSettings settings;
  settings.colour = false;
  StartConsole(settings, std::make_unique<MemoryDevice>());
}

std::vector<std::string> TakeConsoleLines() {
  FinishConsole();
  std::vector<std::string> lines;
  std::string line;
  for (char byte : MemoryDevice::Kept()) {
    if (byte == '\a') continue;
    if (byte != '\n') {
      line += byte;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    line.clear();
  }
  if (!line.empty()) lines.push_back(line);
  MemoryDevice::Clear();
  return lines;
}

void FinishConsoleOnSignal() noexcept { OnSignal(ConsoleOutput::Moment::kEnd); }
void SuspendConsoleOnSignal() noexcept { OnSignal(ConsoleOutput::Moment::kSuspend); }
void ResumeConsoleOnSignal() noexcept { OnSignal(ConsoleOutput::Moment::kResume); }

}  // namespace torvik
