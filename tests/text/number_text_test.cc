// SPDX-License-Identifier: MIT
// Fitting names into columns, fixed fields, and reading and writing numbers as text.
#include "text/number_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "failure/failure.h"
#include "support/failures.h"
#include "support/text_lines.h"

namespace torvik {
namespace {

using testing::FailureText;
using testing::Repeat;

// Runs the column, field and number functions over inputs and expected results, with Shift-JIS
// characters written as byte escapes so that the expected widths can be counted in bytes.
// Functions that fill a caller's field get one already full of '#', and the whole field is
// compared afterwards. Values that cannot be represented go through FailureText, which gives the
// failure as a number and a function name. The boundary cases come in pairs, one just inside a
// limit and one just outside it.
const std::string kSpaceFW = "\x81\x40";  // full-width space
const std::string kKanji = "\x8A\xBF";    // 漢
// ア イ ウ エ オ カ キ ク and their half-width forms.
const std::string kKatakana8 =
    "\x83\x41\x83\x43\x83\x45\x83\x47\x83\x49\x83\x4A\x83\x4C\x83\x4E";
// Eight bytes against the sixteen of kKatakana8, so the same name fits a field of 14 only after
// conversion.
const std::string kHalfKatakana8 = "\xB1\xB2\xB3\xB4\xB5\xB6\xB7\xB8";
// ガ ギ グ ゲ ゴ ザ ジ ズ
const std::string kVoiced8 = "\x83\x4B\x83\x4D\x83\x4F\x83\x51\x83\x53\x83\x55\x83\x57\x83\x59";
// ｶﾞｷﾞｸﾞｹﾞｺﾞｻﾞｼﾞ
const std::string kHalfVoiced7 = "\xB6\xDE\xB7\xDE\xB8\xDE\xB9\xDE\xBA\xDE\xBB\xDE\xBC\xDE";

// Blanks at the end, full-width ones included, do not count towards the length, while leading
// blanks are kept. A text still longer than the field is converted to half width first and cut
// only if that is not enough. The cut never keeps half of a double-byte character: its place is
// filled with a space.
TEST(FitColumnsTest, FitsNamesIntoExactlyNBytes) {
  const struct {
    std::string text;
    int n;
    std::string fitted;
  } cases[] = {
      {"ABC     ", 14, "ABC" + std::string(11, ' ')},
      {kKatakana8, 14, kHalfKatakana8 + std::string(6, ' ')},
      {kKatakana8, 16, kKatakana8},
      // The eighth kanji straddles column 16 and is dropped, leaving one space.
      {"A" + Repeat(kKanji, 8), 16, "A" + Repeat(kKanji, 7) + " "},
      // Voiced kana become two characters; at 13 the last voicing mark is cut on its own.
      {kVoiced8, 14, kHalfVoiced7},
      {kVoiced8, 13, kHalfVoiced7.substr(0, 13)},
      {"  " + kSpaceFW + " ", 14, std::string(14, ' ')},
      {"ABCDEFGHIJKLM" + kSpaceFW + kSpaceFW + " ", 13, "ABCDEFGHIJKLM"},
      {"  A", 4, "  A "},
      // A name that fits keeps its full-width characters.
      {"\x82\x60" + kKanji, 14, "\x82\x60" + kKanji + std::string(10, ' ')},
      // A name too long is converted whole, not only as far as needed.
      {"\x82\x60\x82\x61\x82\x62\x82\x63\x82\x64\x82\x65\x82\x66\x82\x67", 15,
       "ABCDEFGH" + std::string(7, ' ')},
      {"ABCDEFGHIJKLMNOPQ", 14, "ABCDEFGHIJKLMN"},
      {"ABCDEFGHIJKLM" + kKanji + "X", 14, "ABCDEFGHIJKLM "},
      {"ABCDEFGHIJKLMN" + kKanji, 14, "ABCDEFGHIJKLMN"},
      {"ABC\x82", 4, "ABC "},
      {"", 3, "   "},
      {"ABC", 0, ""},
  };
  for (const auto& c : cases) {
    std::string field(static_cast<std::size_t>(c.n), '#');  // what stood there is overwritten
    FitColumns(c.text, field);
    EXPECT_EQ(field, c.fitted) << c.text << " in " << c.n;
  }
}

// Unlike FitColumns, nothing is converted and character boundaries are ignored. Thirteen letters
// and a kanji make 15 bytes, so byte 14 is the kanji's first byte, where FitColumns would leave a
// space.
TEST(StoreFixedFieldTest, CutsOrPadsByBytes) {
  const struct {
    std::string text;
    std::string field;
  } cases[] = {
      // A double-byte character crossing the end keeps only its lead byte.
      {"ABCDEFGHIJKLM" + kKanji, "ABCDEFGHIJKLM\x8A"},
      {"AB", "AB            "},
      {"ABCDEFGHIJKLMN", "ABCDEFGHIJKLMN"},
      {"", std::string(14, ' ')},
  };
  for (const auto& c : cases) {
    std::array<char, 14> field;
    field.fill('#');
    StoreFixedField(c.text, field);
    // The array has no terminating null, so the string is built from both ends and all 14 bytes
    // take part in the comparison.
    EXPECT_EQ(std::string(field.begin(), field.end()), c.field) << c.text;
  }
}

// NumberToText reserves a place for the sign, a space when the number is not negative;
// TrimmedNumber gives the same digits without that space.
TEST(NumberTextTest, SignPositionAndDigits) {
  // The magnitude of this value, 2147483648, does not fit in int32_t, so code that negates the
  // number before writing its digits would overflow here.
  const int32_t kMin = std::numeric_limits<int32_t>::min();
  const int32_t kMax = std::numeric_limits<int32_t>::max();
  const struct {
    int32_t n;
    std::string text, trimmed;
  } cases[] = {
      {0, " 0", "0"},
      {25, " 25", "25"},
      {-7, "-7", "-7"},
      {-32768, "-32768", "-32768"},
      {32767, " 32767", "32767"},
      {kMin, "-2147483648", "-2147483648"},
      {kMax, " 2147483647", "2147483647"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberToText(c.n), c.text) << c.n;
    EXPECT_EQ(TrimmedNumber(c.n), c.trimmed) << c.n;
  }
}

// A number too wide loses its leading characters without a failure, sign included: -10 in 2 bytes
// becomes "10", and 1000 in 3 becomes "000".
TEST(NumberTextTest, RightAlignNumberKeepsTheLastNBytes) {
  const struct {
    int32_t number;
    int n;
    std::string text;
  } cases[] = {
      {7, 3, "  7"},        {-5, 2, "-5"},   {1000, 3, "000"},    {12345, 4, "2345"},
      {-10, 2, "10"},       {0, 4, "   0"},  {5, 0, ""},          {123, 12, "         123"},
      {-2147483647 - 1, 10, "2147483648"},     {1234567, 4, "4567"},
      // Wider than eight spaces and the number text: blanks before them.
      {-123, 20, std::string(16, ' ') + "-123"},
  };
  for (const auto& c : cases) {
    // With n of 0 the field is empty, and the call must accept it and write nothing.
    std::string field(static_cast<std::size_t>(c.n), '#');
    RightAlignNumber(c.number, field);
    EXPECT_EQ(field, c.text) << c.number << " in " << c.n;
  }
}

// A digit d is the pair 0x82, 0x4F + d, so 9 ends in 0x58. The minus sign is a pair too, and no
// space stands before a number that is not negative.
TEST(NumberTextTest, FullWidthNumber) {
  EXPECT_EQ(FullWidthNumber(12), "\x82\x50\x82\x51");
  EXPECT_EQ(FullWidthNumber(-3), "\x81\x7C\x82\x52");
  EXPECT_EQ(FullWidthNumber(0), "\x82\x4F");
  EXPECT_EQ(FullWidthNumber(9), "\x82\x58");
}

// Spaces, tabs and LFs are skipped, then one sign of either width may come, then digits of either
// width directly after it. Reading stops at the first other byte, so "1.5" gives 1, and a text
// with no digit at that place gives 0 rather than a failure.
TEST(TextToNumberTest, ReadsTheLeadingInteger) {
  // A literal is split where a hex digit follows an escape, as in the mixed-width 123, because a
  // hex escape takes in all the hex digits after it.
  const struct {
    std::string text;
    double value;
  } cases[] = {
      {"  12", 12},
      {"12 3", 12},
      {"1.5", 1},
      {"1E3", 1},
      {"- 7", 0},
      {"\x82\x50\x82\x51", 12},          // １２
      {"\x81\x7C\x82\x52", -3},          // －３
      {"\x81\x7B\x82\x54", 5},           // ＋５
      {"\x82\x50" "2\x82\x52", 123},     // １2３
      {"2147483647", 2147483647.0},
      {"-2147483648", -2147483648.0},
      {"", 0},
      {"-", 0},
      {"ABC", 0},
      {"+7", 7},
      {"--5", 0},
      {"+-5", 0},
      {"007", 7},
      {"\t\n 42", 42},
      {"\r42", 0},
      {kSpaceFW + "5", 0},               // a full-width space is not skipped
      {"-" + kSpaceFW + "5", 0},
      {"12\x82", 12},
      {"930815.LOG", 930815},
      // Row columns: blanks, digits, then blanks or the end.
      {"  5", 5}, {" 12 ", 12}, {"    ", 0}, {"999999999", 999999999.0}, {" 3|", 3},
      {" 1 +2", 1}, {"  -4", -4}, {" 9\t", 9},
      {"000000000000000000000000000000000000000000000000000000000000000000001", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToNumber(c.text), c.value) << c.text;
  // Negative zero equals 0 in a comparison, so the sign bit needs a check of its own.
  EXPECT_FALSE(std::signbit(TextToNumber("-0")));
  EXPECT_EQ(TextToNumber("-0"), 0);
}

// The window opens at the first byte that is not a blank, so 200 spaces use up none of it. After
// 127 zeros the "5" is byte 128 and is read; after 128 zeros it is byte 129 and is ignored.
TEST(TextToNumberTest, LooksAtOnly128BytesAfterTheBlanks) {
  const struct {
    std::string text;
    double value;
  } cases[] = {
      {std::string(127, '0') + "5", 5},
      {std::string(128, '0') + "5", 0},
      {std::string(200, ' ') + std::string(127, '0') + "5", 5},
      // A full-width digit cut by the end of the window is no digit.
      {std::string(126, '0') + "\x82\x51", 2},
      {std::string(127, '0') + "\x82\x51", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToNumber(c.text), c.value) << c.text.size();
}

// The limits themselves are accepted in the test above; these lie beyond them, the first two by
// exactly one. The 300 nines are longer than the window, but the 128 that are read already
// overflow.
TEST(TextToNumberTest, BeyondThirtyTwoBitsFailsWith6) {
  const std::string cases[] = {
      "2147483648",
      "-2147483649",
      "+99999999999",
      std::string(100, '1'),
      std::string(300, '9'),
      "\x81\x7C\x82\x51\x82\x50\x82\x53\x82\x56\x82\x53\x82\x57\x82\x52\x82\x55\x82\x53\x82\x58",
  };
  for (const auto& text : cases) {
    EXPECT_EQ(FailureText([&] { TextToNumber(text); }), "6 TextToNumber") << text;
  }
}

// 0.49999999999999994 is the largest double below one half. Adding 0.5 to it gives exactly 1.0, so
// rounding by adding a half and taking the floor would wrongly return 1.
TEST(RoundToIntTest, HalvesGoToTheEvenInteger) {
  const struct {
    double x;
    int32_t rounded;
  } cases[] = {
      {2.5, 2},       {3.5, 4},         {-2.5, -2},         {-3.5, -4},
      {1.5, 2},       {0.5, 0},         {-0.5, 0},          {0.49999999999999994, 0},
      {2.4, 2},       {2.6, 3},         {-2.6, -3},         {32767.4, 32767},
      {-32768.5, -32768},               {32766.5, 32766},   {-32767.5, -32768},
      {0, 0},         {-0.0, 0},        {32767, 32767},     {-32768, -32768},
  };
  // All these results fit in 16 bits, so both functions must agree on them.
  for (const auto& c : cases) {
    EXPECT_EQ(RoundToInt16(c.x), c.rounded) << c.x;
    EXPECT_EQ(RoundToInt32(c.x), c.rounded) << c.x;
  }
  // The range applies to the rounded value, not to the argument: this one is above the maximum but
  // rounds down to it.
  EXPECT_EQ(RoundToInt32(2147483647.4), 2147483647);
  EXPECT_EQ(RoundToInt32(2147483646.5), 2147483646);
  EXPECT_EQ(RoundToInt32(-2147483648.5), -2147483647 - 1);
  EXPECT_EQ(RoundToInt32(1e6 + 0.5), 1000000);
  EXPECT_EQ(RoundToInt32(2147483647.0), 2147483647);
  EXPECT_EQ(RoundToInt32(-2147483648.0), -2147483647 - 1);
}

// Ties make the limits uneven: 32767.5 goes to the even 32768 and fails, while -32768.5 goes to
// the even -32768 and is accepted above.
TEST(RoundToIntTest, OutOfRangeFailsWith6) {
  // Comparisons with NaN are false, so a check that only asks whether x is below the minimum or
  // above the maximum would let it through.
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const double kInf = std::numeric_limits<double>::infinity();
  for (double x : {32767.5, 32768.0, -32768.6, -32769.0, 1e300, kNaN, kInf, -kInf}) {
    EXPECT_EQ(FailureText([&] { RoundToInt16(x); }), "6 RoundToInt16") << x;
  }
  for (double x : {2147483647.5, 2147483648.0, -2147483648.6, -1e300, kNaN, kInf, -kInf}) {
    EXPECT_EQ(FailureText([&] { RoundToInt32(x); }), "6 RoundToInt32") << x;
  }
}

}  // namespace
}  // namespace torvik
