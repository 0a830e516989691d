// SPDX-License-Identifier: MIT
// The buffered reader: lines are found with memchr, fields byte by byte.
#include "services/file_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "failure/failure.h"
#include "services/disk.h"
#include "services/file_errors.h"
#include "text/number_text.h"
#include "text/sjis.h"

namespace torvik {

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
constexpr int kPhysicalEnd = -1;
constexpr int kEndMark = 0x1A;
constexpr int kCr = '\r';
constexpr int kLf = '\n';

bool NothingLeft(int byte) { return byte == kPhysicalEnd || byte == kEndMark; }

// The bytes where a line stops, by their kind in FileReader::next_stop_.
constexpr std::array<char, 4> kStopBytes = {'\r', '\n', '\0', kEndMark};
constexpr std::size_t kCrKind = 0;
constexpr std::size_t kNulKind = 2;
constexpr std::size_t kEndMarkKind = 3;

}  // namespace

FileReader::FileReader(int fd, std::string name)
    : fd_(fd),
      name_(std::move(name)),
      buffer_(std::make_unique_for_overwrite<char[]>(kBlockSize)) {
  ForgetStops();
}

bool FileReader::AtEndOfBuffer() { return NothingLeft(Peek("AtEnd")); }

int FileReader::Peek(const char* operation) {
  if (begin_ == end_ && !Fill(operation)) return kPhysicalEnd;
  return static_cast<unsigned char>(buffer_[begin_]);
}

// Once a read has found the end, the file is not read again until SeekTo.
bool FileReader::Fill(const char* operation) {
  if (physical_end_) return false;
  buffer_offset_ += static_cast<int64_t>(end_);
  begin_ = end_ = 0;
  ForgetStops();
  const int64_t count = CurrentDisk()->Read(fd_, buffer_.get(), kBlockSize);
  if (count < 0) FailWithError(static_cast<int>(-count), operation, name_);
  if (count == 0) {
    physical_end_ = true;
    return false;
  }
  end_ = static_cast<std::size_t>(count);
  LookForLineEnds();
  return true;
}

// Looks at each block once, up to the first end mark, until a CR has been met.
void FileReader::LookForLineEnds() {
  if (met_cr_ || met_end_mark_) return;
  const char* bytes = buffer_.get();
  std::size_t size = end_;
  if (const void* mark = std::memchr(bytes, kEndMark, size); mark != nullptr) {
    size = static_cast<std::size_t>(static_cast<const char*>(mark) - bytes);
    met_end_mark_ = true;
  }
  met_cr_ = std::memchr(bytes, kCr, size) != nullptr;
  if (!met_lf_) met_lf_ = std::memchr(bytes, kLf, size) != nullptr;
}

void FileReader::ConsumeLineFeed(const char* operation) {
  if (Peek(operation) == kLf) ++begin_;
}

void FileReader::Append(std::string& text, const char* bytes, std::size_t size,
                        const char* operation) const {
  if (text.size() + size > static_cast<std::size_t>(kMaxTextLength)) {
    Fail(kOutOfStringSpace, operation, name_);
  }
  text.append(bytes, size);
}

std::size_t FileReader::NextOf(std::size_t kind, std::size_t from) {
  std::size_t& next = next_stop_[kind];
  if (next == kUnknown || next < from) {
    const char* bytes = buffer_.get();
    const void* found = std::memchr(bytes + from, kStopBytes[kind], end_ - from);
    next = found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - bytes)
                            : end_;
  }
  return next;
}

std::size_t FileReader::NextStop(std::size_t from) {
  std::size_t stop = end_;
  for (std::size_t kind = 0; kind < kStopBytes.size(); ++kind) {
    stop = std::min(stop, NextOf(kind, from));
  }
  return stop;
}

void FileReader::ForgetStops() { next_stop_.fill(kUnknown); }

// The usual line stands whole in the buffer, ended by a CR with a byte after it that is not
// preceded by an LF, and holds no NUL and no end mark: it is given as a view into the buffer, its
// line end consumed (an LF that is not right before the CR is a byte of the line like any other).
// Any other line is gathered in line_: each pass takes the bytes up to the next byte that matters
// in one piece, then deals with that byte, and a line that runs over the end of the buffer goes
// on in the next pass.
std::string_view FileReader::ReadLine() {
  constexpr const char* kOperation = "ReadLine";
  if (NothingLeft(Peek(kOperation))) Fail(kInputPastEndOfFile, kOperation, name_);
  const std::size_t cr = NextOf(kCrKind, begin_);
  if (cr + 1 < end_ && (cr == begin_ || buffer_[cr - 1] != kLf) &&
      NextOf(kNulKind, begin_) > cr && NextOf(kEndMarkKind, begin_) > cr &&
      cr - begin_ <= static_cast<std::size_t>(kMaxTextLength)) {
    const std::string_view line(buffer_.get() + begin_, cr - begin_);
    begin_ = cr + (buffer_[cr + 1] == kLf ? 2 : 1);
    return line;
  }
  line_.clear();
  bool after_lf = false;  // the byte before was an LF (a NUL in between breaks the pair)
  while (Peek(kOperation) != kPhysicalEnd) {
    const std::size_t span = NextStop(begin_) - begin_;
    if (span > 0) {
      Append(line_, buffer_.get() + begin_, span, kOperation);
      begin_ += span;
      after_lf = false;
      if (begin_ == end_) continue;
    }
    const char byte = buffer_[begin_];
    if (byte == kEndMark) break;
    ++begin_;
    if (byte == '\0') {
      after_lf = false;
    } else if (byte == kLf || after_lf) {
      Append(line_, &byte, 1, kOperation);
      after_lf = (byte == kLf);
    } else {
      ConsumeLineFeed(kOperation);
      break;
    }
  }
  return line_;
}

int32_t FileReader::ReadPosition() const {
  const int64_t position = 1 + buffer_offset_ + static_cast<int64_t>(begin_);
  if (position > std::numeric_limits<int32_t>::max()) Fail(kOverflow, "ReadPosition", name_);
  return static_cast<int32_t>(position);
}

void FileReader::StartField(const char* operation) {
  int byte = Peek(operation);
  for (; byte == ' '; byte = Peek(operation)) ++begin_;
  if (NothingLeft(byte)) Fail(kInputPastEndOfFile, operation, name_);
}

// After a field that did not end at a comma or a line end: blanks, then one comma or line end.
void FileReader::FinishField(FieldEnd end, const char* operation) {
  if (end != FieldEnd::kOther) return;
  int byte = Peek(operation);
  for (; byte == ' '; byte = Peek(operation)) ++begin_;
  if (byte == ',') {
    ++begin_;
  } else if (byte == kCr) {
    ++begin_;
    ConsumeLineFeed(operation);
  }
}

// Everything up to the closing quote, or to the end of the file when there is none.
std::string FileReader::QuotedField() {
  constexpr const char* kOperation = "ReadText";
  std::string text;
  for (int byte = Peek(kOperation); !NothingLeft(byte); byte = Peek(kOperation)) {
    ++begin_;
    if (byte == '"') break;
    const char c = static_cast<char>(byte);
    if (c != '\0') Append(text, &c, 1, kOperation);
  }
  return text;
}

// Up to a comma or a CR; LFs, a CR directly after an LF, and NULs are dropped.
FileReader::FieldEnd FileReader::UnquotedField(std::string& text) {
  constexpr const char* kOperation = "ReadText";
  bool after_lf = false;
  for (int byte = Peek(kOperation); !NothingLeft(byte); byte = Peek(kOperation)) {
    ++begin_;
    if (byte == ',') return FieldEnd::kComma;
    if (byte == kCr && !after_lf) {
      ConsumeLineFeed(kOperation);
      return FieldEnd::kLineEnd;
    }
    after_lf = (byte == kLf);
    const char c = static_cast<char>(byte);
    if (byte != kLf && byte != kCr && byte != '\0') Append(text, &c, 1, kOperation);
  }
  return FieldEnd::kOther;
}

std::string FileReader::ReadText() {
  constexpr const char* kOperation = "ReadText";
  StartField(kOperation);
  if (Peek(kOperation) == '"') {
    ++begin_;
    std::string text = QuotedField();
    FinishField(FieldEnd::kOther, kOperation);
    return text;
  }
  std::string text;
  FinishField(UnquotedField(text), kOperation);
  const std::size_t start = text.find_first_not_of("\t\n");
  return start == std::string::npos ? Text() : Text(TrimRight(std::string_view(text).substr(start)));
}

// Up to a comma, a blank or a CR; an LF stays in the text, NULs are dropped.
FileReader::FieldEnd FileReader::NumberField(std::string& text, const char* operation) {
  for (int byte = Peek(operation); !NothingLeft(byte) && byte != ' '; byte = Peek(operation)) {
    ++begin_;
    if (byte == ',') return FieldEnd::kComma;
    if (byte == kCr) {
      ConsumeLineFeed(operation);
      return FieldEnd::kLineEnd;
    }
    const char c = static_cast<char>(byte);
    if (c != '\0') Append(text, &c, 1, operation);
  }
  return FieldEnd::kOther;
}

double FileReader::NumberValue(const char* operation) {
  StartField(operation);
  std::string text;
  FinishField(NumberField(text, operation), operation);
  try {
    return TextToNumber(text);
  } catch (const RunFailure& failure) {
    Fail(failure.number(), operation, name_);
  }
}

int16_t FileReader::ReadInteger() {
  const double value = NumberValue("ReadInteger");
  try {
    return RoundToInt16(value);
  } catch (const RunFailure& failure) {
    Fail(failure.number(), "ReadInteger", name_);
  }
}

int32_t FileReader::ReadLong() {
  const double value = NumberValue("ReadLong");
  try {
    return RoundToInt32(value);
  } catch (const RunFailure& failure) {
    Fail(failure.number(), "ReadLong", name_);
  }
}

void FileReader::SeekTo(int64_t offset) {
  const int sought = CurrentDisk()->Seek(fd_, offset);
  if (sought != 0) FailWithError(-sought, "SetReadPosition", name_);
  buffer_offset_ = offset;
  begin_ = end_ = 0;
  ForgetStops();
  physical_end_ = false;
}

}  // namespace torvik
