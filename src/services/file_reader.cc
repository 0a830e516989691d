// The buffered reader: lines are found through the stop bytes of each block, fields byte by byte.
#include "services/file_reader.h"

#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "services/disk.h"
#include "failure/failure.h"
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

// The marks of the bytes up to 0x1A, 64 bytes to a word, for the whole 64-byte groups of the
// bytes; gives how many bytes were marked.
#if defined(__SSE2__)
unsigned LowBytesIn(const char* bytes) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(block, _mm_set1_epi8(kEndMark)), block);
  return static_cast<unsigned>(_mm_movemask_epi8(low));
}

std::size_t MarkLowBytes(const char* bytes, std::size_t size, uint64_t* words) {
  std::size_t i = 0;
  for (; i + 64 <= size; i += 64) {
    words[i / 64] = uint64_t{LowBytesIn(bytes + i)} | uint64_t{LowBytesIn(bytes + i + 16)} << 16 |
                    uint64_t{LowBytesIn(bytes + i + 32)} << 32 |
                    uint64_t{LowBytesIn(bytes + i + 48)} << 48;
  }
  return i;
}
#else
std::size_t MarkLowBytes(const char*, std::size_t, uint64_t*) { return 0; }
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TORVIK_AVX2_MARKS 1
__attribute__((target("avx2"))) unsigned LowBytesInAvx2(const char* bytes) {
  const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
  const __m256i low = _mm256_cmpeq_epi8(_mm256_min_epu8(block, _mm256_set1_epi8(kEndMark)), block);
  return static_cast<unsigned>(_mm256_movemask_epi8(low));
}

__attribute__((target("avx2"))) std::size_t MarkLowBytesAvx2(const char* bytes, std::size_t size,
                                                             uint64_t* words) {
  std::size_t i = 0;
  for (; i + 64 <= size; i += 64) {
    words[i / 64] = uint64_t{LowBytesInAvx2(bytes + i)} |
                    uint64_t{LowBytesInAvx2(bytes + i + 32)} << 32;
  }
  return i;
}

// Whether the processor has AVX2, asked once.
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

}  // namespace

LineByteIndex::LineByteIndex(std::size_t capacity)
    : words_(std::make_unique<uint64_t[]>(capacity / 64 + 1)) {}

void LineByteIndex::Build(const char* bytes, std::size_t size) {
  bytes_ = bytes;
  size_ = size;
  word_count_ = (size + 63) / 64;
  std::size_t i = 0;
#if defined(TORVIK_AVX2_MARKS)
  i = HasAvx2() ? MarkLowBytesAvx2(bytes, size, words_.get()) : MarkLowBytes(bytes, size, words_.get());
#else
  i = MarkLowBytes(bytes, size, words_.get());
#endif
  // Whole words are marked; the bytes after them one by one, into a word of their own.
  for (; i < size; i += 64) {
    uint64_t word = 0;
    for (std::size_t j = i; j < size && j < i + 64; ++j) {
      if (static_cast<unsigned char>(bytes[j]) <= kEndMark) word |= uint64_t{1} << (j - i);
    }
    words_[i / 64] = word;
  }
}

FileReader::FileReader(int fd, std::string name)
    : fd_(fd),
      name_(std::move(name)),
      buffer_(std::make_unique_for_overwrite<char[]>(kBlockSize)),
      stops_(kBlockSize) {}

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
  stops_.Build(buffer_.get(), 0);
  const int64_t count = CurrentDisk()->Read(fd_, buffer_.get(), kBlockSize);
  if (count < 0) FailWithError(static_cast<int>(-count), operation, name_);
  if (count == 0) {
    physical_end_ = true;
    return false;
  }
  end_ = static_cast<std::size_t>(count);
  stops_.Build(buffer_.get(), end_);
  return true;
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

// Whether the next byte after the CR is an LF is known without reading on; the CR is not
// preceded by an LF, since the line's first stop byte is the CR.
bool FileReader::ViewBufferedLine(std::string_view& line) {
  const char* bytes = buffer_.get() + begin_;
  const std::size_t size = end_ - begin_;
  const std::size_t span = stops_.Next(begin_) - begin_;
  if (span + 1 >= size || bytes[span] != kCr || span > static_cast<std::size_t>(kMaxTextLength)) {
    return false;
  }
  line = std::string_view(bytes, span);
  begin_ += span + (bytes[span + 1] == kLf ? 2 : 1);
  return true;
}

bool FileReader::ReadBufferedLine(std::string& line) {
  std::string_view view;
  if (!ViewBufferedLine(view)) return false;
  line.append(view);
  return true;
}

std::string_view FileReader::ReadLineView(std::string& spare) {
  std::string_view line;
  if (ViewBufferedLine(line)) return line;
  ReadLineInto(spare);
  return spare;
}

// Each pass takes the bytes up to the next byte that matters in one piece, then deals with that
// byte; a line that runs over the end of the buffer goes on in the next pass.
void FileReader::ReadLineInto(std::string& line) {
  constexpr const char* kOperation = "ReadLine";
  line.clear();
  if (ReadBufferedLine(line)) return;
  if (NothingLeft(Peek(kOperation))) Fail(kInputPastEndOfFile, kOperation, name_);
  bool after_lf = false;  // the byte before was an LF (a NUL in between breaks the pair)
  while (Peek(kOperation) != kPhysicalEnd) {
    const char* bytes = buffer_.get() + begin_;
    const std::size_t span = stops_.Next(begin_) - begin_;
    if (span > 0) {
      Append(line, bytes, span, kOperation);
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
      Append(line, &byte, 1, kOperation);
      after_lf = (byte == kLf);
    } else {
      ConsumeLineFeed(kOperation);
      break;
    }
  }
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
  return start == std::string::npos ? Text() : TrimRight(std::string_view(text).substr(start));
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
  stops_.Build(buffer_.get(), 0);
  physical_end_ = false;
}

}  // namespace torvik
