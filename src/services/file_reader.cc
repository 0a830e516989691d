// The buffered reader: lines are scanned span by span, fields byte by byte.
#include "services/file_reader.h"

#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "services/disk.h"
#include "services/failure.h"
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

bool IsLineByte(unsigned char byte) {
  return byte == kCr || byte == kLf || byte == '\0' || byte == kEndMark;
}

// The search byte by byte from offset i: the tail of the block search, or all of it where there
// are no vector instructions.
std::size_t FindLineByteFrom(const char* bytes, std::size_t i, std::size_t size) {
  for (; i < size; ++i) {
    if (IsLineByte(static_cast<unsigned char>(bytes[i]))) return i;
  }
  return size;
}

#if defined(__SSE2__)
// The bit mask of the stop bytes among the 16 bytes at `bytes`.
unsigned StopBytesIn(const char* bytes) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i cr = _mm_cmpeq_epi8(block, _mm_set1_epi8(kCr));
  const __m128i lf = _mm_cmpeq_epi8(block, _mm_set1_epi8(kLf));
  const __m128i nul = _mm_cmpeq_epi8(block, _mm_setzero_si128());
  const __m128i mark = _mm_cmpeq_epi8(block, _mm_set1_epi8(kEndMark));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(cr, lf),
                                                              _mm_or_si128(nul, mark))));
}

// The bit mask of the bytes at most 0x1A, the highest stop byte, among the 16 bytes at `bytes`:
// a cheap first look.
unsigned LowBytesIn(const char* bytes) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(block, _mm_set1_epi8(kEndMark)), block);
  return static_cast<unsigned>(_mm_movemask_epi8(low));
}
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TORVIK_AVX2_SEARCH 1
// The AVX2 search: 32 bytes at a time looked at for bytes up to 0x1A, the first of them usually
// being the stop byte; else the 32 bytes are compared with the four stop bytes. True with `at` on
// the stop byte when one is found; else `at` is where the last bytes, fewer than 32, begin.
__attribute__((target("avx2"))) bool FindLineByteAvx2(const char* bytes, std::size_t size,
                                                      std::size_t& at) {
  std::size_t i = 0;
  for (; i + 32 <= size; i += 32) {
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
    const __m256i low =
        _mm256_cmpeq_epi8(_mm256_min_epu8(block, _mm256_set1_epi8(kEndMark)), block);
    const auto low_mask = static_cast<unsigned>(_mm256_movemask_epi8(low));
    if (low_mask == 0) continue;
    const std::size_t first = i + static_cast<std::size_t>(__builtin_ctz(low_mask));
    if (IsLineByte(static_cast<unsigned char>(bytes[first]))) {
      at = first;
      return true;
    }
    const __m256i stops = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpeq_epi8(block, _mm256_set1_epi8(kCr)),
                        _mm256_cmpeq_epi8(block, _mm256_set1_epi8(kLf))),
        _mm256_or_si256(_mm256_cmpeq_epi8(block, _mm256_setzero_si256()),
                        _mm256_cmpeq_epi8(block, _mm256_set1_epi8(kEndMark))));
    const auto stop_mask = static_cast<unsigned>(_mm256_movemask_epi8(stops));
    if (stop_mask != 0) {
      at = i + static_cast<std::size_t>(__builtin_ctz(stop_mask));
      return true;
    }
  }
  at = i;
  return false;
}

// Whether the processor has AVX2, asked once.
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

}  // namespace

// With AVX2, 32 bytes at a time. Else 32 bytes at a time are first looked at for bytes up to
// 0x1A; the first of them is usually the stop byte, else the 32 bytes are compared with the four
// stop bytes. Then 16 at a time, and the last bytes, fewer than 16, one by one.
std::size_t FindLineByte(const char* bytes, std::size_t size) {
  std::size_t i = 0;
#if defined(TORVIK_AVX2_SEARCH)
  if (HasAvx2() && FindLineByteAvx2(bytes, size, i)) return i;
#endif
#if defined(__SSE2__)
  for (; i + 32 <= size; i += 32) {
    const unsigned low = LowBytesIn(bytes + i) | LowBytesIn(bytes + i + 16) << 16;
    if (low == 0) continue;
    const std::size_t first = i + static_cast<std::size_t>(__builtin_ctz(low));
    if (IsLineByte(static_cast<unsigned char>(bytes[first]))) return first;
    const unsigned stops = StopBytesIn(bytes + i) | StopBytesIn(bytes + i + 16) << 16;
    if (stops != 0) return i + static_cast<std::size_t>(__builtin_ctz(stops));
  }
  for (; i + 16 <= size; i += 16) {
    const unsigned stops = StopBytesIn(bytes + i);
    if (stops != 0) return i + static_cast<std::size_t>(__builtin_ctz(stops));
  }
#endif
  return FindLineByteFrom(bytes, i, size);
}

FileReader::FileReader(int fd, std::string name)
    : fd_(fd),
      name_(std::move(name)),
      buffer_(std::make_unique_for_overwrite<char[]>(kBlockSize)) {}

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
  const int64_t count = CurrentDisk()->Read(fd_, buffer_.get(), kBlockSize);
  if (count < 0) FailWithError(static_cast<int>(-count), operation, name_);
  if (count == 0) {
    physical_end_ = true;
    return false;
  }
  end_ = static_cast<std::size_t>(count);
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
  const std::size_t span = FindLineByte(bytes, size);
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
    const std::size_t span = FindLineByte(bytes, end_ - begin_);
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
  physical_end_ = false;
}

}  // namespace torvik
