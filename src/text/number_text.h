// Fitting names into fixed columns, and the text form of numbers.
#ifndef TORVIK_TEXT_NUMBER_TEXT_H_
#define TORVIK_TEXT_NUMBER_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "text/sjis.h"

namespace torvik {

// The name fitted into exactly n bytes: trailing blanks removed, made half-width when too long,
// cut by whole characters when still too long, filled with spaces. n < 0 fails with 5.
Text FitColumns(std::string_view text, int n);

// Appends FitColumns(text, n) to out, without building the fitted text apart when the name fits.
void AppendFitted(std::string& out, std::string_view text, int n);

// Stores FitColumns(text, field size) into the field, without building the fitted text apart
// when the name fits. For a field of a fixed size and a text at least as long, the usual case of
// a name that fits is copied inline.
void StoreFitted(std::string_view text, std::span<char> field);
template <std::size_t N>
void StoreFitted(std::string_view text, std::span<char, N> field) {
  const std::size_t kept = TrimmedLength(text);
  if (text.size() < N || kept > N) return StoreFitted(text, std::span<char>(field));
  std::memcpy(field.data(), text.data(), N);
  for (std::size_t i = kept; i < N; ++i) {
    if (field[i] != ' ') field[i] = ' ';  // mostly spaces already
  }
}

// Copies the first min(length, field size) bytes of text into the field and fills the rest with
// half-width spaces (a cut by bytes).
void StoreFixedField(std::string_view text, std::span<char> field);
// The same for a field of a fixed size: a text at least as long is copied inline.
template <std::size_t N>
void StoreFixedField(std::string_view text, std::span<char, N> field) {
  if (text.size() < N) return StoreFixedField(text, std::span<char>(field));
  std::memcpy(field.data(), text.data(), N);
}

// " 25", "-7", " 0": the sign position (blank or "-") and the digits.
Text NumberToText(int32_t n);
// NumberToText without the leading blank.
Text TrimmedNumber(int32_t n);
// The last n bytes of eight spaces followed by NumberToText(number); n < 0 fails with 5.
Text RightAlignNumber(int32_t number, int n);
// Appends NumberToText(number), or RightAlignNumber(number, n), to out.
void AppendNumberText(std::string& out, int32_t number);
void AppendRightAligned(std::string& out, int32_t number, int n);
// Fills the slot with RightAlignNumber(number, slot size), for slots of at most 8 bytes (a
// larger one fails with 5): the digits from the last one backwards, as many as fit, then the sign
// position if there is room; the eight spaces in front are the blanks left over. Slots of a fixed
// size are filled inline.
void PutRightAligned(std::span<char> slot, int32_t number);
namespace number_text_detail {

// The three-byte texts of 0-999, right-aligned with blanks ("  7") and with zeros ("007").
struct ThreeDigitTexts {
  char spaced[1000][3];
  char padded[1000][3];
};

constexpr ThreeDigitTexts MakeThreeDigitTexts() {
  ThreeDigitTexts texts{};
  for (int n = 0; n < 1000; ++n) {
    const char digits[3] = {static_cast<char>('0' + n / 100), static_cast<char>('0' + n / 10 % 10),
                            static_cast<char>('0' + n % 10)};
    const int first = n >= 100 ? 0 : n >= 10 ? 1 : 2;
    for (int i = 0; i < 3; ++i) {
      texts.padded[n][i] = digits[i];
      texts.spaced[n][i] = i < first ? ' ' : digits[i];
    }
  }
  return texts;
}

inline constexpr ThreeDigitTexts kThreeDigitTexts = MakeThreeDigitTexts();

}  // namespace number_text_detail

template <std::size_t N>
void PutRightAligned(std::span<char, N> slot, int32_t number) {
  static_assert(N >= 1 && N <= 8);
  char* const begin = slot.data();
  // A number below a million that fits whole: its six right-aligned bytes, three at a time.
  constexpr int32_t kWhole = [] {
    int32_t limit = 1;
    for (std::size_t i = 0; i < N && i < 6; ++i) limit *= 10;
    return limit;
  }();
  if (number >= 0 && number < kWhole) {
    const auto& texts = number_text_detail::kThreeDigitTexts;
    char six[6];
    if (number < 1000) {
      std::memcpy(six, "   ", 3);
      std::memcpy(six + 3, texts.spaced[number], 3);
    } else {
      std::memcpy(six, texts.spaced[number / 1000], 3);
      std::memcpy(six + 3, texts.padded[number % 1000], 3);
    }
    if constexpr (N <= 6) {
      std::memcpy(begin, six + 6 - N, N);
    } else {
      std::memset(begin, ' ', N - 6);
      std::memcpy(begin + N - 6, six, 6);
    }
    return;
  }
  char* p = begin + N;
  uint32_t magnitude =
      number < 0 ? 0u - static_cast<uint32_t>(number) : static_cast<uint32_t>(number);
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0 && p != begin);
  if (number < 0 && p != begin) *--p = '-';
  while (p != begin) *--p = ' ';
}
// TrimmedNumber in full-width characters (１２, －３).
Text FullWidthNumber(int32_t n);

// The value of the optionally signed decimal integer the text begins with (full-width digits and
// signs count, leading spaces, tabs and line feeds skipped, at most 128 bytes looked at); no
// digits give 0. A value outside 32 bits fails with 6 "Overflow".
double TextToNumber(std::string_view text);

// Nearest integer, exact halves to the even one; outside the range fails with 6 "Overflow".
// A whole number in range, the usual case, is converted inline; any other value goes to the
// general rounding, RoundFractionToInt16/32.
int16_t RoundFractionToInt16(double x);
int32_t RoundFractionToInt32(double x);
inline int16_t RoundToInt16(double x) {
  if (x >= -32768.0 && x <= 32767.0 && static_cast<double>(static_cast<int32_t>(x)) == x) {
    return static_cast<int16_t>(x);
  }
  return RoundFractionToInt16(x);
}
inline int32_t RoundToInt32(double x) {
  if (x >= -2147483648.0 && x <= 2147483647.0 &&
      static_cast<double>(static_cast<int32_t>(x)) == x) {
    return static_cast<int32_t>(x);
  }
  return RoundFractionToInt32(x);
}

}  // namespace torvik

#endif  // TORVIK_TEXT_NUMBER_TEXT_H_
