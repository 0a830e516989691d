// SPDX-License-Identifier: MIT
// The bounty formula and its postfix evaluator.
//
// The formula text is split into tokens once, when it is first evaluated after SetBountyFormula,
// and every evaluation walks those tokens as it would walk the text: each token is tested in the
// order the walk tests it, so every result, message and failure comes where it would come with
// the text split anew. A number token holds what TextToNumber made of its text, its value or the
// failure it raised, which the walk then raises when it reaches the token.
#include "formula/bounty_formula.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "failure/failure.h"
#include "services/console.h"
#include "services/messages.h"
#include "text/number_text.h"
#include "text/sjis.h"

namespace torvik {

namespace {

constexpr const char* kOperation = "EvaluateBounty";
constexpr int kStackSize = 30;

// The formula's messages, each printed on a line of its own after the beep.
// エラー（賞金首計算式） スタックオーバーフロー
constexpr std::string_view kStackOverflowText =
    "\x83\x47\x83\x89\x81\x5b\x81\x69\x8f\xdc\x8b\xe0\x8e\xf1\x8c\x76\x8e\x5a\x8e\xae\x81\x6a"
    "\x20\x83\x58\x83\x5e\x83\x62\x83\x4e\x83\x49\x81\x5b\x83\x6f\x81\x5b\x83\x74\x83\x8d\x81\x5b";
// エラー（賞金首計算式） スタックが空です
constexpr std::string_view kEmptyStackText =
    "\x83\x47\x83\x89\x81\x5b\x81\x69\x8f\xdc\x8b\xe0\x8e\xf1\x8c\x76\x8e\x5a\x8e\xae\x81\x6a"
    "\x20\x83\x58\x83\x5e\x83\x62\x83\x4e\x82\xaa\x8b\xf3\x82\xc5\x82\xb7";
// エラー（賞金首計算式） 無効なパラメータです
constexpr std::string_view kInvalidNumberText =
    "\x83\x47\x83\x89\x81\x5b\x81\x69\x8f\xdc\x8b\xe0\x8e\xf1\x8c\x76\x8e\x5a\x8e\xae\x81\x6a"
    "\x20\x96\xb3\x8c\xf8\x82\xc8\x83\x70\x83\x89\x83\x81\x81\x5b\x83\x5e\x82\xc5\x82\xb7";
// エラー（賞金首計算式） 式が完結していません
constexpr std::string_view kIncompleteText =
    "\x83\x47\x83\x89\x81\x5b\x81\x69\x8f\xdc\x8b\xe0\x8e\xf1\x8c\x76\x8e\x5a\x8e\xae\x81\x6a"
    "\x20\x8e\xae\x82\xaa\x8a\xae\x8c\x8b\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1";

// A formula error: its message on the console, and what it means for the note on standard error.
struct FormulaError {
  std::string_view message;
  const char* reason;
};
constexpr FormulaError kStackOverflowMessage = {
    kStackOverflowText, TORVIK_NOOP_TEXT("the stack overflows (more than 30 values)")};
constexpr FormulaError kEmptyStackMessage = {
    kEmptyStackText, TORVIK_NOOP_TEXT("an operator finds too few values on the stack")};
constexpr FormulaError kInvalidNumberMessage = {
    kInvalidNumberText,
    TORVIK_NOOP_TEXT("a token is no variable, no operator and no number above 0")};
constexpr FormulaError kIncompleteMessage = {
    kIncompleteText, TORVIK_NOOP_TEXT("more than one value is left at the end")};

// The variables, in the order of the values array of EvaluateBounty.
constexpr std::string_view kVariables = "GWFDade";
constexpr std::string_view kOperators = "+-*/\\";

// The operators in the order of kOperators, then the other kinds.
enum class TokenKind {
  kAdd, kSubtract, kMultiply, kDivide, kIntegerDivide, kVariable, kClamp, kNumber
};

struct Token {
  TokenKind kind = TokenKind::kNumber;
  int variable = 0;   // a variable: its position in kVariables
  double number = 0;  // a number: its value by TextToNumber
  int failure = 0;    // a number: the failure TextToNumber raised for its text, 0 if none
};

// Only a one-byte token can be a variable, an operator or the clamp; any other is a number.
Token TokenOf(std::string_view text) {
  Token token;
  if (text.size() == 1) {
    const char symbol = text[0];
    if (const std::size_t at = kVariables.find(symbol); at != std::string_view::npos) {
      token.kind = TokenKind::kVariable;
      token.variable = static_cast<int>(at);
      return token;
    }
    if (const std::size_t at = kOperators.find(symbol); at != std::string_view::npos) {
      token.kind = static_cast<TokenKind>(at);
      return token;
    }
    if (symbol == '@') {
      token.kind = TokenKind::kClamp;
      return token;
    }
  }
  try {
    token.number = TextToNumber(text);
  } catch (const RunFailure& failure) {
    token.failure = failure.number();
  }
  return token;
}

// Each token is the text up to and including the next half-width space, trailing blanks removed;
// the last one runs to the end of the text.
std::vector<Token> SplitFormula(std::string_view text) {
  std::vector<Token> tokens;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const std::size_t p = space == std::string_view::npos ? text.size() : space + 1;
    tokens.push_back(TokenOf(TrimRight(text.substr(0, p))));
    text.remove_prefix(p);
  }
  return tokens;
}

struct Formula {
  std::string text;
  std::string file;           // the file it was read from, "" for the default formula
  std::vector<Token> tokens;  // the split text, once split is set
  bool split = false;
};

// Built before main (it holds no other object's state), so that using it needs no guard.
Formula the_formula;

Formula& TheFormula() { return the_formula; }

const std::vector<Token>& Tokens() {
  Formula& formula = TheFormula();
  if (!formula.split) {
    formula.tokens = SplitFormula(formula.text);
    formula.split = true;
  }
  return formula.tokens;
}

[[noreturn]] void StopWithMessage(const FormulaError& error) {
  Beep();
  PrintText(error.message, kLineEnd);
  const std::string& file = TheFormula().file;
  const std::string reason = Translated(error.reason);
  EndRun(kJobNotDone, file.empty() ? Message("error in the bounty formula: %s", {reason})
                                   : Message("error in the bounty formula of %s: %s",
                                             {ShownOnConsole(file), reason}));
}

[[noreturn]] void FailHere(int number) { Fail(number, kOperation); }

double Finite(double result) {
  if (!std::isfinite(result)) FailHere(kOverflow);
  return result;
}

// The quotient of a and b truncated toward zero: b is converted first, then a, and only then
// is the divisor tested.
double IntegerQuotient(double a, double b) {
  const int64_t divisor = RoundToInt32(b);
  const int64_t dividend = RoundToInt32(a);
  if (divisor == 0) FailHere(kDivisionByZero);
  return static_cast<double>(dividend / divisor);
}

double Divided(double a, double b) {
  if (b == 0) FailHere(kDivisionByZero);
  return Finite(a / b);
}

// The value stack of one evaluation: 30 values, none held at the start. A value is always
// pushed before it is read, except the first entry, which is the result of a formula without a
// token: only that one needs its 0.
struct ValueStack {
  double values[kStackSize];
  int held = 0;

  ValueStack() { values[0] = 0; }

  void Push(double value) {
    if (held == kStackSize) StopWithMessage(kStackOverflowMessage);
    values[held++] = value;
  }
  double& Top() { return values[held - 1]; }
  // Takes the top value off for an operator, which needs two.
  double PopOperands() {
    if (held < 2) StopWithMessage(kEmptyStackMessage);
    return values[--held];
  }
};

int16_t Evaluate(const double (&variables)[7]) {
  ValueStack stack;
  for (const Token& token : Tokens()) {
    switch (token.kind) {
      case TokenKind::kVariable:
        stack.Push(variables[token.variable]);
        break;
      case TokenKind::kClamp:
        if (stack.held == 0) StopWithMessage(kEmptyStackMessage);
        if (stack.Top() < 0) stack.Top() = 0;
        break;
      case TokenKind::kNumber:
        if (token.failure != 0) FailHere(token.failure);
        if (!(token.number > 0)) StopWithMessage(kInvalidNumberMessage);
        stack.Push(token.number);
        break;
      // An operator: pop b, pop a, push a op b.
      case TokenKind::kAdd: {
        const double b = stack.PopOperands();
        stack.Top() = Finite(stack.Top() + b);
        break;
      }
      case TokenKind::kSubtract: {
        const double b = stack.PopOperands();
        stack.Top() = Finite(stack.Top() - b);
        break;
      }
      case TokenKind::kMultiply: {
        const double b = stack.PopOperands();
        stack.Top() = Finite(stack.Top() * b);
        break;
      }
      case TokenKind::kDivide: {
        const double b = stack.PopOperands();
        stack.Top() = Divided(stack.Top(), b);
        break;
      }
      case TokenKind::kIntegerDivide: {
        const double b = stack.PopOperands();
        stack.Top() = IntegerQuotient(stack.Top(), b);
        break;
      }
    }
  }
  if (stack.held > 1) {
    PrintText(NumberToText(stack.held - 1) + " ", kLineEnd);
    StopWithMessage(kIncompleteMessage);
  }
  // The one value held, or 0 when the formula had no token.
  return RoundToInt16(stack.values[0]);
}

}  // namespace

const std::string& BountyFormula() { return TheFormula().text; }

void SetBountyFormula(std::string_view formula, std::string_view file) {
  Formula& current = TheFormula();
  current.text = formula;
  current.file = file;
  current.tokens.clear();
  current.split = false;
}

int16_t EvaluateBounty(int32_t G, int16_t F, int16_t W, int16_t D, int16_t a, int16_t d,
                       int16_t e) {
  const double variables[7] = {static_cast<double>(G), static_cast<double>(W),
                               static_cast<double>(F), static_cast<double>(D),
                               static_cast<double>(a), static_cast<double>(d),
                               static_cast<double>(e)};
  try {
    return Evaluate(variables);
  } catch (RunFailure& failure) {
    failure.set_operation(kOperation);
    throw;
  }
}

}  // namespace torvik
