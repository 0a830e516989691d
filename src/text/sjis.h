// SPDX-License-Identifier: MIT
// Shift-JIS character rules and the byte and character operations on texts.
//
// A text is a std::string holding Shift-JIS bytes. Positions and counts start at 1. Byte
// operations ignore character boundaries; character operations walk the text from its first byte:
// a lead byte (0x81-0x9F, 0xE0-0xFC) and the byte after it are one double-byte character, any
// other byte is a one-byte character. A lead byte that is the last byte of the text (a lone lead
// byte) is treated by each operation as its comment says. The failures named here are the
// run-time failure 5 "Illegal function call".
#ifndef TORVIK_TEXT_SJIS_H_
#define TORVIK_TEXT_SJIS_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace torvik {

using Text = std::string;

// The longest text the tool holds.
inline constexpr int kMaxTextLength = 32767;

// The blank characters: the half-width space and the full-width space 0x81 0x40.
inline constexpr std::string_view kFullWidthSpace = "\x81\x40";

inline bool IsLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Bytes (1 or 2) of the character that begins at byte index i (from 0) of the text: 2 for a lead
// byte with a byte after it, 1 for any other byte and for a lone lead byte. i must lie in the text.
int CharBytesAt(std::string_view text, std::size_t i);

// Byte operations.
int ByteLength(std::string_view text);
// The first n bytes (the whole text if n is at least its length); n < 0 fails with 5.
Text LeftBytes(std::string_view text, int n);
// The last n bytes (the whole text if n is at least its length); n < 0 fails with 5.
Text RightBytes(std::string_view text, int n);
// At most count bytes from byte position start, as a view into the text (valid as long as the
// text is); empty if start is beyond the text. start < 1 or count < 0 fail with 5.
std::string_view MidBytes(std::string_view text, int start, int count);
// Byte position of the first occurrence of pattern; 0 if none or if text is empty; 1 if the
// pattern is empty and the text is not.
int ByteFind(std::string_view text, std::string_view pattern);
// n half-width spaces; n < 0 fails with 5.
Text Spaces(int n);
// a followed by b; a result longer than 32767 bytes fails with 5.
Text JoinTexts(std::string_view a, std::string_view b);

// Character operations.
// Number of characters; a lone lead byte at the end is not counted.
int CharLength(std::string_view text);
// At most count characters from character start (a lone lead byte counts as a character here);
// start < 1 or count < 0 fails with 5.
Text CharMid(std::string_view text, int start, int count);
// Character position of the first occurrence (compared only at character starts), 0 if none.
int CharFind(std::string_view text, std::string_view pattern);
// As CharFind, but 0 when the position exceeds the CharLength of the text.
int CharFindBounded(std::string_view text, std::string_view pattern);
// Position in the whole text of the first occurrence at or after character start, 0 if none (a
// match that is a lone lead byte at the end does not count); start < 1 fails with 5.
int CharFindFrom(int start, std::string_view text, std::string_view pattern);
// Entry number (from 1) of the character in a list of two-byte entries, 0 if none or if the
// first byte-wise occurrence straddles two entries.
int FindPairIndex(std::string_view list, std::string_view character);
// Without trailing blank characters, as a view into the text (valid as long as the text is); a
// lone lead byte at the end is removed too.
std::string_view TrimRight(std::string_view text);
// Without leading blank characters; only blanks and a final lone lead byte give "".
Text TrimLeft(std::string_view text);
// a-z and the full-width a-z upper-cased; everything else unchanged.
Text UpperCase(std::string_view text);
// Code of the first character; the empty text, or a double-byte character with an invalid second
// byte, fails with 5.
int CharCode(std::string_view text);

// True when TrimRight leaves nothing of the text.
bool IsBlank(std::string_view text);

}  // namespace torvik

#endif  // TORVIK_TEXT_SJIS_H_
