#include "services/console_output.h"

#include <array>
#include <algorithm>
#include <string>

namespace torvik {

namespace {

// Appends one character, converted to UTF-8 when the console converts.
void AppendShown(SjisToUtf8* encoder, std::string_view character, std::string& out) {
  if (encoder == nullptr) {
    out += character;
  } else {
    encoder->AppendCharacter(character, out);
  }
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

  void PutCharacter(int, std::string_view character, std::string& out) override {
    AppendShown(encoder_.get(), character, out);
  }

  void NewRow(std::string& out) override { out += kTerminalLineEnd; }

  void Clear(std::string& out) override { AppendEscape(kClearSequence, out); }

  void Move(int from_row, int to_row, int column, std::string& out) override {
    if (to_row == 1 && column == 1) {
      AppendEscape(kHomeSequence, out);
      return;
    }
    // The screen below the model may be taller than 25 rows, so other rows are reached by
    // relative moves.
    if (to_row < from_row) AppendEscape("\x1b[" + std::to_string(from_row - to_row) + "A", out);
    if (to_row > from_row) AppendEscape("\x1b[" + std::to_string(to_row - from_row) + "B", out);
    AppendEscape("\x1b[" + std::to_string(column) + "G", out);
  }

  void Colour(int colour, std::string& out) override {
    if (!colour_enabled_) return;
    colour_shown_ = colour % 16;
    AppendEscape(kColourSequences[colour_shown_], out);
  }

  void CursorVisibility(bool visible, std::string& out) override {
    cursor_hidden_ = !visible;
    AppendEscape(visible ? kShowCursorSequence : kHideCursorSequence, out);
  }

  void Bell(std::string& out) override { out += '\x07'; }

  std::string EndBytes(bool row_used) const override {
    return std::string(end_on_signal_[EndIndex(row_used)]);
  }

  void End(bool row_used, std::string& out) override {
    out += EndBytes(row_used);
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
  void AppendEscape(std::string_view sequence, std::string& out) {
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

  void PutCharacter(int column, std::string_view character, std::string&) override {
    const int start = column - 1;
    for (; length_ < start; ++length_) cells_[length_] = {' ', Cell::kSingle};
    if (character.size() == 2) {
      cells_[start] = {character[0], Cell::kFirst};
      cells_[start + 1] = {character[1], Cell::kSecond};
    } else {
      cells_[start] = {character[0], Cell::kSingle};
    }
    length_ = std::max(length_, start + static_cast<int>(character.size()));
  }

  void NewRow(std::string& out) override {
    out += RowBytes();
    out += '\n';
    length_ = 0;
  }

  void Clear(std::string& out) override {
    if (length_ > 0) NewRow(out);
  }

  void Move(int from_row, int to_row, int, std::string& out) override {
    if (from_row != to_row && length_ > 0) NewRow(out);
  }

  void Colour(int, std::string&) override {}
  void CursorVisibility(bool, std::string&) override {}
  void Bell(std::string& out) override { out += '\x07'; }

  std::string EndBytes(bool) const override { return length_ > 0 ? RowBytes() + "\n" : ""; }

  void End(bool row_used, std::string& out) override {
    out += EndBytes(row_used);
    length_ = 0;
  }

  // A transcript has nothing to restore; the row being built is not emitted on a signal.
  void WriteOnSignal(Moment, bool, ConsoleDevice&) const noexcept override {}

  bool prompt() const override { return false; }

 private:
  // A cell remembers whether its byte began a double-byte character or ended one, so that a
  // character cut by an overwrite is shown as the single bytes that are left of it.
  struct Cell {
    enum Kind : unsigned char { kSingle, kFirst, kSecond };
    char byte;
    Kind kind;
  };

  std::string RowBytes() const {
    std::string bytes;
    for (int i = 0; i < length_;) {
      const bool pair = cells_[i].kind == Cell::kFirst && i + 1 < length_ &&
                        cells_[i + 1].kind == Cell::kSecond;
      const char character[2] = {cells_[i].byte, pair ? cells_[i + 1].byte : '\0'};
      AppendShown(encoder_.get(), std::string_view(character, pair ? 2 : 1), bytes);
      i += pair ? 2 : 1;
    }
    return bytes;
  }

  std::unique_ptr<SjisToUtf8> encoder_;
  std::array<Cell, kScreenColumns> cells_{};
  int length_ = 0;  // the furthest column written on the row
};

}  // namespace

std::unique_ptr<ConsoleOutput> MakeConsoleOutput(const ConsoleSettings& settings) {
  if (settings.terminal) return std::make_unique<TerminalOutput>(settings);
  return std::make_unique<TranscriptOutput>(settings);
}

}  // namespace torvik
