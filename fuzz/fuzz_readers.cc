// SPDX-License-Identifier: MIT
// The line and field readers on arbitrary bytes.
//
// Input: a count of operations, a repeat byte, a transfer byte, the operation bytes, then the
// file's bytes (the repeat byte can multiply them, so that short inputs reach the 32767-byte limit
// of a line; the transfer byte cuts every read of the disk to that many bytes, 0 not at all). The
// operations run on channel 1 in the order given; then the rest of the file is read line by line.
// Checked: ReadPosition never goes back but by SetReadPosition and never passes FileLength + 1;
// AtEnd agrees with the position; every line and every field is the one the reading rules give,
// and the next read starts where they say; nothing delivered holds a NUL or the end mark; only
// the failures 6, 14 and 62 escape, named by the reading operation and the file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "failure/failure.h"
#include "file_rules.h"
#include "fuzz_check.h"
#include "services/disk.h"
#include "services/files.h"
#include "support/captured_console.h"
#include "support/faulty_disk.h"
#include "support/memory_disk.h"
#include "text/number_text.h"
#include "text/sjis.h"

namespace torvik::fuzzing {
namespace {

constexpr const char* kFile = "F";
constexpr std::size_t kLargestFile = 40 * 1024;  // room for a line over 32767 bytes

// The file is held in memory; reads go through a disk that can cut them short, so that lines and
// fields cross the reader's buffer refills.
testing::MemoryDisk& TheMemory() {
  static testing::MemoryDisk* memory = new testing::MemoryDisk;
  return *memory;
}

testing::FaultyDisk& TheDisk() {
  static testing::FaultyDisk* disk = [] {
    auto* faulty = new testing::FaultyDisk(&TheMemory());
    SetDisk(faulty);
    return faulty;
  }();
  return *disk;
}

std::string Repeated(const std::string& bytes, uint8_t repeat_byte) {
  std::size_t times = repeat_byte >= 0xF8 ? std::size_t{64} << (repeat_byte - 0xF8) : 1;
  if (!bytes.empty()) {
    times = std::min(times, std::max<std::size_t>(1, kLargestFile / bytes.size()));
  }
  std::string file;
  for (std::size_t i = 0; i < times; ++i) file += bytes;
  return file;
}

class ReaderRun {
 public:
  explicit ReaderRun(std::string file) : file_(std::move(file)) {}

  void Operation(uint8_t op) {
    switch (op & 7) {
      case 0:
        Line();
        break;
      case 1:
        Text();
        break;
      case 2:
        Numbers();
        break;
      case 3:
        NumbersAtLineStart();
        break;
      case 4:
        CheckAtEnd();
        break;
      case 5:
        Seek(mark_);
        break;
      case 6:
        mark_ = Position();
        break;
      default:
        Seek(1 + static_cast<int32_t>((op >> 3) * file_.size() / 31));
        break;
    }
  }

  // Reads line after line up to the end, as the log scan does.
  void Drain() {
    while (!CheckAtEnd()) {
      if (!Line()) return;
    }
    Line();  // nothing left: 62
  }

 private:
  int32_t Position() {
    const int32_t position = ReadPosition(kLogChannel);
    FUZZ_CHECK(position >= last_position_, "went back from " + std::to_string(last_position_) +
                                               " to " + std::to_string(position));
    FUZZ_CHECK(position >= 1 && static_cast<std::size_t>(position) <= file_.size() + 1,
               "position " + std::to_string(position) + " in " + std::to_string(file_.size()));
    FUZZ_CHECK(FileLength(kLogChannel) == static_cast<int32_t>(file_.size()), "FileLength");
    last_position_ = position;
    return position;
  }

  std::size_t Offset() { return static_cast<std::size_t>(Position() - 1); }

  bool CheckAtEnd() {
    const std::size_t offset = Offset();
    const bool at_end = AtEnd(kLogChannel);
    FUZZ_CHECK(at_end == ModelAtEnd(file_, offset), "AtEnd at offset " + std::to_string(offset));
    FUZZ_CHECK(Offset() == offset, "AtEnd moved the position");
    return at_end;
  }

  void Seek(int32_t position) {
    SetReadPosition(kLogChannel, position);
    last_position_ = position;
    FUZZ_CHECK(Position() == position, "SetReadPosition " + std::to_string(position));
  }

  static void CheckFailure(const RunFailure& failure, const char* operation, bool numbers) {
    const int n = failure.number();
    FUZZ_CHECK(n == 14 || n == 62 || (numbers && n == 6),
               std::string(operation) + " failed with " + std::to_string(n));
    FUZZ_CHECK(failure.operation() == operation,
               std::string(operation) + " reported as " + failure.operation());
    FUZZ_CHECK(failure.file() == kFile, "failure names the file " + failure.file());
  }

  static void CheckDelivered(const std::string& text, const char* operation) {
    FUZZ_CHECK(text.size() <= 32767, std::string(operation) + " longer than a text");
    FUZZ_CHECK(text.find('\0') == std::string::npos, std::string(operation) + " delivered a NUL");
    FUZZ_CHECK(text.find('\x1A') == std::string::npos,
               std::string(operation) + " delivered the end mark");
  }

  // Gives false when the read failed.
  bool Line() {
    const std::size_t offset = Offset();
    const ModelLine model = ModelReadLine(file_, offset);
    try {
      const std::string line(ReadLine(kLogChannel));
      FUZZ_CHECK(model.failure == 0,
                 "ReadLine gave a line where the rules fail with " + std::to_string(model.failure));
      FUZZ_CHECK(line == model.text,
                 "ReadLine [" + Visible(line) + "], rules [" + Visible(model.text) + "]");
      FUZZ_CHECK(Offset() == model.next, "ReadLine ended at " + std::to_string(Offset()) +
                                             ", rules at " + std::to_string(model.next));
      return true;
    } catch (const RunFailure& failure) {
      CheckFailure(failure, "ReadLine", false);
      FUZZ_CHECK(failure.number() == model.failure,
                 "ReadLine failed with " + std::to_string(failure.number()) + ", rules with " +
                     std::to_string(model.failure));
      if (failure.number() == 62) FUZZ_CHECK(Offset() == offset, "62 moved the position");
      Position();
      return false;
    }
  }

  void Text() {
    const std::size_t offset = Offset();
    const ModelField model = ModelReadText(file_, offset);
    try {
      const std::string text = ReadText(kLogChannel);
      CheckDelivered(text, "ReadText");
      FUZZ_CHECK(model.failure == 0, "ReadText gave a field where the rules fail with " +
                                         std::to_string(model.failure));
      FUZZ_CHECK(text == model.text,
                 "ReadText [" + Visible(text) + "], rules [" + Visible(model.text) + "]");
      FUZZ_CHECK(Offset() == model.next, "ReadText ended at " + std::to_string(Offset()) +
                                             ", rules at " + std::to_string(model.next));
    } catch (const RunFailure& failure) {
      CheckFailure(failure, "ReadText", false);
      FUZZ_CHECK(failure.number() == model.failure,
                 "ReadText failed with " + std::to_string(failure.number()) + ", rules with " +
                     std::to_string(model.failure));
      Position();
    }
  }

  // The value of a number field by the rules: 0 and its failure (6), if any.
  static int NumberFailure(const std::string& text, int64_t low, int64_t high, int64_t* value) {
    try {
      const double number = TextToNumber(text);
      if (number < static_cast<double>(low) || number > static_cast<double>(high)) return 6;
      *value = static_cast<int64_t>(number);
      return 0;
    } catch (const RunFailure& failure) {
      return failure.number();
    }
  }

  // ReadLong or ReadInteger, against the rules: the same value or failure and the same end.
  void Number(bool wide) {
    const char* operation = wide ? "ReadLong" : "ReadInteger";
    const std::size_t offset = Offset();
    const ModelField model = ModelReadNumberField(file_, offset);
    int64_t expected = 0;
    const int expected_failure =
        model.failure != 0 ? model.failure
                           : wide ? NumberFailure(model.text, -2147483648LL, 2147483647, &expected)
                                  : NumberFailure(model.text, -32768, 32767, &expected);
    const std::string shown = std::string(operation) + " at " + std::to_string(offset) +
                              " of field [" + Visible(model.text) + "]";
    try {
      const int64_t value = wide ? ReadLong(kLogChannel) : ReadInteger(kLogChannel);
      FUZZ_CHECK(expected_failure == 0 && value == expected,
                 shown + " gave " + std::to_string(value) + ", rules " +
                     std::to_string(expected) + " failure " + std::to_string(expected_failure));
    } catch (const RunFailure& failure) {
      CheckFailure(failure, operation, true);
      FUZZ_CHECK(failure.number() == expected_failure,
                 shown + " failed with " + std::to_string(failure.number()) + ", rules with " +
                     std::to_string(expected_failure));
      if (failure.number() == 14) {
        Position();
        return;
      }
    }
    FUZZ_CHECK(Offset() == model.next, shown + " ended at " + std::to_string(Offset()) +
                                           ", rules at " + std::to_string(model.next));
  }

  // ReadLong, then ReadInteger on the same field.
  void Numbers() {
    const int32_t start = Position();
    Number(true);
    Seek(start);
    Number(false);
  }

  // The numbers at the start of the current line again: SetReadPosition back to a mark taken
  // before a ReadLine makes the next read start at that line.
  void NumbersAtLineStart() {
    const int32_t start = Position();
    if (!Line()) return;
    Seek(start);
    Numbers();
  }

  std::string file_;
  int32_t last_position_ = 1;
  int32_t mark_ = 1;
};

}  // namespace
}  // namespace torvik::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace torvik;
  using namespace torvik::fuzzing;
  static testing::CapturedConsole* console = new testing::CapturedConsole;
  FuzzInput input(data, size);
  const std::size_t operations = input.Byte() % 32;
  const uint8_t repeat = input.Byte();
  TheDisk().LimitTransfers(input.Byte() % 64);
  std::string ops;
  for (std::size_t i = 0; i < operations; ++i) ops += static_cast<char>(input.Byte());
  const std::string file = Repeated(input.Rest(), repeat);

  TheMemory().Put(kFile, file);
  OpenInput(kFile, kLogChannel);
  ReaderRun run(file);
  for (const char op : ops) run.Operation(static_cast<uint8_t>(op));
  run.Drain();
  CloseFile(kLogChannel);
  FUZZ_CHECK(TheMemory().OpenDescriptors() == 0, "a descriptor stays open");
  FUZZ_CHECK(console->Emitted().empty(), "the readers printed something");
  return 0;
}
