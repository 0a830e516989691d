// SPDX-License-Identifier: MIT
// EvaluateBounty: the postfix evaluator's values, its four messages and its arithmetic failures.
#include "formula/bounty_formula.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "failure/failure.h"
#include "services/console.h"
#include "support/captured_console.h"
#include "support/text_lines.h"

namespace torvik {
namespace {

using testing::CapturedConsole;
using testing::Repeat;

// The messages after the beep.
// エラー（賞金首計算式） スタックオーバーフロー
const std::string kStackOverflow =
    "\x83\x47\x83\x89\x81\x5b\x81\x69\x8f\xdc\x8b\xe0\x8e\xf1\x8c\x76\x8e\x5a\x8e\xae\x81\x6a"
    "\x20\x83\x58\x83\x5e\x83\x62\x83\x4e\x83\x49\x81\x5b\x83\x6f\x81\x5b\x83\x74\x83\x8d\x81\x5b";
// エラー（賞金首計算式） スタックが空です
const std::string kEmptyStack =
    "\x83\x47\x83\x89\x81\x5b\x81\x69\x8f\xdc\x8b\xe0\x8e\xf1\x8c\x76\x8e\x5a\x8e\xae\x81\x6a"
    "\x20\x83\x58\x83\x5e\x83\x62\x83\x4e\x82\xaa\x8b\xf3\x82\xc5\x82\xb7";
// エラー（賞金首計算式） 無効なパラメータです
const std::string kInvalid =
    "\x83\x47\x83\x89\x81\x5b\x81\x69\x8f\xdc\x8b\xe0\x8e\xf1\x8c\x76\x8e\x5a\x8e\xae\x81\x6a"
    "\x20\x96\xb3\x8c\xf8\x82\xc8\x83\x70\x83\x89\x83\x81\x81\x5b\x83\x5e\x82\xc5\x82\xb7";
// エラー（賞金首計算式） 式が完結していません
const std::string kIncomplete =
    "\x83\x47\x83\x89\x81\x5b\x81\x69\x8f\xdc\x8b\xe0\x8e\xf1\x8c\x76\x8e\x5a\x8e\xae\x81\x6a"
    "\x20\x8e\xae\x82\xaa\x8a\xae\x8c\x8b\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1";

// The seven values, in the order EvaluateBounty takes them.
struct Values {
  int32_t G = 0;
  int16_t F = 0, W = 0, D = 0, a = 0, d = 0, e = 0;
};

int16_t Evaluate(std::string_view formula, const Values& v) {
  SetBountyFormula(formula);
  return EvaluateBounty(v.G, v.F, v.W, v.D, v.a, v.d, v.e);
}

// With G = 10: the formula pushing 10 to the power n.
std::string PowerOfTen(int n) { return "G " + Repeat("G *", n - 1, " "); }

constexpr Values kDistinct{.G = 100, .F = 1, .W = 2, .D = 3, .a = 4, .d = 5, .e = 6};

struct ResultCase {
  std::string formula;
  Values values;
  int16_t bounty;
};

TEST(EvaluateBountyTest, SoundFormulasGiveTheirValue) {
  const std::string default_formula(kDefaultFormula);
  const std::vector<ResultCase> cases = {
      // The default formula.
      {default_formula, {.G = 12345, .F = 4, .W = 3, .D = 2}, 1162},
      {default_formula, {.G = 12335, .F = 4, .W = 3, .D = 2}, 1160},
      {default_formula, {.G = 5000, .F = 10, .W = 6, .D = 3}, 486},
      {default_formula, {}, 0},
      {default_formula, {.G = 1000, .F = 0, .W = 2, .D = 1}, 140},
      // No token at all.
      {"", {.G = 12345, .F = 4}, 0},
      // Each variable by its own letter, case-sensitive.
      {"G", kDistinct, 100},
      {"F", kDistinct, 1},
      {"W", kDistinct, 2},
      {"D", kDistinct, 3},
      {"a", kDistinct, 4},
      {"d", kDistinct, 5},
      {"e", kDistinct, 6},
      {"G", {.G = 32767}, 32767},
      {"G", {.G = -32768}, -32768},
      {"F", {.F = -32768}, -32768},
      // Rounding of the result: halves to the even neighbour.
      {"7 2 /", {}, 4},
      {"5 2 /", {}, 2},
      {"1 8 - 2 /", {}, -4},
      {"G 1 2 / -", {.G = -32768}, -32768},
      // Integer quotient: truncated toward zero, operands rounded first.
      {"7 2 \\", {}, 3},
      {"1 8 - 2 \\", {}, -3},
      {"7 1 3 - \\", {}, -3},
      {"7 5 2 / \\", {}, 3},
      {"G 2 \\", {.G = 65535}, 32767},
      // -2147483648 \ -1 is 2147483648, carried on as a floating value.
      {"G 1 2 - \\ 131072 /", {.G = INT32_MIN}, 16384},
      // A value pushed, then worked with a number, with values below it on the stack.
      {"W 3 +", kDistinct, 5},
      {"W 3 -", kDistinct, -1},
      {"W 3 *", kDistinct, 6},
      {"G 8 /", kDistinct, 12},
      {"G 7 \\", kDistinct, 14},
      {"F W 3 + *", kDistinct, 5},
      {"D G 7 \\ -", kDistinct, -11},
      {"a d 2 / - e 4 * +", kDistinct, 26},
      // Clamp.
      {"5 @", {}, 5},
      {"1 8 - @", {}, 0},
      {"e @", {.e = -1}, 0},
      {"e @", {.e = 3}, 3},
      {"1 1 - 1 8 - * @", {}, 0},  // 0 times -7 is -0, not below 0
      // Thirty values held at once.
      {Repeat("1", 30, " ") + " " + Repeat("+", 29, " "), {}, 30},
      {Repeat("G", 30, " ") + " " + Repeat("+", 29, " "), {.G = 1000}, 30000},
      // Number tokens.
      {"+5", {}, 5},
      {"5x", {}, 5},
      {"1.5", {}, 1},
      {"\x82\x50\x82\x4f", {}, 10},  // １０ in full-width digits
      {"2147483647 65537 /", {}, 32767},
      // A multi-byte token starting with a variable or operator letter is a number.
      {"5 +2 +", {}, 7},
      // Spaces: one after the last token is harmless; trailing full-width spaces are trimmed.
      {"5 ", {}, 5},
      {"5 3 - ", {}, 2},
      {"5\x81\x40", {}, 5},
      {"G\x81\x40", {.G = 77}, 77},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE("formula: " + c.formula);
    CapturedConsole console;
    EXPECT_EQ(Evaluate(c.formula, c.values), c.bounty);
    EXPECT_EQ(console.Transcript(), "");
  }
}

struct MessageCase {
  std::string formula;
  std::string transcript;
};

TEST(EvaluateBountyTest, FormulaErrorsBeepPrintTheirMessageAndEndTheRun) {
  const std::vector<MessageCase> cases = {
      // More than one value left.
      {"1 2", " 1 \n\x07" + kIncomplete + "\n"},
      {"1 2 3", " 2 \n\x07" + kIncomplete + "\n"},
      {"F W", " 1 \n\x07" + kIncomplete + "\n"},
      {Repeat("1", 30, " "), " 29 \n\x07" + kIncomplete + "\n"},
      // Too few values.
      {"+", "\x07" + kEmptyStack + "\n"},
      {"5 +", "\x07" + kEmptyStack + "\n"},
      {"@", "\x07" + kEmptyStack + "\n"},
      {"@ 5", "\x07" + kEmptyStack + "\n"},
      {"\\", "\x07" + kEmptyStack + "\n"},
      {"1 2 + *", "\x07" + kEmptyStack + "\n"},
      // A 31st value.
      {Repeat("1", 31, " "), "\x07" + kStackOverflow + "\n"},
      {Repeat("1", 30, " ") + " G", "\x07" + kStackOverflow + "\n"},
      {Repeat("G", 31, " "), "\x07" + kStackOverflow + "\n"},
      {Repeat("1", 30, " ") + " 0", "\x07" + kInvalid + "\n"},
      {Repeat("1", 30, " ") + " x", "\x07" + kInvalid + "\n"},
      // Numbers that are not greater than 0.
      {"0", "\x07" + kInvalid + "\n"},
      {"0.5", "\x07" + kInvalid + "\n"},
      {"-3", "\x07" + kInvalid + "\n"},
      {"x", "\x07" + kInvalid + "\n"},
      {"g", "\x07" + kInvalid + "\n"},
      {"\x82\x66", "\x07" + kInvalid + "\n"},  // Ｇ in full width
      {"@@", "\x07" + kInvalid + "\n"},
      {"GW", "\x07" + kInvalid + "\n"},
      {"1 2 + .", "\x07" + kInvalid + "\n"},
      // Empty tokens from misplaced spaces.
      {" 1", "\x07" + kInvalid + "\n"},
      {"1  2 +", "\x07" + kInvalid + "\n"},
      {"5  ", "\x07" + kInvalid + "\n"},
      {"\x81\x40", "\x07" + kInvalid + "\n"},
      // A full-width space does not separate tokens.
      {"5 3\x81\x40-", " 1 \n\x07" + kIncomplete + "\n"},
      // The first error in token order wins.
      {"1 2 + . +", "\x07" + kInvalid + "\n"},
      {"+ 0", "\x07" + kEmptyStack + "\n"},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE("formula: " + c.formula);
    CapturedConsole console;
    EXPECT_THROW(Evaluate(c.formula, kDistinct), RunEnd);
    EXPECT_EQ(console.Transcript(), c.transcript);
  }
}

TEST(EvaluateBountyTest, MessagesFollowTheTextAlreadyOnTheRow) {
  struct Case {
    std::string formula;
    std::string transcript;
  };
  const std::vector<Case> cases = {
      {"+", "\x07(1/1) 930816.LOG" + kEmptyStack + "\n"},
      {"1 2", "(1/1) 930816.LOG 1 \n\x07" + kIncomplete + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("formula: " + c.formula);
    CapturedConsole console;
    PrintText("(1/1) 930816.LOG", kNoLineEnd);
    EXPECT_THROW(Evaluate(c.formula, {}), RunEnd);
    EXPECT_EQ(console.Transcript(), c.transcript);
  }
}

struct FailureCase {
  std::string formula;
  Values values;
  int number;
};

TEST(EvaluateBountyTest, ArithmeticFailuresAreRunFailuresOfTheEvaluator) {
  const std::vector<FailureCase> cases = {
      // The result outside 16 bits.
      {"G", {.G = 32768}, kOverflow},
      {"G", {.G = -32769}, kOverflow},
      {"G 1 2 / +", {.G = 32767}, kOverflow},
      // Division by zero, whatever the dividend.
      {"W F /", {.F = 0, .W = 5}, kDivisionByZero},
      {"F F /", {}, kDivisionByZero},
      {"5 1 1 - 1 2 - * /", {}, kDivisionByZero},  // a divisor of -0
      {"5 1 3 / \\", {}, kDivisionByZero},
      {"5 F \\", {}, kDivisionByZero},
      // Integer quotient operands beyond 32 bits: b is converted before a, both before the test.
      {"G G * 1 \\", {.G = 100000}, kOverflow},
      {"1 G G * \\", {.G = 100000}, kOverflow},
      {"G G * 1 3 / \\", {.G = 100000}, kOverflow},
      {"G 1 2 - \\ 1 \\", {.G = INT32_MIN}, kOverflow},
      // Results beyond the range of a double.
      {PowerOfTen(308) + " " + PowerOfTen(308) + " +", {.G = 10}, kOverflow},
      {PowerOfTen(308) + " 1 2 - * " + PowerOfTen(308) + " -", {.G = 10}, kOverflow},
      {PowerOfTen(309), {.G = 10}, kOverflow},
      {PowerOfTen(308) + " 1 G / /", {.G = 10}, kOverflow},
      // A number beyond 32 bits fails when its token is reached.
      {"2147483648", {}, kOverflow},
      {"1 99999999999", {}, kOverflow},
      {"99999999999 +", {}, kOverflow},
      // A failure before a structural error in token order comes first.
      {"W F / .", {.F = 0}, kDivisionByZero},
      {"W F / +", {.F = 0}, kDivisionByZero},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE("formula: " + c.formula.substr(0, 60));
    CapturedConsole console;
    try {
      Evaluate(c.formula, c.values);
      ADD_FAILURE() << "no failure";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.number(), c.number);
      EXPECT_EQ(failure.operation(), "EvaluateBounty");
      EXPECT_EQ(failure.file(), "");
    }
    EXPECT_EQ(console.Transcript(), "");
  }
}

TEST(EvaluateBountyTest, StructuralErrorsComeOnlyWhereTheValuesLetTheWalkReach) {
  {
    CapturedConsole console;
    EXPECT_THROW(Evaluate("W F / .", {.F = 1}), RunEnd);
    EXPECT_EQ(console.Transcript(), "\x07" + kInvalid + "\n");
  }
  {
    CapturedConsole console;
    EXPECT_THROW(Evaluate("1 99999999999 +", {}), RunFailure);
    EXPECT_THROW(Evaluate("+ 99999999999", {}), RunEnd);
    EXPECT_EQ(console.Transcript(), "\x07" + kEmptyStack + "\n");
  }
}

// The integer quotient of any two 32-bit values is the quotient truncated toward zero.
TEST(EvaluateBountyTest, IntegerQuotientTruncatesTowardZero) {
  CapturedConsole console;
  SetBountyFormula("G F \\");
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> any_g(INT32_MIN, INT32_MAX);
  std::uniform_int_distribution<int> any_f(-32768, 32767);
  for (int round = 0; round < 20000; ++round) {
    const int32_t g = round % 4 == 0 ? static_cast<int32_t>(any_f(random)) : any_g(random);
    const auto f = static_cast<int16_t>(any_f(random));
    if (f == 0) continue;
    const int64_t quotient = int64_t{g} / f;
    SCOPED_TRACE(std::to_string(g) + " \\ " + std::to_string(f));
    if (quotient < -32768 || quotient > 32767) {
      EXPECT_THROW(EvaluateBounty(g, f, 0, 0, 0, 0, 0), RunFailure);
    } else {
      EXPECT_EQ(EvaluateBounty(g, f, 0, 0, 0, 0, 0), quotient);
    }
  }
  SetBountyFormula("F G \\ 1 +");
  for (const int32_t g : {INT32_MIN, INT32_MAX, 3, -3, 32767, -32768}) {
    for (const int16_t f : {int16_t{-32768}, int16_t{32767}, int16_t{-7}, int16_t{7}}) {
      EXPECT_EQ(EvaluateBounty(g, f, 0, 0, 0, 0, 0), f / int64_t{g} + 1) << f << " \\ " << g;
    }
  }
}

// What a call gives: its bounty, its failure or the end of the run, and what it printed.
std::string OutcomeOf(int32_t G, const std::array<int16_t, 6>& others) {
  CapturedConsole console;
  std::string outcome;
  try {
    outcome = std::to_string(
        EvaluateBounty(G, others[0], others[1], others[2], others[3], others[4], others[5]));
  } catch (const RunFailure& failure) {
    outcome = "failure " + std::to_string(failure.number());
  } catch (const RunEnd&) {
    outcome = "end";
  }
  return outcome + " [" + console.Transcript() + "]";
}

// A random formula that is whole: values and numbers joined by operators and clamps.
std::string RandomFormula(std::mt19937& random, int depth) {
  static const std::vector<std::string> kLeaves = {"G", "F", "W", "D", "a", "d", "e",
                                                   "1", "2", "3", "10", "2000"};
  static const std::vector<std::string> kOperators = {"+", "-", "*", "/", "\\"};
  const auto any = [&random](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  const std::size_t kind = depth == 0 ? 0 : any(5);
  if (kind == 0) return kLeaves[any(kLeaves.size())];
  if (kind == 1) return RandomFormula(random, depth - 1) + " @";
  return RandomFormula(random, depth - 1) + " " + RandomFormula(random, depth - 1) + " " +
         kOperators[any(kOperators.size())];
}

// Whatever was evaluated before, every call gives what the first call after setting the formula
// gives: random formulas (whole ones, and some with a structural error), the six values other
// than G often repeated, G nearly always new.
TEST(EvaluateBountyTest, EarlierCallsNeverChangeWhatACallGives) {
  std::mt19937 random(3);
  const auto any = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (int round = 0; round < 300; ++round) {
    std::string formula = RandomFormula(random, any(1, 5));
    if (round % 10 == 0) formula += " +";
    if (round % 10 == 1) formula += " 5";
    SCOPED_TRACE("formula: " + formula);
    std::vector<std::array<int16_t, 6>> others(300);
    for (auto& values : others) {
      for (int16_t& value : values) value = static_cast<int16_t>(any(1, 9));
    }
    std::vector<std::pair<int32_t, std::array<int16_t, 6>>> calls;
    for (int call = 0; call < 600; ++call) {
      calls.emplace_back(any(-5000, 9999), others[static_cast<std::size_t>(any(0, 299))]);
    }
    SetBountyFormula(formula);
    std::vector<std::string> warm;
    for (const auto& [G, values] : calls) warm.push_back(OutcomeOf(G, values));
    for (std::size_t call = 0; call < calls.size(); call += 7) {
      SetBountyFormula(formula);
      ASSERT_EQ(OutcomeOf(calls[call].first, calls[call].second), warm[call]) << "call " << call;
    }
  }
}

TEST(EvaluateBountyTest, DivisionByZeroDependsOnTheValuesOfEachCall) {
  CapturedConsole console;
  SetBountyFormula("W F /");
  EXPECT_EQ(EvaluateBounty(0, 2, 9, 0, 0, 0, 0), 4);
  EXPECT_THROW(EvaluateBounty(0, 0, 9, 0, 0, 0, 0), RunFailure);
  EXPECT_EQ(EvaluateBounty(0, 3, 9, 0, 0, 0, 0), 3);
  EXPECT_EQ(EvaluateBounty(0, -2, 9, 0, 0, 0, 0), -4);
}

TEST(EvaluateBountyTest, RepeatedValuesGiveTheSameAndFailuresComeEveryTime) {
  CapturedConsole console;
  SetBountyFormula("W F / G +");
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(EvaluateBounty(100, 2, 9, 0, 0, 0, 0), 104);
    EXPECT_THROW(EvaluateBounty(100, 0, 9, 0, 0, 0, 0), RunFailure);
    EXPECT_EQ(EvaluateBounty(101, 2, 9, 0, 0, 0, 0), 106);
  }
  SetBountyFormula("1 G");
  for (int round = 0; round < 2; ++round) {
    EXPECT_THROW(EvaluateBounty(100, 2, 9, 0, 0, 0, 0), RunEnd);
  }
  EXPECT_EQ(console.Transcript(), " 1 \n\x07" + kIncomplete + "\n 1 \n\x07" + kIncomplete + "\n");
}

// Many more value sets than the evaluator keeps results for, each asked for several times in a
// mixed order: every answer equals a fresh evaluation (the formula set anew right before it).
TEST(EvaluateBountyTest, RepeatedCallsOverManyValueSetsGiveFreshResults) {
  const std::string formula(kDefaultFormula);
  std::mt19937 random(11);
  const auto any = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  std::vector<Values> sets(6000);
  for (Values& v : sets) {
    const int F = any(1, 99);
    v = {.G = any(-3000, 99999), .F = static_cast<int16_t>(F),
         .W = static_cast<int16_t>(any(0, F)), .D = static_cast<int16_t>(any(0, 35)),
         .a = static_cast<int16_t>(any(0, 19)), .d = static_cast<int16_t>(any(0, 19)),
         .e = static_cast<int16_t>(any(-1, 99))};
  }
  std::vector<int16_t> fresh;
  for (const Values& v : sets) fresh.push_back(Evaluate(formula, v));
  SetBountyFormula(formula);
  for (int call = 0; call < 30000; ++call) {
    const std::size_t i = static_cast<std::size_t>(any(0, static_cast<int>(sets.size()) - 1));
    const Values& v = sets[i];
    ASSERT_EQ(EvaluateBounty(v.G, v.F, v.W, v.D, v.a, v.d, v.e), fresh[i]) << "set " << i;
  }
}

TEST(EvaluateBountyTest, ANewFormulaGivesItsOwnResultForValuesSeenBefore) {
  CapturedConsole console;
  for (int round = 0; round < 2; ++round) {
    SetBountyFormula("G F +");
    EXPECT_EQ(EvaluateBounty(100, 2, 9, 0, 0, 0, 0), 102);
    EXPECT_EQ(EvaluateBounty(100, 2, 9, 0, 0, 0, 0), 102);
    SetBountyFormula("G F -");
    EXPECT_EQ(EvaluateBounty(100, 2, 9, 0, 0, 0, 0), 98);
    SetBountyFormula("G F \\");
    EXPECT_EQ(EvaluateBounty(100, 2, 9, 0, 0, 0, 0), 50);
    // A value that is stored for one formula never hides the failure of the next.
    SetBountyFormula("G W /");
    EXPECT_EQ(EvaluateBounty(100, 2, 9, 0, 0, 0, 0), 11);
    SetBountyFormula("G D /");
    EXPECT_THROW(EvaluateBounty(100, 2, 9, 0, 0, 0, 0), RunFailure);
  }
  EXPECT_EQ(console.Transcript(), "");
}

TEST(EvaluateBountyTest, SettingTheFormulaReplacesTheOldOne) {
  CapturedConsole console;
  SetBountyFormula("1 2 +");
  EXPECT_EQ(BountyFormula(), "1 2 +");
  EXPECT_EQ(EvaluateBounty(0, 0, 0, 0, 0, 0, 0), 3);
  SetBountyFormula("F 10 *");
  EXPECT_EQ(BountyFormula(), "F 10 *");
  EXPECT_EQ(EvaluateBounty(0, 4, 0, 0, 0, 0, 0), 40);
  SetBountyFormula("");
  EXPECT_EQ(BountyFormula(), "");
  EXPECT_EQ(EvaluateBounty(0, 4, 0, 0, 0, 0, 0), 0);
}

}  // namespace
}  // namespace torvik
