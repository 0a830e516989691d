// SPDX-License-Identifier: MIT
// The text operations, the width conversions and the number texts on arbitrary bytes.
//
// Input: a width byte, a position byte, four bytes of a number, then the text. Checked: FitColumns
// gives exactly N bytes that end on a character boundary, keeps a name that fits as it is, gives a
// prefix of the name or of its half-width form, and changes nothing when applied again; the
// conversions never lengthen a text more than they may; TrimRight and TrimLeft are idempotent and
// keep a prefix or a suffix; UpperCase keeps the length; CharLength is at most ByteLength; CharMid
// splits a text into parts that join back to it; the searches stay inside the text; the number
// texts read back to their numbers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "failure/failure.h"
#include "fuzz_check.h"
#include "text/number_text.h"
#include "text/sjis.h"
#include "text/width.h"

namespace torvik::fuzzing {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The byte index at which the walk by characters stops when it reaches `limit` or passes it.
std::size_t WalkTo(std::string_view text, std::size_t limit) {
  std::size_t at = 0;
  while (at < limit && at < text.size()) at += static_cast<std::size_t>(CharBytesAt(text, at));
  return at;
}

// FitColumns into a field of n bytes, filled with '#' first.
std::string Fitted(const std::string& text, int n) {
  std::string field(static_cast<std::size_t>(n), '#');
  FitColumns(text, field);
  return field;
}

void CheckFitColumns(const std::string& text, int n) {
  const std::string fitted = Fitted(text, n);
  const std::string shown =
      "FitColumns([" + Visible(text) + "], " + std::to_string(n) + ") = [" + Visible(fitted) + "]";
  FUZZ_CHECK(static_cast<int>(fitted.size()) == n, shown);
  FUZZ_CHECK(WalkTo(fitted, fitted.size()) == fitted.size() &&
                 (fitted.empty() || !IsLeadByte(static_cast<unsigned char>(fitted.back())) ||
                  WalkTo(fitted, fitted.size() - 1) != fitted.size() - 1),
             "a character is cut at the end: " + shown);
  const std::string trimmed(TrimRight(text));
  if (static_cast<int>(trimmed.size()) <= n) {
    FUZZ_CHECK(fitted == trimmed + std::string(n - trimmed.size(), ' '),
               "a name that fits is changed: " + shown);
  }
  const std::string content(TrimRight(fitted));
  FUZZ_CHECK(StartsWith(trimmed, content) || StartsWith(ToHalfWidth(trimmed), content),
             "not a prefix of the name or its half-width form: " + shown);
  FUZZ_CHECK(Fitted(fitted, n) == fitted, "not settled: " + shown);
}

void CheckTrims(const std::string& text) {
  const std::string right(TrimRight(text));
  const std::string left = TrimLeft(text);
  FUZZ_CHECK(TrimRight(right) == right && StartsWith(text, right), "TrimRight " + Visible(text));
  FUZZ_CHECK(TrimLeft(left) == left && EndsWith(text, left), "TrimLeft " + Visible(text));
  FUZZ_CHECK(IsBlank(text) == right.empty(), "IsBlank " + Visible(text));
  const std::string upper = UpperCase(text);
  FUZZ_CHECK(upper.size() == text.size() && UpperCase(upper) == upper,
             "UpperCase " + Visible(text));
}

void CheckConversions(const std::string& text) {
  FUZZ_CHECK(ToHalfWidth(text).size() <= text.size(), "ToHalfWidth lengthens " + Visible(text));
  FUZZ_CHECK(FullToHalf(text).size() <= text.size(), "FullToHalf lengthens " + Visible(text));
  FUZZ_CHECK(HalfToFull(text).size() <= 2 * text.size(), "HalfToFull " + Visible(text));
}

void CheckCharacters(const std::string& text, int k) {
  const int chars = CharLength(text);
  FUZZ_CHECK(chars <= ByteLength(text), "CharLength " + Visible(text));
  FUZZ_CHECK(CharMid(text, 1, 32767) == text, "CharMid of the whole text " + Visible(text));
  FUZZ_CHECK(CharMid(text, 1, k) + CharMid(text, k + 1, 32767) == text,
             "CharMid split at " + std::to_string(k) + " of " + Visible(text));
  const std::string character = CharMid(text, k + 1, 1);
  if (!character.empty()) {
    const int found = CharFind(text, character);
    FUZZ_CHECK(found >= 1 && found <= k + 1, "CharFind of character " + std::to_string(k + 1) +
                                                 " gives " + std::to_string(found));
    const int bounded = CharFindBounded(text, character);
    FUZZ_CHECK(bounded == found || (bounded == 0 && found > chars), "CharFindBounded");
    // From the character itself: it is found there, unless it is a lone lead byte at the end.
    const int from = CharFindFrom(k + 1, text, character);
    FUZZ_CHECK(from == k + 1 || (from == 0 && k + 1 > chars),
               "CharFindFrom of character " + std::to_string(k + 1) + " gives " +
                   std::to_string(from) + " in " + Visible(text));
  }
  const int pair = FindPairIndex(text, character);
  FUZZ_CHECK(pair >= 0 && pair <= (ByteLength(text) + 1) / 2, "FindPairIndex");
  const int at = ByteFind(text, character);
  FUZZ_CHECK(at >= 0 && at <= ByteLength(text), "ByteFind");
}

void CheckNumbers(const std::string& text, int32_t n32, int width) {
  try {
    const double value = TextToNumber(text);
    FUZZ_CHECK(value == std::floor(value) && value >= -2147483648.0 && value <= 2147483647.0,
               "TextToNumber " + Visible(text));
  } catch (const RunFailure& failure) {
    FUZZ_CHECK(failure.number() == 6,
               "TextToNumber failed with " + std::to_string(failure.number()));
  }
  FUZZ_CHECK(TextToNumber(NumberToText(n32)) == n32, "NumberToText " + std::to_string(n32));
  const auto n16 = static_cast<int16_t>(n32);
  FUZZ_CHECK(TextToNumber(FullWidthNumber(n16)) == n16, "FullWidthNumber " + std::to_string(n16));
  FUZZ_CHECK(FullToHalf(FullWidthNumber(n16)) == TrimmedNumber(n16), "FullWidthNumber digits");
  std::string aligned(static_cast<std::size_t>(width), '#');
  RightAlignNumber(n32, aligned);
  const std::string padded = std::string(8, ' ') + NumberToText(n32);
  FUZZ_CHECK(aligned == padded.substr(padded.size() - aligned.size()),
             "RightAlignNumber of " + std::to_string(n32) + " in " + std::to_string(width));
  double x = 0;
  static_assert(sizeof x == 8);
  std::string bits = text.substr(0, 8);
  bits.resize(8, '\0');
  std::memcpy(&x, bits.data(), 8);
  try {
    const int16_t rounded = RoundToInt16(x);
    FUZZ_CHECK(std::fabs(rounded - x) <= 0.5, "RoundToInt16 " + std::to_string(x));
  } catch (const RunFailure& failure) {
    FUZZ_CHECK(failure.number() == 6 && !(x >= -32768.5 && x < 32767.5),
               "RoundToInt16 failed for " + std::to_string(x));
  }
}

}  // namespace
}  // namespace torvik::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace torvik::fuzzing;
  FuzzInput input(data, size);
  const int n = input.Byte() % 41;
  const int k = input.Byte() % 64;
  const int32_t number = input.Int32();
  const std::string text = input.Rest();
  CheckFitColumns(text, n);
  CheckTrims(text);
  CheckConversions(text);
  CheckCharacters(text, k);
  CheckNumbers(text, number, n % 11);
  return 0;
}
