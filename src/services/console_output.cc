// SPDX-License-Identifier: MIT
// The terminal and the transcript output of the screen model; a transcript row is a buffer of
// bytes emitted in one piece.
#include "services/console_output.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string>

#include "text/sjis.h"

namespace torvik {

void ConsoleBytes::Grow(std::size_t count) {
  const std::size_t room = std::max({room_ * 2, size_ + count, std::size_t{4096}});
  auto data = std::make_unique<char[]>(room);
  if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  room_ = room;
}

namespace {

// Appends whole characters of one row, converted to UTF-8 when the console converts.
void AppendShown(SjisToUtf8* encoder, std::string_view shown, ConsoleBytes& out) {
  if (encoder == nullptr) {
    out += shown;
    return;
  }
  char converted[kScreenColumns * SjisToUtf8::kMaxFormBytes];
  out.append(converted, encoder->WriteText(shown, converted));
}

bool IsAscii(char byte) { return static_cast<unsigned char>(byte) < 0x80; }

// ESC [ number final, as the cursor moves are sent.
void AppendNumberSequence(int number, char final, ConsoleBytes& out) {
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, number);
  out += "\x1b[";
  out.append(digits, static_cast<std::size_t>(result.ptr - digits));
  out += final;
}

std::unique_ptr<SjisToUtf8> EncoderFor(const ConsoleSettings& settings) {
  return settings.utf8 ? std::make_unique<SjisToUtf8>() : nullptr;
}

class TerminalOutput : public ConsoleOutput {
 public:
  explicit TerminalOutput(const ConsoleSettings& settings)
      : encoder_(EncoderFor(settings)), colour_enabled_(settings.colour) {
    const std::string sequences =
        std::string(colour_enabled_ ? kResetColourSequence : "") + std::string(kShowCursorSequence);
    end_on_signal_ = {"", std::string(kTerminalLineEnd), sequences,
                      sequences + std::string(kTerminalLineEnd)};
    suspend_on_signal_ = sequences;
  }

  void PutText(int, std::string_view shown, ConsoleBytes& out) override {
    AppendShown(encoder_.get(), shown, out);
  }

  void NewRow(ConsoleBytes& out) override { out += kTerminalLineEnd; }

  void Clear(ConsoleBytes& out) override { AppendEscape(kClearSequence, out); }

  void Move(int from_row, int to_row, int column, ConsoleBytes& out) override {
    if (to_row == 1 && column == 1) {
      AppendEscape(kHomeSequence, out);
      return;
    }
    // The screen below the model may be taller than 25 rows, so other rows are reached by
    // relative moves.
    if (to_row < from_row) AppendNumberSequence(from_row - to_row, 'A', out);
    if (to_row > from_row) AppendNumberSequence(to_row - from_row, 'B', out);
    AppendNumberSequence(column, 'G', out);
    sent_escape_ = true;
  }

  void Colour(int colour, ConsoleBytes& out) override {
    if (!colour_enabled_) return;
    colour_shown_ = colour % 16;
    AppendEscape(kColourSequences[colour_shown_], out);
  }

  void CursorVisibility(bool visible, ConsoleBytes& out) override {
    cursor_hidden_ = !visible;
    AppendEscape(visible ? kShowCursorSequence : kHideCursorSequence, out);
  }

  void Bell(ConsoleBytes& out) override { out += '\x07'; }

  void End(bool row_used, ConsoleBytes& out) override {
    out += end_on_signal_[EndIndex(row_used)];
    sent_escape_ = false;
  }

  void WriteOnSignal(Moment moment, bool row_used, ConsoleDevice& device) const noexcept override {
    switch (moment) {
      case Moment::kEnd:
        device.Write(end_on_signal_[EndIndex(row_used)]);
        break;
      case Moment::kSuspend:
        if (sent_escape_) device.Write(suspend_on_signal_);
        break;
      case Moment::kResume:
        if (colour_shown_ >= 0) device.Write(kColourSequences[colour_shown_]);
        if (cursor_hidden_) device.Write(kHideCursorSequence);
        break;
    }
  }

  bool prompt() const override { return true; }

 private:
  void AppendEscape(std::string_view sequence, ConsoleBytes& out) {
    out += sequence;
    sent_escape_ = true;
  }

  size_t EndIndex(bool row_used) const noexcept {
    return (sent_escape_ ? 2 : 0) + (row_used ? 1 : 0);
  }

  std::unique_ptr<SjisToUtf8> encoder_;
  bool colour_enabled_;
  bool sent_escape_ = false;
  int colour_shown_ = -1;  // the colour of the last colour sequence, -1 before any
  bool cursor_hidden_ = false;
  // The end of the run by (escape sequence sent, row used): none, line end, sequences, both.
  std::array<std::string, 4> end_on_signal_;
  std::string suspend_on_signal_;
};

class TranscriptOutput : public ConsoleOutput {
 public:
  explicit TranscriptOutput(const ConsoleSettings& settings) : encoder_(EncoderFor(settings)) {}

  void PutText(int column, std::string_view shown, ConsoleBytes&) override {
    const int start = column - 1;
    const int size = static_cast<int>(shown.size());
    if (length_ < start) {
      std::memset(bytes_.data() + length_, ' ', static_cast<size_t>(start - length_));
      if (encoder_) std::fill(kinds_.begin() + length_, kinds_.begin() + start, kSingle);
    }
    std::memcpy(bytes_.data() + start, shown.data(), shown.size());
    if (encoder_) MarkCharacters(start, shown);
    length_ = std::max(length_, start + size);
  }

  void NewRow(ConsoleBytes& out) override {
    AppendRow(out);
    out += '\n';
    length_ = 0;
  }

  void Clear(ConsoleBytes& out) override {
    if (length_ > 0) NewRow(out);
  }

  void Move(int from_row, int to_row, int, ConsoleBytes& out) override {
    if (from_row != to_row && length_ > 0) NewRow(out);
  }

  void Colour(int, ConsoleBytes&) override {}
  void CursorVisibility(bool, ConsoleBytes&) override {}
  void Bell(ConsoleBytes& out) override { out += '\x07'; }

  void End(bool, ConsoleBytes& out) override {
    if (length_ > 0) {
      AppendRow(out);
      out += '\n';
    }
    length_ = 0;
  }

  // A transcript has nothing to restore; the row being built is not emitted on a signal.
  void WriteOnSignal(Moment, bool, ConsoleDevice&) const noexcept override {}

  bool prompt() const override { return false; }

 private:
  // Where each byte of the row stands in its character, kept only when the row is converted,
  // so that a character cut by an overwrite is shown as the single bytes that are left of it.
  enum Kind : unsigned char { kSingle, kFirst, kSecond };

  void MarkCharacters(int start, std::string_view shown) {
    for (size_t i = 0; i < shown.size();) {
      const bool pair = IsLeadByte(static_cast<unsigned char>(shown[i])) && i + 1 < shown.size();
      kinds_[start + i] = pair ? kFirst : kSingle;
      if (pair) kinds_[start + i + 1] = kSecond;
      i += pair ? 2 : 1;
    }
  }

  // The row up to the furthest column written; without conversion its bytes as they stand.
  void AppendRow(ConsoleBytes& out) const {
    if (encoder_ == nullptr) {
      out.append(bytes_.data(), static_cast<size_t>(length_));
      return;
    }
    char converted[kScreenColumns * SjisToUtf8::kMaxFormBytes];
    size_t used = 0;
    for (int i = 0; i < length_;) {
      if (IsAscii(bytes_[i])) {  // never the first byte of a pair: shown as it is
        converted[used++] = bytes_[i++];
        continue;
      }
      const bool pair = kinds_[i] == kFirst && i + 1 < length_ && kinds_[i + 1] == kSecond;
      const int size = pair ? 2 : 1;
      used += encoder_->WriteCharacter(std::string_view(bytes_.data() + i, size), converted + used);
      i += size;
    }
    out.append(converted, used);
  }

  std::unique_ptr<SjisToUtf8> encoder_;
  std::array<char, kScreenColumns> bytes_{};
  std::array<Kind, kScreenColumns> kinds_{};
  int length_ = 0;  // the furthest column written on the row
};

}  // namespace

std::unique_ptr<ConsoleOutput> MakeConsoleOutput(const ConsoleSettings& settings) {
  if (settings.terminal) return std::make_unique<TerminalOutput>(settings);
  return std::make_unique<TranscriptOutput>(settings);
}

}  // namespace torvik
