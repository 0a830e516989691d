// SPDX-License-Identifier: MIT
// Full-width / half-width conversion and its tables.
#include "text/width.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "text/width_tables.h"

namespace torvik {
namespace {

std::string Bytes(int a) { return std::string(1, static_cast<char>(a)); }
std::string Bytes(int a, int b) { return Bytes(a) + Bytes(b); }

TEST(WidthTableTest, HandPickedEntriesOfEveryLine) {
  const struct {
    int lead, trail, half;
  } cases[] = {
      // Row 0x81
      {0x81, 0x40, 0x20}, {0x81, 0x41, 0xA4}, {0x81, 0x4A, 0xDE}, {0x81, 0x4C, 0x00},
      {0x81, 0x4F, 0x5E}, {0x81, 0x50, 0x7E}, {0x81, 0x51, 0x5F}, {0x81, 0x5B, 0xB0},
      {0x81, 0x5E, 0x2F}, {0x81, 0x5F, 0x00}, {0x81, 0x60, 0x00}, {0x81, 0x62, 0x7C},
      {0x81, 0x66, 0x27}, {0x81, 0x68, 0x22}, {0x81, 0x6F, 0x7B}, {0x81, 0x70, 0x7D},
      {0x81, 0x75, 0xA2}, {0x81, 0x7B, 0x2B}, {0x81, 0x7C, 0x2D}, {0x81, 0x7F, 0x00},
      {0x81, 0x80, 0x00}, {0x81, 0x81, 0x3D}, {0x81, 0x84, 0x3E}, {0x81, 0x8F, 0x5C},
      {0x81, 0x90, 0x24}, {0x81, 0x91, 0x00}, {0x81, 0x96, 0x2A}, {0x81, 0x97, 0x40},
      // Row 0x83
      {0x83, 0x40, 0xA7}, {0x83, 0x41, 0xB1}, {0x83, 0x4A, 0xB6}, {0x83, 0x4F, 0xB8},
      {0x83, 0x50, 0xB9}, {0x83, 0x5F, 0xC0}, {0x83, 0x60, 0xC1}, {0x83, 0x62, 0xAF},
      {0x83, 0x6A, 0xC6}, {0x83, 0x6F, 0xCA}, {0x83, 0x70, 0xCA}, {0x83, 0x71, 0xCB},
      {0x83, 0x7E, 0xD0}, {0x83, 0x80, 0xD1}, {0x83, 0x83, 0xAC}, {0x83, 0x8D, 0xDB},
      {0x83, 0x8E, 0xDC}, {0x83, 0x8F, 0xDC}, {0x83, 0x90, 0xB2}, {0x83, 0x91, 0xB4},
      {0x83, 0x92, 0xA6}, {0x83, 0x93, 0xDD}, {0x83, 0x94, 0xB3}, {0x83, 0x95, 0xB6},
      {0x83, 0x96, 0xB9},
  };
  for (const auto& c : cases) {
    int index = c.lead == 0x81 ? c.trail - 0x40 : kWidthRow81Size + c.trail - 0x40;
    EXPECT_EQ(kWidthTable[index], c.half) << std::hex << c.lead << " " << c.trail;
    EXPECT_EQ(HalfWidthByte(c.lead, c.trail), c.half) << std::hex << c.lead << " " << c.trail;
  }
}

TEST(WidthTableTest, RowShapes) {
  // Row 0x81 is one-to-one with 41 values; row 0x83 has a value everywhere but 0x83 0x7F.
  std::set<int> values;
  int filled = 0;
  for (int i = 0; i < kWidthRow81Size; ++i) {
    if (kWidthTable[i] == 0) continue;
    ++filled;
    values.insert(kWidthTable[i]);
  }
  EXPECT_EQ(filled, 41);
  EXPECT_EQ(values.size(), 41u);
  for (int i = 0; i < kWidthRow83Size; ++i) {
    EXPECT_EQ(kWidthTable[kWidthRow81Size + i] == 0, i == 0x3F) << std::hex << 0x40 + i;
  }
}

TEST(FullToHalfTest, ConvertibleCharacters) {
  const struct {
    std::string text, half;
  } cases[] = {
      {Bytes(0x83, 0x4B), Bytes(0xB6)},          // ガ loses its mark
      {Bytes(0x83, 0x70), Bytes(0xCA)},          // パ
      {Bytes(0x81, 0x8F), "\\"},                  // ￥
      {Bytes(0x81, 0x40), " "},                   // full-width space
      {Bytes(0x82, 0x4F) + Bytes(0x82, 0x58), "09"},
      {Bytes(0x82, 0x60) + Bytes(0x82, 0x79), "AZ"},
      {Bytes(0x82, 0x81) + Bytes(0x82, 0x9A), "az"},
      // Hiragana through the katakana row, skipping 0x83 0x7F.
      {Bytes(0x82, 0x9F), Bytes(0xA7)},          // ぁ
      {Bytes(0x82, 0xA0), Bytes(0xB1)},          // あ
      {Bytes(0x82, 0xDD), Bytes(0xD0)},          // み
      {Bytes(0x82, 0xDE), Bytes(0xD1)},          // む
      {Bytes(0x82, 0xEC), Bytes(0xDC)},          // ゎ
      {Bytes(0x82, 0xEE), Bytes(0xB2)},          // ゐ
      {Bytes(0x82, 0xF1), Bytes(0xDD)},          // ん
      {Bytes(0x82, 0x60) + "\x8A\xBF" + Bytes(0x83, 0x41), "A\x8A\xBF" + Bytes(0xB1)},
  };
  for (const auto& c : cases) EXPECT_EQ(FullToHalf(c.text), c.half) << c.text;
}

TEST(FullToHalfTest, OtherCharactersAreCopied) {
  const std::string unchanged[] = {
      "",
      Bytes(0x81, 0x5F),  // ＼
      Bytes(0x81, 0x60),  // ～
      Bytes(0x81, 0x5C),  // ―
      Bytes(0x81, 0x98),  // beyond the stored row 0x81
      Bytes(0x83, 0x7F),
      Bytes(0x83, 0x97),  // beyond the stored row 0x83
      Bytes(0x82, 0x4E), Bytes(0x82, 0x59), Bytes(0x82, 0x5F), Bytes(0x82, 0x7A),
      Bytes(0x82, 0x80), Bytes(0x82, 0x9B), Bytes(0x82, 0x9E), Bytes(0x82, 0xF2),
      "\x8A\xBF",         // a kanji
      "\x83\x9F",         // Greek
      "A1 \xB1\xDE\t",
      "A\x82",            // lone lead byte at the end
      "\x83",
  };
  for (const auto& text : unchanged) EXPECT_EQ(FullToHalf(text), text) << text;
}

TEST(HalfToFullTest, ConvertibleCharacters) {
  const struct {
    std::string text, full;
  } cases[] = {
      {"12", Bytes(0x82, 0x50) + Bytes(0x82, 0x51)},
      {"-3", Bytes(0x81, 0x7C) + Bytes(0x82, 0x52)},
      {"Az", Bytes(0x82, 0x60) + Bytes(0x82, 0x9A)},
      {Bytes(0xDC), Bytes(0x83, 0x8F)},                         // ﾜ gives ワ, not ヮ
      {Bytes(0xB6) + Bytes(0xDE), Bytes(0x83, 0x4A) + Bytes(0x81, 0x4A)},  // ｶﾞ gives カ゛
      {"\\", Bytes(0x81, 0x8F)},                                // ￥
      {" ", Bytes(0x81, 0x40)},
      {"~", Bytes(0x81, 0x50)},
      {"@", Bytes(0x81, 0x97)},
      {Bytes(0xA1), Bytes(0x81, 0x42)},
      {Bytes(0xB2), Bytes(0x83, 0x43)},                         // ｲ gives イ, not ヰ
      {Bytes(0xB3), Bytes(0x83, 0x45)},                         // ｳ gives ウ, not ヴ
      {Bytes(0xB9), Bytes(0x83, 0x50)},                         // ｹ gives ケ, not ヶ
      {Bytes(0xCA), Bytes(0x83, 0x6E)},                         // ﾊ gives ハ
      {Bytes(0xA6), Bytes(0x83, 0x92)},                         // ｦ
      {Bytes(0xDD), Bytes(0x83, 0x93)},                         // ﾝ
      {"A\x8A\xBF" "1", Bytes(0x82, 0x60) + "\x8A\xBF" + Bytes(0x82, 0x50)},
      {"A\x82", Bytes(0x82, 0x60) + "\x82"},                    // lone lead byte stays
  };
  for (const auto& c : cases) EXPECT_EQ(HalfToFull(c.text), c.full) << c.text;
}

TEST(HalfToFullTest, BytesWithoutFullWidthForm) {
  for (int byte : {0x00, 0x09, 0x1F, 0x7F, 0x80, 0xA0, 0xFD, 0xFE, 0xFF}) {
    EXPECT_EQ(HalfToFull(Bytes(byte)), Bytes(byte)) << std::hex << byte;
  }
  EXPECT_EQ(HalfToFull(""), "");
}

TEST(HalfToFullTest, EveryPrintableByteComesBack) {
  for (int byte = 0x20; byte <= 0xDF; ++byte) {
    if (byte >= 0x7F && byte <= 0xA0) continue;
    std::string full = HalfToFull(Bytes(byte));
    EXPECT_EQ(full.size(), 2u) << std::hex << byte;
    EXPECT_EQ(FullToHalf(full), Bytes(byte)) << std::hex << byte;
  }
}

TEST(ToHalfWidthTest, VoicedKanaKeepTheirMark) {
  const struct {
    std::string text, half;
  } cases[] = {
      {Bytes(0x83, 0x4B), Bytes(0xB6, 0xDE)},                   // ガ
      {Bytes(0x82, 0xAA), Bytes(0xB6, 0xDE)},                   // が
      {Bytes(0x82, 0xDB), Bytes(0xCE, 0xDF)},                   // ぽ
      {Bytes(0x82, 0xCF), Bytes(0xCA, 0xDF)},                   // ぱ
      {Bytes(0x83, 0x94), Bytes(0xB3, 0xDE)},                   // ヴ
      {Bytes(0x83, 0x41) + Bytes(0x81, 0x5B) + Bytes(0x83, 0x58),
       Bytes(0xB1) + Bytes(0xB0) + Bytes(0xBD)},                // アース
      {Bytes(0x82, 0x60) + Bytes(0x82, 0x61) + Bytes(0x82, 0x50), "AB1"},
      {"\x8A\xBF", "\x8A\xBF"},
      {"\x8A\xBF" + Bytes(0x83, 0x4B), "\x8A\xBF" + Bytes(0xB6, 0xDE)},
      {"", ""},
      // A lone lead byte of the kana rows is no voiced kana.
      {"A\x82", "A\x82"},
      {"A\x83", "A\x83"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToHalfWidth(c.text), c.half) << c.text;
}

TEST(ToHalfWidthTest, VoicedTableAgreesWithTheWidthTable) {
  ASSERT_EQ(kVoicedFullWidth.size(), 102u);
  ASSERT_EQ(kVoicedHalfWidth.size(), 102u);
  for (std::size_t i = 0; i < kVoicedFullWidth.size(); i += 2) {
    std::string full(kVoicedFullWidth.substr(i, 2));
    std::string half(kVoicedHalfWidth.substr(i, 2));
    EXPECT_EQ(ToHalfWidth(full), half) << i / 2 + 1;
    // The kana itself is what FullToHalf gives; the mark is ﾞ or ﾟ.
    EXPECT_EQ(FullToHalf(full), half.substr(0, 1)) << i / 2 + 1;
    EXPECT_TRUE(half[1] == '\xDE' || half[1] == '\xDF') << i / 2 + 1;
  }
  // The hiragana half and the katakana half have the same half-width forms.
  EXPECT_EQ(kVoicedHalfWidth.substr(0, 50), kVoicedHalfWidth.substr(50, 50));
}

}  // namespace
}  // namespace torvik
