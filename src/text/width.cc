// SPDX-License-Identifier: MIT
// Full-width / half-width conversion of Shift-JIS text.
#include "text/width.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "text/width_tables.h"

namespace torvik {

namespace {

unsigned char Row81(int index) { return kWidthTable[index]; }
unsigned char Row83(int index) { return kWidthTable[kWidthRow81Size + index]; }

// The full-width form (lead byte << 8 | second byte) of each byte, taken from the first entry of
// the stored table that holds it (row 0x81 before row 0x83); 0 for a byte no entry holds.
using FullWidthForms = std::array<std::uint16_t, 256>;

FullWidthForms BuildFullWidthForms() {
  FullWidthForms forms{};
  for (int i = static_cast<int>(kWidthTable.size()) - 1; i >= 0; --i) {
    unsigned char half = kWidthTable[i];
    if (half == 0) continue;
    bool row81 = i < kWidthRow81Size;
    int second = 0x40 + (row81 ? i : i - kWidthRow81Size);
    forms[half] = static_cast<std::uint16_t>((row81 ? 0x8100 : 0x8300) | second);
  }
  return forms;
}

const FullWidthForms& StoredFullWidthForms() {
  static const FullWidthForms forms = BuildFullWidthForms();
  return forms;
}

// The full-width form of a one-byte character, or 0 when it is copied unchanged.
std::uint16_t FullWidthForm(unsigned char byte) {
  if (byte >= 0x30 && byte <= 0x39) return 0x8200 | (byte + 0x1F);
  if (byte >= 0x41 && byte <= 0x5A) return 0x8200 | (byte + 0x1F);
  if (byte >= 0x61 && byte <= 0x7A) return 0x8200 | (byte + 0x20);
  if (byte == 0xDC) return 0x838F;  // ﾜ gives ワ, not the first holder ヮ
  if (byte == 0x00) return 0;
  return StoredFullWidthForms()[byte];
}

// Appends the character of the given size at byte i, narrowed by FullToHalf.
void AppendHalf(std::string_view text, std::size_t i, int size, Text& out) {
  if (size == 2) {
    unsigned char half = HalfWidthByte(static_cast<unsigned char>(text[i]),
                                       static_cast<unsigned char>(text[i + 1]));
    if (half != 0) {
      out.push_back(static_cast<char>(half));
      return;
    }
  }
  out.append(text.substr(i, size));
}

}  // namespace

unsigned char HalfWidthByte(unsigned char lead, unsigned char trail) {
  if (lead == 0x82) {
    if (trail >= 0x4F && trail <= 0x58) return trail - 0x1F;  // ０-９
    if (trail >= 0x60 && trail <= 0x79) return trail - 0x1F;  // Ａ-Ｚ
    if (trail >= 0x81 && trail <= 0x9A) return trail - 0x20;  // ａ-ｚ
    if (trail >= 0x9F && trail <= 0xF1) {                     // ぁ-ん, through the katakana row
      return Row83(trail <= 0xDD ? trail - 0x9F : trail - 0x9E);
    }
    return 0;
  }
  if (lead == 0x81 && trail >= 0x40 && trail <= 0x97) return Row81(trail - 0x40);
  if (lead == 0x83 && trail >= 0x40 && trail <= 0x96 && trail != 0x7F) return Row83(trail - 0x40);
  return 0;
}

Text FullToHalf(std::string_view text) {
  Text out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    int size = CharBytesAt(text, i);
    AppendHalf(text, i, size, out);
    i += size;
  }
  return out;
}

Text HalfToFull(std::string_view text) {
  Text out;
  out.reserve(text.size() * 2);
  for (std::size_t i = 0; i < text.size();) {
    int size = CharBytesAt(text, i);
    unsigned char byte = static_cast<unsigned char>(text[i]);
    std::uint16_t full = size == 1 && !IsLeadByte(byte) ? FullWidthForm(byte) : 0;
    if (full != 0) {
      out.push_back(static_cast<char>(full >> 8));
      out.push_back(static_cast<char>(full & 0xFF));
    } else {
      out.append(text.substr(i, size));
    }
    i += size;
  }
  return out;
}

Text ToHalfWidth(std::string_view text) {
  Text out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    int size = CharBytesAt(text, i);
    // Only a whole double-byte character is looked up: a lone lead byte 0x82 or 0x83 would
    // otherwise match the lead byte of the first voiced entry of its row.
    int k = size == 2 ? FindPairIndex(kVoicedFullWidth, text.substr(i, 2)) : 0;
    if (k > 0) {
      out.append(kVoicedHalfWidth.substr(2 * k - 2, 2));
    } else {
      AppendHalf(text, i, size, out);
    }
    i += size;
  }
  return out;
}

}  // namespace torvik
