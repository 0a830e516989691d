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
// The longest right-aligned number text: eight spaces and the number text.
constexpr std::size_t kPaddedNumberBytes = 8 + kNumberTextBytes;

// Writes the number text of n (a blank or "-", then the digits) so that it ends before `end`;
// gives where it begins.
char* NumberTextBefore(char* end, int32_t n) {
  // The magnitude in 32 unsigned bits, so that -2147483648 has one.
  uint32_t magnitude = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
  char* p = end;
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  *--p = n < 0 ? '-' : ' ';
  return p;
}

// Eight spaces, then the number text, in `padded`; gives the last n bytes of that (all of it when
// n is larger).
std::string_view RightAligned(int32_t number, std::size_t n, char (&padded)[kPaddedNumberBytes]) {
  char* const end = padded + sizeof padded;
  char* const begin = NumberTextBefore(end, number) - 8;
  std::fill(begin, begin + 8, ' ');
  const auto kept = std::min(static_cast<std::size_t>(end - begin), n);
  return std::string_view(end - kept, kept);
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

Text FitColumns(std::string_view text, int n) {
  if (n < 0) Fail(kIllegalFunctionCall, "FitColumns");
  Text fitted(static_cast<std::size_t>(n), ' ');
  FitColumnsInto(text, fitted);
  return fitted;
}

void FitColumnsInto(std::string_view text, std::span<char> field) {
  const std::size_t width = field.size();
  const std::string_view trimmed = text.substr(0, TrimmedLength(text));
  if (trimmed.size() <= width) {
    StoreFixedField(trimmed, field);
    return;
  }
  Text half = ToHalfWidth(trimmed);
  if (half.size() > width) {
    // Cut by whole characters; half is longer than the field, so the walk stays inside it.
    std::size_t end = 0;
    while (end < width) end += CharBytesAt(half, end);
    if (end > width) end -= 2;  // a double-byte character straddles the last column: drop it
    half.resize(end);
  }
  StoreFixedField(half, field);
}

void StoreFixedField(std::string_view text, std::span<char> field) {
  std::size_t copied = std::min(text.size(), field.size());
  std::copy_n(text.begin(), copied, field.begin());
  std::fill(field.begin() + copied, field.end(), ' ');
}

Text NumberToText(int32_t n) {
  char text[kNumberTextBytes];
  char* const end = text + sizeof text;
  return Text(NumberTextBefore(end, n), end);
}

Text TrimmedNumber(int32_t n) { return TrimLeft(NumberToText(n)); }

Text RightAlignNumber(int32_t number, int n) {
  if (n < 0) Fail(kIllegalFunctionCall, "RightAlignNumber");
  char padded[kPaddedNumberBytes];
  return Text(RightAligned(number, static_cast<std::size_t>(n), padded));
}

// Written from the field's end: the digits, the sign position, then spaces, as far as the field
// goes.
void RightAlignNumberInto(int32_t number, std::span<char> field) {
  uint32_t magnitude =
      number < 0 ? 0u - static_cast<uint32_t>(number) : static_cast<uint32_t>(number);
  std::size_t i = field.size();
  while (i > 0) {
    field[--i] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
    if (magnitude == 0) break;
  }
  if (i > 0) field[--i] = number < 0 ? '-' : ' ';
  std::fill(field.begin(), field.begin() + static_cast<std::ptrdiff_t>(i), ' ');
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
