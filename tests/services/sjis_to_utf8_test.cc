// SPDX-License-Identifier: MIT
// Shift-JIS to UTF-8 for the console.
#include "services/sjis_to_utf8.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "text/sjis.h"

namespace torvik {
namespace {

struct ConversionCase {
  std::string sjis;
  std::string utf8;
};

TEST(SjisToUtf8Test, ConvertsCharacterByCharacter) {
  const std::vector<ConversionCase> cases = {
      {"", ""},
      {"TORVIK.LST", "TORVIK.LST"},
      {"\x83\x41", "\xe3\x82\xa2"},                  // ア
      {"\x5c", "\\"},                                // the backslash, not the yen sign
      {"\x7e", "~"},
      {"\xb1\xa5", "\xef\xbd\xb1\xef\xbd\xa5"},      // half-width ｱ and ･
      {"\x81\x40", "\xe3\x80\x80"},                  // the full-width space
      {"\x81\x5f", "\xef\xbc\xbc"},                  // the full-width backslash
      {"\x83\x5c", "\xe3\x82\xbd"},                  // ソ: 0x5C as second byte
      {"\x80", "?"},
      {"\xa0", "?"},
      {"\xfd\xfe\xff", "???"},
      {"ab\x83", "ab?"},                             // a lone lead byte
      {"\x81\x3f" "a", "??a"},                       // a second byte out of range
      {"\x85\x40", "??"},                            // an unassigned code
      {"\x83\x41" "B\x83\x42", "\xe3\x82\xa2" "B\xe3\x82\xa3"},  // アBィ
  };
  SjisToUtf8 converter;
  for (const ConversionCase& c : cases) {
    EXPECT_EQ(converter.Convert(c.sjis), c.utf8) << ::testing::PrintToString(c.sjis);
  }
}

TEST(SjisToUtf8Test, AFailedCharacterDoesNotDisturbTheNext) {
  SjisToUtf8 converter;
  std::string out;
  converter.AppendCharacter("\x85\x40", out);
  converter.AppendCharacter("\x83\x41", out);
  converter.AppendCharacter("\x83", out);
  converter.AppendCharacter("\x41", out);
  EXPECT_EQ(out, "??\xe3\x82\xa2?A");
}

// One character straight through iconv: its UTF-8 form when it converts whole, else "?" per byte.
std::string ThroughIconv(iconv_t converter, std::string_view character) {
  std::string input(character);
  char output[16];
  char* in = input.data();
  char* put = output;
  size_t in_left = input.size();
  size_t out_left = sizeof output;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  const bool converted =
      iconv(converter, &in, &in_left, &put, &out_left) != static_cast<size_t>(-1) && in_left == 0 &&
      put != output;
  return converted ? std::string(output, put) : std::string(character.size(), '?');
}

// The forms are kept after their first use: every character, converted a first and a second
// time, gives what iconv gives.
TEST(SjisToUtf8Test, EveryCharacterConvertsAsIconvDoesEveryTime) {
  const iconv_t converter = iconv_open("UTF-8", "CP932");
  ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
  SjisToUtf8 kept;
  for (int pass = 1; pass <= 2; ++pass) {
    for (int first = 0; first < 256; ++first) {
      const std::string one(1, static_cast<char>(first));
      std::string out;
      kept.AppendCharacter(one, out);
      EXPECT_EQ(out, first < 0x80 ? one : ThroughIconv(converter, one)) << first;
      if (!IsLeadByte(static_cast<unsigned char>(first))) continue;
      for (int second = 0; second < 256; ++second) {
        const std::string pair = {static_cast<char>(first), static_cast<char>(second)};
        out.clear();
        kept.AppendCharacter(pair, out);
        ASSERT_EQ(out, ThroughIconv(converter, pair)) << first << " " << second << " pass " << pass;
      }
    }
  }
  iconv_close(converter);
}

TEST(SjisToUtf8Test, AppendTextIsCharacterByCharacter) {
  static constexpr char kBytes[] =
      "aZ \\~\x00\x0a\x7f\x80\x81\x83\x9f\xa0\xa5\xb1\xe0\xfc\xfd\xff\x40\x5c";
  std::mt19937 random(7);
  std::uniform_int_distribution<size_t> pick(0, sizeof kBytes - 2);
  std::uniform_int_distribution<size_t> length(0, 40);
  std::uniform_int_distribution<size_t> ascii_run(0, 20);
  SjisToUtf8 converter;
  for (int round = 0; round < 4000; ++round) {
    // Half the texts have runs of one-byte characters between the others, as rows do.
    const bool runs = round % 2 == 1;
    std::string text;
    for (size_t n = length(random); n > 0; --n) {
      if (runs) text += std::string(ascii_run(random), "a1 |"[n % 4]);
      text += kBytes[pick(random)];
    }
    std::string expected;
    for (size_t i = 0; i < text.size();) {
      const size_t size = CharBytesAt(text, i);
      converter.AppendCharacter(std::string_view(text).substr(i, size), expected);
      i += size;
    }
    std::string out = "kept ";
    converter.AppendText(text, out);
    EXPECT_EQ(out, "kept " + expected) << ::testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace torvik
