// Fitting names into fixed columns, and the text form of numbers.
#include "text/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

#include "failure/failure.h"
#include "text/width.h"

namespace torvik {

namespace {

// Only this many bytes after the leading blanks are looked at when reading a number.
constexpr std::size_t kNumberWindow = 128;

Text PadWithSpaces(Text text, int n) {
  text.append(static_cast<std::size_t>(n) - text.size(), ' ');
  return text;
}

// The number text of n ("-" or a blank, then the digits) written backwards from `end`; gives
// where it begins.
char* NumberTextBefore(char* end, int32_t n) {
  uint32_t magnitude = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
  char* p = end;
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  *--p = n < 0 ? '-' : ' ';
  return p;
}


// The next character of a number text as a one-byte value (a double-byte character by its
// half-width form), advancing pos; -1 at the end or for a character without a half-width form.
int NextNumberChar(std::string_view window, std::size_t& pos) {
  if (pos >= window.size()) return -1;
  int size = CharBytesAt(window, pos);
  unsigned char first = static_cast<unsigned char>(window[pos]);
  pos += size;
  if (size == 1) return first;
  unsigned char half = HalfWidthByte(first, static_cast<unsigned char>(window[pos - 1]));
  return half != 0 ? half : -1;
}

bool IsNumberBlank(char byte) { return byte == ' ' || byte == '\t' || byte == '\n'; }

// Nearest integer, exact halves to the even one; NaN and infinities stay as they are.
double RoundHalfToEven(double x) {
  // From 2^52 on every double is a whole number.
  if (!(std::fabs(x) < 4503599627370496.0)) return x;
  // floor(x) through the truncating conversion, which is exact in this range.
  const double toward_zero = static_cast<double>(static_cast<int64_t>(x));
  const double below = toward_zero > x ? toward_zero - 1.0 : toward_zero;
  const double fraction = x - below;
  if (fraction > 0.5) return below + 1.0;
  if (fraction < 0.5) return below;
  return static_cast<int64_t>(below) % 2 != 0 ? below + 1.0 : below;
}

template <typename Int>
Int RoundToInt(double x, const char* operation) {
  double rounded = RoundHalfToEven(x);
  if (!(rounded >= std::numeric_limits<Int>::min() && rounded <= std::numeric_limits<Int>::max())) {
    Fail(kOverflow, operation);
  }
  return static_cast<Int>(rounded);
}

}  // namespace

Text FitColumns(std::string_view text, int n) {
  if (n < 0) Fail(kIllegalFunctionCall, "FitColumns");
  const std::size_t width = static_cast<std::size_t>(n);
  const std::string_view trimmed = text.substr(0, TrimmedLength(text));
  if (trimmed.size() <= width) return PadWithSpaces(Text(trimmed), n);
  Text half = ToHalfWidth(trimmed);
  if (half.size() <= width) return PadWithSpaces(std::move(half), n);
  // Cut by whole characters; half is longer than n, so the walk stays inside it.
  std::size_t end = 0;
  while (end < width) end += CharBytesAt(half, end);
  if (end > width) end -= 2;  // a double-byte character straddles column n: drop it
  half.resize(end);
  return PadWithSpaces(std::move(half), n);
}

void AppendFitted(std::string& out, std::string_view text, int n) {
  const std::size_t kept = TrimmedLength(text);
  if (n >= 0 && kept <= static_cast<std::size_t>(n)) {
    out.append(text.data(), kept);
    out.append(static_cast<std::size_t>(n) - kept, ' ');
    return;
  }
  out += FitColumns(text, n);
}

void StoreFitted(std::string_view text, std::span<char> field) {
  const std::size_t kept = TrimmedLength(text);
  if (kept <= field.size()) {
    std::copy_n(text.begin(), kept, field.begin());
    std::fill(field.begin() + kept, field.end(), ' ');
    return;
  }
  StoreFixedField(FitColumns(text, static_cast<int>(field.size())), field);
}

void StoreFixedField(std::string_view text, std::span<char> field) {
  std::size_t copied = std::min(text.size(), field.size());
  std::copy_n(text.begin(), copied, field.begin());
  std::fill(field.begin() + copied, field.end(), ' ');
}

Text NumberToText(int32_t n) {
  char digits[16];
  char* end = digits + sizeof digits;
  return Text(NumberTextBefore(end, n), end);
}

void AppendNumberText(std::string& out, int32_t number) {
  char digits[16];
  char* end = digits + sizeof digits;
  out.append(NumberTextBefore(end, number), end);
}

void AppendRightAligned(std::string& out, int32_t number, int n) {
  if (n < 0) Fail(kIllegalFunctionCall, "RightAlignNumber");
  // Eight spaces, then the number text; the last n bytes of that.
  char padded[24];
  char* end = padded + sizeof padded;
  char* begin = NumberTextBefore(end, number) - 8;
  std::fill(begin, begin + 8, ' ');
  const std::size_t length = static_cast<std::size_t>(end - begin);
  const std::size_t keep = std::min(length, static_cast<std::size_t>(n));
  out.append(end - keep, keep);
}

void PutRightAligned(std::span<char> slot, int32_t number) {
  switch (slot.size()) {
    case 0: return;
    case 1: return PutRightAligned(std::span<char, 1>(slot.data(), 1), number);
    case 2: return PutRightAligned(std::span<char, 2>(slot.data(), 2), number);
    case 3: return PutRightAligned(std::span<char, 3>(slot.data(), 3), number);
    case 4: return PutRightAligned(std::span<char, 4>(slot.data(), 4), number);
    case 5: return PutRightAligned(std::span<char, 5>(slot.data(), 5), number);
    case 6: return PutRightAligned(std::span<char, 6>(slot.data(), 6), number);
    case 7: return PutRightAligned(std::span<char, 7>(slot.data(), 7), number);
    case 8: return PutRightAligned(std::span<char, 8>(slot.data(), 8), number);
    default: Fail(kIllegalFunctionCall, "PutRightAligned");  // RightAlignNumber is shorter
  }
}

Text TrimmedNumber(int32_t n) {
  char digits[16];
  char* end = digits + sizeof digits;
  char* begin = NumberTextBefore(end, n);
  if (n >= 0) ++begin;  // no blank in the sign position
  return Text(begin, end);
}

Text RightAlignNumber(int32_t number, int n) {
  Text aligned;
  AppendRightAligned(aligned, number, n);
  return aligned;
}

Text FullWidthNumber(int32_t n) { return HalfToFull(TrimmedNumber(n)); }

namespace {

// TextToNumber over one-byte characters only; gives false (and leaves `value`) as soon as it
// meets a byte that may begin a double-byte character, so the caller reads the text in full.
bool OneByteNumber(std::string_view window, double& value) {
  std::size_t pos = 0;
  const bool negative = !window.empty() && window[0] == '-';
  if (!window.empty() && (window[0] == '+' || window[0] == '-')) pos = 1;
  const int64_t limit = negative ? int64_t{2147483648} : int64_t{2147483647};
  int64_t magnitude = 0;
  for (; pos < window.size(); ++pos) {
    const auto byte = static_cast<unsigned char>(window[pos]);
    if (byte >= 0x80) return false;
    if (byte < '0' || byte > '9') break;
    magnitude = magnitude * 10 + (byte - '0');
    if (magnitude > limit) Fail(kOverflow, "TextToNumber");
  }
  value = static_cast<double>(negative ? -magnitude : magnitude);  // -0 reads as 0
  return true;
}

// The usual column of a row: blanks, then up to nine one-byte digits, then the end or another
// one-byte character that is not a sign or a blank of the number rules. Gives false for anything
// else, which is then read in full.
bool ShortNumber(std::string_view text, double& value) {
  if (text.size() > 9) return false;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  int32_t number = 0;
  for (; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= '0' && byte <= '9') {
      number = number * 10 + (byte - '0');
      continue;
    }
    if (byte >= 0x80 || byte == '+' || byte == '-' || byte == '\t' || byte == '\n') return false;
    break;
  }
  value = number;
  return true;
}

}  // namespace

double TextToNumber(std::string_view text) {
  if (double value; ShortNumber(text, value)) return value;
  std::size_t start = 0;
  while (start < text.size() && IsNumberBlank(text[start])) ++start;
  std::string_view window = text.substr(start, kNumberWindow);
  if (double value; OneByteNumber(window, value)) return value;
  std::size_t pos = 0;
  int c = NextNumberChar(window, pos);
  bool negative = c == '-';
  if (c == '+' || c == '-') c = NextNumberChar(window, pos);
  // Checked at every digit, so that no run of digits can wrap.
  const int64_t limit = negative ? int64_t{2147483648} : int64_t{2147483647};
  int64_t magnitude = 0;
  for (; c >= '0' && c <= '9'; c = NextNumberChar(window, pos)) {
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > limit) Fail(kOverflow, "TextToNumber");
  }
  return static_cast<double>(negative ? -magnitude : magnitude);  // -0 reads as 0
}

int16_t RoundFractionToInt16(double x) { return RoundToInt<int16_t>(x, "RoundToInt16"); }

int32_t RoundFractionToInt32(double x) { return RoundToInt<int32_t>(x, "RoundToInt32"); }

}  // namespace torvik
