// SPDX-License-Identifier: MIT
// The width table (half-width forms of the punctuation and katakana rows) and the voiced kana
// table, as data.
#ifndef TORVIK_TEXT_WIDTH_TABLES_H_
#define TORVIK_TEXT_WIDTH_TABLES_H_

#include <array>
#include <string_view>

namespace torvik {

// Entries of the two stored rows: entry i of a row belongs to the double-byte character whose
// second byte is 0x40 + i.
inline constexpr int kWidthRow81Size = 88;  // 0x81 0x40 .. 0x81 0x97
inline constexpr int kWidthRow83Size = 87;  // 0x83 0x40 .. 0x83 0x96

// The stored table: the row 0x81 entries followed by the row 0x83 entries. Each entry is the
// half-width byte of its character, or 0 when the character has no half-width form.
extern const std::array<unsigned char, kWidthRow81Size + kWidthRow83Size> kWidthTable;

// The voiced kana: 51 full-width characters (hiragana then katakana) and, entry for entry, their
// half-width forms as two bytes each (the kana and its voicing mark). 102 bytes each.
extern const std::string_view kVoicedFullWidth;
extern const std::string_view kVoicedHalfWidth;

}  // namespace torvik

#endif  // TORVIK_TEXT_WIDTH_TABLES_H_
