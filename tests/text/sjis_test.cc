// SPDX-License-Identifier: MIT
// Character boundaries and the byte and character operations on Shift-JIS texts.
#include "text/sjis.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "failure/failure.h"
#include "support/failures.h"

namespace torvik {
namespace {

using testing::FailureText;

// Characters used below, as Shift-JIS bytes.
const std::string kHyo = "\x95\x5C";        // 表 (second byte is "\")
const std::string kSpaceFW = "\x81\x40";    // full-width space
const std::string kGa = "\x82\xAA";         // が
const std::string kGi = "\x82\xAC";         // ぎ
const std::string kGu = "\x82\xAE";         // ぐ
const std::string kSlashFW = "\x81\x5E";    // ／
const std::string kSmallAFW = "\x82\x81";   // ａ
const std::string kCapitalAFW = "\x82\x60"; // Ａ
const std::string kSmallZFW = "\x82\x9A";   // ｚ
const std::string kCapitalZFW = "\x82\x79"; // Ｚ
const std::string kLone = "\x82";           // a lead byte with nothing after it

TEST(IsLeadByteTest, RangesAreFixed) {
  const struct {
    int byte;
    bool lead;
  } cases[] = {
      {0x00, false}, {0x5C, false}, {0x7F, false}, {0x80, false}, {0x81, true},
      {0x9F, true},  {0xA0, false}, {0xA1, false}, {0xDF, false}, {0xE0, true},
      {0xFC, true},  {0xFD, false}, {0xFF, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsLeadByte(static_cast<unsigned char>(c.byte)), c.lead) << std::hex << c.byte;
  }
}

TEST(CharBytesAtTest, LoneLeadByteIsOneByte) {
  const std::string text = "A" + kHyo + kLone;
  EXPECT_EQ(CharBytesAt(text, 0), 1);
  EXPECT_EQ(CharBytesAt(text, 1), 2);
  EXPECT_EQ(CharBytesAt(text, 3), 1);
}

TEST(ByteOperationsTest, CutWithoutRegardToCharacters) {
  EXPECT_EQ(ByteLength(kHyo), 2);
  EXPECT_EQ(LeftBytes(kHyo, 1), "\x95");
  EXPECT_EQ(LeftBytes("ABC", 0), "");
  EXPECT_EQ(LeftBytes("ABC", 9), "ABC");
  EXPECT_EQ(RightBytes("AB", 5), "AB");
  EXPECT_EQ(RightBytes(kHyo, 1), "\x5C");
  EXPECT_EQ(RightBytes("ABC", 0), "");
  EXPECT_EQ(MidBytes("ABC", 4, 1), "");
  EXPECT_EQ(MidBytes("ABC", 2, 32767), "BC");
  EXPECT_EQ(MidBytes("ABC", 2, 1), "B");
  EXPECT_EQ(MidBytes("ABC", 1, 0), "");
  EXPECT_EQ(Spaces(0), "");
  EXPECT_EQ(Spaces(3), "   ");
}

TEST(ByteOperationsTest, ByteFind) {
  const struct {
    std::string text, pattern;
    int position;
  } cases[] = {
      {"", "", 0},           {"", "A", 0},         {"A", "", 1},
      {"ABCBC", "BC", 2},    {"ABC", "CD", 0},     {kHyo + "\\", "\\", 2},
      {"AB", "ABC", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ByteFind(c.text, c.pattern), c.position) << c.text << " / " << c.pattern;
  }
}

TEST(ByteOperationsTest, InvalidArgumentsFailWith5) {
  EXPECT_EQ(FailureText([] { LeftBytes("A", -1); }), "5 LeftBytes");
  EXPECT_EQ(FailureText([] { RightBytes("A", -1); }), "5 RightBytes");
  EXPECT_EQ(FailureText([] { MidBytes("A", 0, 1); }), "5 MidBytes");
  EXPECT_EQ(FailureText([] { MidBytes("A", 1, -1); }), "5 MidBytes");
  EXPECT_EQ(FailureText([] { Spaces(-1); }), "5 Spaces");
}

TEST(ByteOperationsTest, JoinTextsStopsAtTheLongestText) {
  const std::string half(16384, 'x');
  EXPECT_EQ(JoinTexts(half, std::string(16383, 'y')).size(), 32767u);
  EXPECT_EQ(JoinTexts("AB", "C"), "ABC");
  EXPECT_EQ(FailureText([&] { JoinTexts(half, half); }), "5 JoinTexts");
}

TEST(CharLengthTest, LoneLeadByteIsNotCounted) {
  const struct {
    std::string text;
    int length;
  } cases[] = {
      {"", 0}, {kHyo, 1}, {"A" + kLone, 1}, {kLone, 0}, {"A" + kHyo + "B", 3}, {kGa + kGi, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(CharLength(c.text), c.length) << c.text;
}

TEST(CharMidTest, TakesWholeCharacters) {
  const std::string text = "A" + kHyo + "B";
  const struct {
    std::string text;
    int start, count;
    std::string result;
  } cases[] = {
      {text, 2, 1, kHyo},
      {text, 3, 32767, "B"},
      {text, 1, 2, "A" + kHyo},
      {"AB", 5, 1, ""},
      {"AB", 1, 0, ""},
      {"A" + kLone, 2, 1, kLone},
      {"A" + kLone, 1, 32767, "A" + kLone},
      {kHyo + kLone, 3, 1, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CharMid(c.text, c.start, c.count), c.result)
        << c.text << " from " << c.start << " count " << c.count;
  }
}

TEST(CharMidTest, InvalidArgumentsFailWith5) {
  EXPECT_EQ(FailureText([] { CharMid("AB", 0, 1); }), "5 CharMid");
  EXPECT_EQ(FailureText([] { CharMid("AB", 1, -1); }), "5 CharMid");
}

TEST(CharFindTest, ComparesOnlyAtCharacterStarts) {
  const struct {
    std::string text, pattern;
    int find, bounded;
  } cases[] = {
      {kHyo + "\\", "\\", 2, 2},
      {kHyo, "\\", 0, 0},
      {"", "", 0, 0},
      {"", "A", 0, 0},
      {"A", "", 1, 1},
      {"ABC", "C", 3, 3},
      {"AB", "BC", 0, 0},
      // The first byte of the pattern matches が, the second does not; ぐ matches later.
      {kGa + "A" + kGu, "\x82\xAE", 3, 3},
      {kGa + kGi, "\xAA\x82", 0, 0},
      // A lone lead byte at the end is compared, but it is no character CharLength counts.
      {"A" + kLone, kLone, 2, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CharFind(c.text, c.pattern), c.find) << c.text << " / " << c.pattern;
    EXPECT_EQ(CharFindBounded(c.text, c.pattern), c.bounded) << c.text << " / " << c.pattern;
  }
}

TEST(CharFindFromTest, PositionInTheWholeText) {
  const struct {
    int start;
    std::string text, pattern;
    int position;
  } cases[] = {
      {3, "A\\B\\C", "\\", 4},
      {5, "A\\B\\C", "\\", 0},
      {1, "A\\B\\C", "\\", 2},
      {9, "A\\B", "\\", 0},
      {2, kHyo + "A\\", "\\", 3},
      {1, kHyo + kHyo, "\\", 0},
      {2, "A" + kLone, kLone, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CharFindFrom(c.start, c.text, c.pattern), c.position)
        << c.text << " from " << c.start;
  }
  EXPECT_EQ(FailureText([] { CharFindFrom(0, "A", "A"); }), "5 CharFindFrom");
}

TEST(CharFindFromTest, LastSeparatorOfAPath) {
  // The directory part of a pattern: the last "\" that is a character of its own.
  const std::string pattern = "A:\\" + kHyo + "\\9*.LOG";
  int last = 0;
  for (int p; (p = CharFindFrom(last + 1, pattern, "\\")) != 0;) last = p;
  EXPECT_EQ(last, 5);
}

TEST(FindPairIndexTest, EntryNumberOrStraddle) {
  const std::string list = kGa + kGi + kGu;
  const struct {
    std::string character;
    int index;
  } cases[] = {
      {kGi, 2}, {kGa, 1}, {kGu, 3}, {"\xAC", 0}, {"\x82\xB0", 0}, {"A", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(FindPairIndex(list, c.character), c.index) << c.character;
  // Only the first byte-wise occurrence counts, even when it straddles two entries.
  EXPECT_EQ(FindPairIndex("\x81\x82\x82\x83\x82\x82", "\x82\x82"), 0);
  EXPECT_EQ(FindPairIndex("", kGa), 0);
}

TEST(TrimTest, BlanksAndLoneLeadBytes) {
  const struct {
    std::string text, right, left;
  } cases[] = {
      {"AB" + kSpaceFW + " ", "AB", "AB" + kSpaceFW + " "},
      {"AB\t", "AB\t", "AB\t"},
      {"AB " + kLone, "AB", "AB " + kLone},
      {kSpaceFW + " 1", kSpaceFW + " 1", "1"},
      {"  " + kLone, "", ""},
      {kLone, "", ""},
      {"", "", ""},
      {"   ", "", ""},
      {"\tA ", "\tA", "\tA "},
      {" A B ", " A B", "A B "},
      // 0x81 0x40 is a full-width space only as a character of its own.
      {kHyo + "\x81\x40", kHyo, kHyo + kSpaceFW},
      {"\x95\x81\x40 ", "\x95\x81\x40", "\x95\x81\x40 "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrimRight(c.text), c.right) << c.text;
    EXPECT_EQ(TrimLeft(c.text), c.left) << c.text;
    EXPECT_EQ(IsBlank(c.text), c.right.empty()) << c.text;
  }
}

// Which character a byte near the end belongs to depends on the lead-range bytes before it.
TEST(TrimTest, LengthDependsOnTheCharactersBeforeTheEnd) {
  const struct {
    std::string text;
    std::size_t kept;
  } cases[] = {
      {"\x83\x41\x83\x93  ", 4},          // アン: a second byte in the lead range
      {"\x83\x93\x83  ", 4},               // ン, then a lead byte paired with a space
      {"\x83\x93\x83", 2},                 // ン, then a lone lead byte
      {"\x83\x40 ", 2},                     // ァ: second byte 0x40, not a full-width space
      {"@ ", 1},
      {"\x81\x81\x40", 3},                 // a pair, then "@" of its own
      {"A\x81\x40\x81\x40  ", 1},         // full-width spaces before half-width ones
      {"\x93\x93\x93\x93 ", 4},           // every byte in the lead range
      {"\x93\x93\x93 ", 4},
  };
  for (const auto& c : cases) EXPECT_EQ(TrimRight(c.text), c.text.substr(0, c.kept)) << c.text;
}

// The characters walked from the first byte, as the rules define them: the end of the last one
// that is not blank, a lone lead byte at the end never kept.
std::size_t KeptByWalk(std::string_view text) {
  std::size_t keep = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!IsLeadByte(byte)) {
      if (byte != ' ') keep = i + 1;
      ++i;
    } else if (i + 1 == text.size()) {
      break;
    } else {
      if (text.substr(i, 2) != kSpaceFW) keep = i + 2;
      i += 2;
    }
  }
  return keep;
}

// Random texts of the bytes that matter (lead bytes, 0x40, spaces, other bytes) against the walk.
TEST(TrimTest, LengthFromTheEndEqualsTheWalkFromTheStart) {
  const char kBytes[] = {' ', ' ', '\x81', '\x81', '\x40', '\x40', '\x83', '\x93', '\xE0', '\xFC',
                         'A', '\x9F', '\xA0', '\xDF', '\x7F', '\x00'};
  std::mt19937 random(5);
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kBytes - 1);
  std::uniform_int_distribution<int> length(0, 24);
  for (int round = 0; round < 200000; ++round) {
    std::string text(static_cast<std::size_t>(length(random)), ' ');
    for (char& byte : text) byte = kBytes[pick(random)];
    ASSERT_EQ(TrimRight(text), text.substr(0, KeptByWalk(text)))
        << ::testing::PrintToString(text);
  }
}

TEST(UpperCaseTest, LettersOfBothWidths) {
  const struct {
    std::string text, upper;
  } cases[] = {
      {"-a", "-A"},
      {"/a", "/A"},
      {"az{`@", "AZ{`@"},
      {kSmallAFW, kCapitalAFW},
      {kSmallZFW, kCapitalZFW},
      {kSlashFW + kSmallAFW, kSlashFW + kCapitalAFW},
      // A second byte in a-z is not a letter of its own.
      {"\x95" "a", "\x95" "a"},
      {"a" + kLone, "A" + kLone},
      {"\x82\x80\x82\x9B", "\x82\x80\x82\x9B"},
  };
  for (const auto& c : cases) EXPECT_EQ(UpperCase(c.text), c.upper) << c.text;
  EXPECT_NE(UpperCase(kSlashFW + kSmallAFW), "/A");
}

TEST(CharCodeTest, CodesOfOneAndTwoByteCharacters) {
  const struct {
    std::string text;
    int code;
  } cases[] = {
      {"A", 65},
      {"AB", 65},
      {"\xFF", 255},
      {kLone, 0x82},
      {"\x81\x40", 256},
      {"\x81\x7E", 256 + 0x3E},
      {"\x81\x80", 256 + 0x3F},
      {"\x81\xFC", 256 + 187},
      {"\x82\x40", 256 + 188},
      {"\x9F\xFC", 256 + 188 * 30 + 187},
      {"\xE0\x40", 256 + 188 * 31},
      {"\xFC\xFC", 256 + 188 * 59 + 187},
  };
  for (const auto& c : cases) EXPECT_EQ(CharCode(c.text), c.code) << c.text;
}

TEST(CharCodeTest, EmptyTextOrInvalidSecondByteFailsWith5) {
  for (const std::string& text : {std::string(), std::string("\x81\x3F"), std::string("\x81\x7F"),
                                 std::string("\x81\xFD"), std::string("\x81\x00", 2)}) {
    EXPECT_EQ(FailureText([&] { CharCode(text); }), "5 CharCode") << text;
  }
}

}  // namespace
}  // namespace torvik
