// SPDX-License-Identifier: MIT
// Fitting names into fixed columns, and the text form of numbers.
#include "text/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "failure/failure.h"
#include "text/width.h"

namespace torvik {

namespace {

// Only this many bytes after the leading blanks are looked at when reading a number.
constexpr std::size_t kNumberWindow = 128;

// The next character of a number text as a one-byte value (a double-byte character by its
// half-width form), advancing pos; -1 at the end or for a character without a half-width form.
int NextNumberChar(std::string_view window, std::size_t& pos) {
  if (pos >= window.size()) return -1;
  const unsigned char first = static_cast<unsigned char>(window[pos]);
  if (!IsLeadByte(first)) {
    ++pos;
    return first;
  }
  const int size = CharBytesAt(window, pos);
  pos += size;
  if (size == 1) return first;
  unsigned char half = HalfWidthByte(first, static_cast<unsigned char>(window[pos - 1]));
  return half != 0 ? half : -1;
}

// The longest number text: a sign position and ten digits.
constexpr std::size_t kNumberTextBytes = 11;

// Writes the number text of n (a blank or "-", then the digits) backwards from `end`, no further
// than `begin`; gives where it begins (`begin` when it was cut there).
char* NumberTextBefore(char* begin, char* end, int32_t n) {
  // The magnitude in 32 unsigned bits, so that -2147483648 has one.
  uint32_t magnitude = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
  char* p = end;
  do {
    if (p == begin) return p;
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (p != begin) *--p = n < 0 ? '-' : ' ';
  return p;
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
  // A whole number in range, as every number read from a text is, is its own nearest integer.
  if (x >= std::numeric_limits<Int>::min() && x <= std::numeric_limits<Int>::max()) {
    const Int whole = static_cast<Int>(x);
    if (whole == x) return whole;
  }
  double rounded = RoundHalfToEven(x);
  if (!(rounded >= std::numeric_limits<Int>::min() && rounded <= std::numeric_limits<Int>::max())) {
    Fail(kOverflow, operation);
  }
  return static_cast<Int>(rounded);
}

}  // namespace

void FitColumns(std::string_view text, std::span<char> field) {
  const std::size_t width = field.size();
  const std::string_view trimmed = TrimRight(text);
  if (trimmed.size() <= width) {
    StoreFixedField(trimmed, field);
    return;
  }
  Text fitted = ToHalfWidth(trimmed);
  if (fitted.size() > width) {
    // Cut by whole characters; the text is longer than the field, so the walk stays inside it.
    std::size_t end = 0;
    while (end < width) end += CharBytesAt(fitted, end);
    if (end > width) end -= 2;  // a double-byte character straddles the last column: drop it
    fitted.resize(end);
  }
  StoreFixedField(fitted, field);
}

void StoreFixedField(std::string_view text, std::span<char> field) {
  std::size_t copied = std::min(text.size(), field.size());
  std::copy_n(text.begin(), copied, field.begin());
  std::fill(field.begin() + copied, field.end(), ' ');
}

Text NumberToText(int32_t n) {
  char text[kNumberTextBytes];
  char* const end = text + sizeof text;
  return Text(NumberTextBefore(text, end, n), end);
}

Text TrimmedNumber(int32_t n) { return TrimLeft(NumberToText(n)); }

// The number text from the field's end, as far as the field goes; blanks before it.
void RightAlignNumber(int32_t number, std::span<char> field) {
  char* const begin = field.data();
  char* p = NumberTextBefore(begin, begin + field.size(), number);
  while (p != begin) *--p = ' ';
}

Text FullWidthNumber(int32_t n) { return HalfToFull(TrimmedNumber(n)); }

double TextToNumber(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && IsNumberBlank(text[start])) ++start;
  const std::string_view window = text.substr(start, kNumberWindow);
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

int16_t RoundToInt16(double x) { return RoundToInt<int16_t>(x, "RoundToInt16"); }

int32_t RoundToInt32(double x) { return RoundToInt<int32_t>(x, "RoundToInt32"); }

}  // namespace torvik
