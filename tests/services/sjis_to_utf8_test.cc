// Shift-JIS to UTF-8 for the console.
#include "services/sjis_to_utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
}  // namespace torvik
