// SPDX-License-Identifier: MIT
// Fitting names into fixed columns, and the text form of numbers.
#ifndef TORVIK_TEXT_NUMBER_TEXT_H_
#define TORVIK_TEXT_NUMBER_TEXT_H_

#include <cstdint>
#include <span>
#include <string_view>

#include "text/sjis.h"

namespace torvik {

// The name fitted into the field's width, which it fills exactly: trailing blanks removed, made
// half-width when too long, cut by whole characters when still too long, filled with spaces.
void FitColumns(std::string_view text, std::span<char> field);

// Copies the first min(length, field size) bytes of text into the field and fills the rest with
// half-width spaces (a cut by bytes).
void StoreFixedField(std::string_view text, std::span<char> field);

// " 25", "-7", " 0": the sign position (blank or "-") and the digits.
Text NumberToText(int32_t n);
// NumberToText without the leading blank.
Text TrimmedNumber(int32_t n);
// The number right-aligned in the field: its last field.size() bytes of eight spaces followed by
// NumberToText(number), so that a number wider than the field keeps its last digits. A field
// wider than those bytes (more than 19) has blanks before them.
void RightAlignNumber(int32_t number, std::span<char> field);
// TrimmedNumber in full-width characters (１２, －３).
Text FullWidthNumber(int32_t n);

// The value of the optionally signed decimal integer the text begins with (full-width digits and
// signs count, leading spaces, tabs and line feeds skipped, at most 128 bytes looked at); no
// digits give 0. A value outside 32 bits fails with 6 "Overflow".
double TextToNumber(std::string_view text);

// Nearest integer, exact halves to the even one; outside the range fails with 6 "Overflow".
int16_t RoundToInt16(double x);
int32_t RoundToInt32(double x);

}  // namespace torvik

#endif  // TORVIK_TEXT_NUMBER_TEXT_H_
