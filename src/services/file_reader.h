// SPDX-License-Identifier: MIT
// Buffered reading of one open text file: lines, fields, positions.
//
// The file is read in blocks through the current disk, never byte by byte and never whole. The
// byte 0x1A ends the file: it and what follows are never delivered. NUL bytes are dropped from
// what is delivered but count for positions and for the rules that look at neighbouring bytes.
// Failures are raised naming the reading operation and the file as the tool holds it.
#ifndef TORVIK_SERVICES_FILE_READER_H_
#define TORVIK_SERVICES_FILE_READER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace torvik {

class FileReader {
 public:
  // Reads the open descriptor `fd` from its current offset 0; `name` is used in failures.
  FileReader(int fd, std::string name);

  // True at the physical end of the file or when the next byte is the end mark 0x1A.
  bool AtEnd() { return begin_ < end_ ? buffer_[begin_] == kEndMarkByte : AtEndOfBuffer(); }
  // The next line without its line end, as a view that stays valid until the next call on the
  // reader: bytes up to a CR (consumed, with an LF right after it), the end mark or the physical
  // end. An LF does not end a line, and a CR directly after an LF stays in it. Nothing left fails
  // with 62, a line over 32767 bytes with 14.
  std::string_view ReadLine();
  // The field readers: blanks (0x20) skipped first, nothing left then fails with 62; a field over
  // 32767 bytes fails with 14; a number outside its type fails with 6. Each consumes the comma or
  // the CR (with its LF) that ends its field.
  std::string ReadText();
  int16_t ReadInteger();
  int32_t ReadLong();

  // 1 + the number of bytes consumed so far; beyond 32-bit positions fails with 6.
  int32_t ReadPosition() const;
  // True when the bytes read from the file so far, up to its end mark, hold an LF but no CR: a
  // file with Linux line ends, which reads as one line.
  bool MetLfWithoutCr() const { return met_lf_ && !met_cr_; }
  // Discards the buffer and the end state; the next read starts at byte `offset` (from 0).
  void SeekTo(int64_t offset);

 private:
  enum class FieldEnd { kComma, kLineEnd, kOther };
  static constexpr char kEndMarkByte = 0x1A;

  // AtEnd when the buffer is used up: refills it first.
  bool AtEndOfBuffer();
  // The offset of the first CR, LF, NUL or end mark at or after `from` in the buffer, or end_
  // when there is none: the bytes where a line being read must stop and look.
  std::size_t NextStop(std::size_t from);
  // The offset of the first stop byte of the kind (an index of next_stop_) at or after `from`,
  // or end_.
  std::size_t NextOf(std::size_t kind, std::size_t from);
  // Forgets where the stop bytes stand, for a buffer filled anew.
  void ForgetStops();

  // The next byte (0-255), -1 at the physical end; refills the buffer when it is used up.
  int Peek(const char* operation);
  bool Fill(const char* operation);
  void LookForLineEnds();
  void ConsumeLineFeed(const char* operation);
  void Append(std::string& text, const char* bytes, std::size_t size, const char* operation) const;

  // The common part of the field readers.
  void StartField(const char* operation);
  void FinishField(FieldEnd end, const char* operation);
  std::string QuotedField();
  FieldEnd UnquotedField(std::string& text);
  FieldEnd NumberField(std::string& text, const char* operation);
  double NumberValue(const char* operation);

  int fd_;
  std::string name_;
  std::unique_ptr<char[]> buffer_;
  std::string line_;  // the line last read, when it did not stand whole in the buffer
  // By kind of stop byte, the offset of the next one in the buffer as last searched (end_ when
  // there is none, kUnknown before the first search), so that memchr looks at each byte of the
  // buffer at most once for each kind, even in a line of many LFs.
  static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
  std::array<std::size_t, 4> next_stop_;
  std::size_t begin_ = 0;      // the next byte to deliver
  std::size_t end_ = 0;        // the end of the bytes read into the buffer
  int64_t buffer_offset_ = 0;  // the file offset of buffer_[0]
  bool physical_end_ = false;  // a read found the end of the file
  bool met_lf_ = false;        // the blocks read held an LF before any end mark
  bool met_cr_ = false;        // ... a CR
  bool met_end_mark_ = false;  // ... the end mark 0x1A: the bytes after it are not looked at
};

}  // namespace torvik

#endif  // TORVIK_SERVICES_FILE_READER_H_
