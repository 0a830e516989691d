// SPDX-License-Identifier: MIT
// Full-width / half-width conversion of Shift-JIS text, with the width table and the voiced kana
// table as data. None of these fails; every byte string is accepted.
#ifndef TORVIK_TEXT_WIDTH_H_
#define TORVIK_TEXT_WIDTH_H_

#include <string_view>

#include "text/sjis.h"

namespace torvik {

// The half-width byte of the double-byte character lead, trail; 0 when it has none.
unsigned char HalfWidthByte(unsigned char lead, unsigned char trail);

// Each convertible double-byte character replaced by its half-width byte.
Text FullToHalf(std::string_view text);
// Each convertible one-byte character replaced by its double-byte form.
Text HalfToFull(std::string_view text);
// The narrowing used to fit names: voiced kana become two half-width characters, every other
// character goes through FullToHalf (a lone lead byte at the end stays as it is).
Text ToHalfWidth(std::string_view text);

}  // namespace torvik

#endif  // TORVIK_TEXT_WIDTH_H_
