// The bounty formula and its postfix evaluator.
//
// The formula is split into tokens once, when it is first evaluated after SetBountyFormula, and the
// token list is then walked on every call. Splitting depends only on the text, so every result,
// message and failure comes exactly where splitting anew at each call would put it: a number that
// does not read keeps its failure until the walk reaches it, and the stack checks are made at run
// time, token by token.
#include "formula/bounty_formula.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "services/console.h"
#include "services/failure.h"
#include "text/number_text.h"
#include "text/sjis.h"

namespace torvik {

namespace {

constexpr std::string_view kOperation = "EvaluateBounty";
constexpr int kStackSize = 30;

// The formula's messages, each printed on a line of its own after the beep.
// エラー（賞金首計算式） スタックオーバーフロー
constexpr std::string_view kStackOverflowMessage =
    "\x83\x47\x83\x89\x81\x5b\x81\x69\x8f\xdc\x8b\xe0\x8e\xf1\x8c\x76\x8e\x5a\x8e\xae\x81\x6a"
    "\x20\x83\x58\x83\x5e\x83\x62\x83\x4e\x83\x49\x81\x5b\x83\x6f\x81\x5b\x83\x74\x83\x8d\x81\x5b";
// エラー（賞金首計算式） スタックが空です
constexpr std::string_view kEmptyStackMessage =
    "\x83\x47\x83\x89\x81\x5b\x81\x69\x8f\xdc\x8b\xe0\x8e\xf1\x8c\x76\x8e\x5a\x8e\xae\x81\x6a"
    "\x20\x83\x58\x83\x5e\x83\x62\x83\x4e\x82\xaa\x8b\xf3\x82\xc5\x82\xb7";
// エラー（賞金首計算式） 無効なパラメータです
constexpr std::string_view kInvalidNumberMessage =
    "\x83\x47\x83\x89\x81\x5b\x81\x69\x8f\xdc\x8b\xe0\x8e\xf1\x8c\x76\x8e\x5a\x8e\xae\x81\x6a"
    "\x20\x96\xb3\x8c\xf8\x82\xc8\x83\x70\x83\x89\x83\x81\x81\x5b\x83\x5e\x82\xc5\x82\xb7";
// エラー（賞金首計算式） 式が完結していません
constexpr std::string_view kIncompleteMessage =
    "\x83\x47\x83\x89\x81\x5b\x81\x69\x8f\xdc\x8b\xe0\x8e\xf1\x8c\x76\x8e\x5a\x8e\xae\x81\x6a"
    "\x20\x8e\xae\x82\xaa\x8a\xae\x8c\x8b\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1";

// The variables in the order of the values array of EvaluateBounty.
constexpr std::string_view kVariables = "GWFDade";
constexpr std::string_view kOperators = "+-*/\\";

enum class TokenKind : unsigned char {
  kVariable,       // index: position in kVariables
  kOperator,       // symbol: the operator byte
  kClamp,          // "@"
  kNumber,         // value: greater than 0
  kInvalidNumber,  // a number not greater than 0
  kNumberFailure,  // failure: the failure of reading the number
};

struct Token {
  TokenKind kind;
  char symbol = 0;
  int index = 0;
  int failure = 0;
  double value = 0;
};

// One remembered evaluation: the seven values and the bounty they gave.
struct Remembered {
  int32_t G = 0;
  std::array<int16_t, 6> others{};  // F, W, D, a, d, e
  int16_t bounty = 0;
  bool held = false;
};

// The formula is fixed while it is evaluated, so the same seven values always give the same
// bounty: evaluations that returned a bounty are remembered (the most recent per slot of a small
// table), and looking one up gives exactly what the walk would give. Failures and messages are
// never remembered, so they always come from the walk itself.
constexpr std::size_t kRememberedSlots = 4096;

struct Formula {
  std::string text;
  std::vector<Token> tokens;
  bool split = false;
  std::vector<Remembered> remembered = std::vector<Remembered>(kRememberedSlots);
};

Formula& TheFormula() {
  static Formula formula;
  return formula;
}

Token NumberToken(std::string_view text) {
  Token token{TokenKind::kNumber};
  try {
    token.value = TextToNumber(text);
  } catch (const RunFailure& failure) {
    token.kind = TokenKind::kNumberFailure;
    token.failure = failure.number();
    return token;
  }
  if (!(token.value > 0)) token.kind = TokenKind::kInvalidNumber;
  return token;
}

// Only a one-byte token can be a variable, an operator or the clamp.
Token ClassifyToken(std::string_view text) {
  if (text.size() == 1) {
    if (size_t at = kVariables.find(text[0]); at != std::string_view::npos) {
      return Token{TokenKind::kVariable, 0, static_cast<int>(at)};
    }
    if (kOperators.find(text[0]) != std::string_view::npos) {
      return Token{TokenKind::kOperator, text[0]};
    }
    if (text[0] == '@') return Token{TokenKind::kClamp};
  }
  return NumberToken(text);
}

// Each token is the text up to and including the next half-width space, trailing blanks removed.
std::vector<Token> SplitFormula(std::string_view text) {
  std::vector<Token> tokens;
  while (!text.empty()) {
    const size_t space = text.find(' ');
    const size_t p = space == std::string_view::npos ? text.size() : space + 1;
    tokens.push_back(ClassifyToken(TrimRight(text.substr(0, p))));
    text.remove_prefix(p);
  }
  return tokens;
}

const std::vector<Token>& FormulaTokens() {
  Formula& formula = TheFormula();
  if (!formula.split) {
    formula.tokens = SplitFormula(formula.text);
    formula.split = true;
  }
  return formula.tokens;
}

[[noreturn]] void StopWithMessage(std::string_view message) {
  Beep();
  PrintText(message, kLineEnd);
  EndRun();
}

// The integer quotient: b converted first, then a, and only then the divisor tested. The quotient
// is taken in 64 bits, since -2147483648 \ -1 does not fit 32.
double IntegerQuotient(double a, double b) {
  const int64_t divisor = RoundToInt32(b);
  const int64_t dividend = RoundToInt32(a);
  if (divisor == 0) Fail(kDivisionByZero, std::string(kOperation));
  return static_cast<double>(dividend / divisor);
}

double ApplyOperator(char symbol, double a, double b) {
  if (symbol == '\\') return IntegerQuotient(a, b);
  double result;
  switch (symbol) {
    case '+': result = a + b; break;
    case '-': result = a - b; break;
    case '*': result = a * b; break;
    default:
      if (b == 0) Fail(kDivisionByZero, std::string(kOperation));
      result = a / b;
      break;
  }
  if (!std::isfinite(result)) Fail(kOverflow, std::string(kOperation));
  return result;
}

int16_t Evaluate(const double (&values)[7]) {
  double stack[kStackSize];
  int count = 0;
  for (const Token& token : FormulaTokens()) {
    switch (token.kind) {
      case TokenKind::kVariable:
        if (count == kStackSize) StopWithMessage(kStackOverflowMessage);
        stack[count++] = values[token.index];
        break;
      case TokenKind::kOperator:
        if (count < 2) StopWithMessage(kEmptyStackMessage);
        stack[count - 2] = ApplyOperator(token.symbol, stack[count - 2], stack[count - 1]);
        --count;
        break;
      case TokenKind::kClamp:
        if (count == 0) StopWithMessage(kEmptyStackMessage);
        if (stack[count - 1] < 0) stack[count - 1] = 0;
        break;
      case TokenKind::kNumber:
        if (count == kStackSize) StopWithMessage(kStackOverflowMessage);
        stack[count++] = token.value;
        break;
      case TokenKind::kInvalidNumber:
        StopWithMessage(kInvalidNumberMessage);
      case TokenKind::kNumberFailure:
        Fail(token.failure, std::string(kOperation));
    }
  }
  if (count > 1) {
    PrintText(NumberToText(count - 1) + " ", kLineEnd);
    StopWithMessage(kIncompleteMessage);
  }
  return RoundToInt16(count == 0 ? 0.0 : stack[0]);
}

std::size_t SlotOf(int32_t G, const std::array<int16_t, 6>& others) {
  uint64_t h = static_cast<uint32_t>(G) * 0x9E3779B97F4A7C15ull;
  for (int16_t value : others) h = (h ^ static_cast<uint16_t>(value)) * 0x100000001B3ull;
  return static_cast<std::size_t>(h >> 40) % kRememberedSlots;
}

}  // namespace

const std::string& BountyFormula() { return TheFormula().text; }

void SetBountyFormula(std::string_view formula) {
  Formula& the_formula = TheFormula();
  the_formula.text = formula;
  the_formula.tokens.clear();
  the_formula.split = false;
  std::fill(the_formula.remembered.begin(), the_formula.remembered.end(), Remembered{});
}

int16_t EvaluateBounty(int32_t G, int16_t F, int16_t W, int16_t D, int16_t a, int16_t d,
                       int16_t e) {
  const std::array<int16_t, 6> others{F, W, D, a, d, e};
  Remembered& slot = TheFormula().remembered[SlotOf(G, others)];
  if (slot.held && slot.G == G && slot.others == others) return slot.bounty;
  const double values[7] = {static_cast<double>(G), static_cast<double>(W),
                            static_cast<double>(F), static_cast<double>(D),
                            static_cast<double>(a), static_cast<double>(d),
                            static_cast<double>(e)};
  try {
    const int16_t bounty = Evaluate(values);
    slot = Remembered{G, others, bounty, true};
    return bounty;
  } catch (RunFailure& failure) {
    failure.set_operation(std::string(kOperation));
    throw;
  }
}

}  // namespace torvik
