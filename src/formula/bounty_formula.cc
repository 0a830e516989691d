// The bounty formula and its postfix evaluator.
//
// The formula is split into tokens once, when it is first evaluated after SetBountyFormula. How
// deep the stack is before each token depends only on the text, never on the values, so the
// split also finds where the walk stops on its own: the first token that overflows or empties
// the stack, an invalid number, a number that does not read, or a formula left incomplete at the
// end. Each evaluation runs the steps before that point without testing the stack, then stops
// there as the walk token by token would; a division by zero or an overflow of the values comes
// first whenever it happens before that point.
#include "formula/bounty_formula.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "services/console.h"
#include "failure/failure.h"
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

// One step of the walk that cannot stop on its own. An operator right after a push is one step
// whose right operand is that value or number (the push cannot fail, so the walk is the same);
// a value pushed and then worked with a number is one step too.
enum class StepKind : unsigned char {
  kPushValue, kPushNumber, kClamp,
  kAdd, kSubtract, kMultiply, kDivide, kIntegerDivide,                 // both from the stack
  kAddValue, kSubtractValue, kMultiplyValue, kDivideValue, kIntegerDivideValue,
  kAddNumber, kSubtractNumber, kMultiplyNumber, kDivideNumber, kIntegerDivideNumber,
  kPushValueAddNumber, kPushValueSubtractNumber, kPushValueMultiplyNumber,
  kPushValueDivideNumber, kPushValueIntegerDivideNumber,
};

struct Step {
  StepKind kind;
  int index = 0;      // a value: its position in kVariables
  double number = 0;  // a number: a whole number from 1 to 2147483647
};

bool IsNumberOperand(StepKind kind) {
  return kind >= StepKind::kAddNumber && kind <= StepKind::kIntegerDivideNumber;
}

// Steps with each operator that follows a push folded into it, then each value pushed and worked
// with a number at once joined into one step.
std::vector<Step> Folded(const std::vector<Step>& steps) {
  std::vector<Step> folded;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    const bool push = step.kind == StepKind::kPushValue || step.kind == StepKind::kPushNumber;
    if (push && i + 1 < steps.size() && steps[i + 1].kind >= StepKind::kAdd &&
        steps[i + 1].kind <= StepKind::kIntegerDivide) {
      const int op = static_cast<int>(steps[i + 1].kind) - static_cast<int>(StepKind::kAdd);
      const StepKind first =
          step.kind == StepKind::kPushValue ? StepKind::kAddValue : StepKind::kAddNumber;
      folded.push_back(Step{static_cast<StepKind>(static_cast<int>(first) + op), step.index,
                            step.number});
      ++i;
      continue;
    }
    folded.push_back(step);
  }
  // A value pushed, then an operator with a number.
  std::vector<Step> joined;
  for (std::size_t i = 0; i < folded.size(); ++i) {
    const Step& step = folded[i];
    if (step.kind == StepKind::kPushValue && i + 1 < folded.size() &&
        IsNumberOperand(folded[i + 1].kind)) {
      const int op = static_cast<int>(folded[i + 1].kind) - static_cast<int>(StepKind::kAddNumber);
      joined.push_back(Step{
          static_cast<StepKind>(static_cast<int>(StepKind::kPushValueAddNumber) + op), step.index,
          folded[i + 1].number});
      ++i;
      continue;
    }
    joined.push_back(step);
  }
  return joined;
}

// Where the walk stops on its own after the steps, if it does.
enum class StopKind : unsigned char {
  kNone,           // the walk ends with a stack of at most one value
  kStackOverflow,  // a 31st value
  kEmptyStack,     // an operator or "@" without its values
  kInvalidNumber,  // a number not greater than 0
  kNumberFailure,  // a number that does not read: `failure`
  kIncomplete,     // more than one value left at the end: `left` of them
};

}  // namespace

struct BountyProgram {
  std::vector<Step> steps;
  StopKind stop = StopKind::kNone;
  int failure = 0;
  int left = 0;
};

namespace {

using Program = BountyProgram;

// Whether the six values are the same, compared as two words.
bool SameValues(const std::array<int16_t, 6>& x, const std::array<int16_t, 6>& y) {
  uint64_t x_first, y_first;
  uint32_t x_last, y_last;
  std::memcpy(&x_first, x.data(), 8);
  std::memcpy(&y_first, y.data(), 8);
  std::memcpy(&x_last, x.data() + 4, 4);
  std::memcpy(&y_last, y.data() + 4, 4);
  return x_first == y_first && x_last == y_last;
}

// One remembered evaluation: the seven values and the bounty they gave.
struct Remembered {
  int32_t G = 0;
  std::array<int16_t, 6> others{};  // F, W, D, a, d, e
  int16_t bounty = 0;
  bool held = false;
};

// The formula is fixed while it is evaluated, so the same seven values always give the same
// bounty. A record's bounty is evaluated when its row is read, and again when the row is shown
// right after: the last evaluation that returned a bounty is remembered, and looking it up gives
// exactly what the walk would give. Failures and messages are never remembered, so they always
// come from the walk itself.
struct Formula {
  std::string text;
  std::shared_ptr<const Program> program;
  bool split = false;
  uint64_t generation = 0;
  Remembered last;
};

// Built before main (it holds no other object's state), so that using it needs no guard.
Formula the_formula_instance;

Formula& TheFormula() { return the_formula_instance; }

StepKind OperatorStep(char symbol) {
  switch (symbol) {
    case '+': return StepKind::kAdd;
    case '-': return StepKind::kSubtract;
    case '*': return StepKind::kMultiply;
    case '/': return StepKind::kDivide;
    default: return StepKind::kIntegerDivide;
  }
}

// Adds one token to the program, following the stack depth; false when the walk stops at it.
// Only a one-byte token can be a variable, an operator or the clamp.
bool AddToken(std::string_view text, int& depth, Program& program) {
  if (text.size() == 1) {
    const char symbol = text[0];
    if (const size_t at = kVariables.find(symbol); at != std::string_view::npos) {
      if (depth == kStackSize) {
        program.stop = StopKind::kStackOverflow;
        return false;
      }
      program.steps.push_back(Step{StepKind::kPushValue, static_cast<int>(at)});
      ++depth;
      return true;
    }
    if (std::string_view("+-*/\\").find(symbol) != std::string_view::npos) {
      if (depth < 2) {
        program.stop = StopKind::kEmptyStack;
        return false;
      }
      program.steps.push_back(Step{OperatorStep(symbol)});
      --depth;
      return true;
    }
    if (symbol == '@') {
      if (depth == 0) {
        program.stop = StopKind::kEmptyStack;
        return false;
      }
      program.steps.push_back(Step{StepKind::kClamp});
      return true;
    }
  }
  double number = 0;
  try {
    number = TextToNumber(text);
  } catch (const RunFailure& failure) {
    program.stop = StopKind::kNumberFailure;
    program.failure = failure.number();
    return false;
  }
  if (!(number > 0)) {
    program.stop = StopKind::kInvalidNumber;
    return false;
  }
  if (depth == kStackSize) {
    program.stop = StopKind::kStackOverflow;
    return false;
  }
  program.steps.push_back(Step{StepKind::kPushNumber, 0, number});
  ++depth;
  return true;
}

// Each token is the text up to and including the next half-width space, trailing blanks removed.
Program SplitFormula(std::string_view text) {
  Program program;
  int depth = 0;
  while (!text.empty()) {
    const size_t space = text.find(' ');
    const size_t p = space == std::string_view::npos ? text.size() : space + 1;
    if (!AddToken(TrimRight(text.substr(0, p)), depth, program)) return program;
    text.remove_prefix(p);
  }
  if (depth > 1) {
    program.stop = StopKind::kIncomplete;
    program.left = depth - 1;
  }
  return program;
}

Program Compiled(std::string_view text) {
  Program program = SplitFormula(text);
  program.steps = Folded(program.steps);
  return program;
}

const Program& FormulaProgram() {
  Formula& formula = TheFormula();
  if (!formula.split) {
    formula.program = std::make_shared<const Program>(Compiled(formula.text));
    formula.split = true;
  }
  return *formula.program;
}

[[noreturn]] void StopWithMessage(std::string_view message) {
  Beep();
  PrintText(message, kLineEnd);
  EndRun(kJobNotDone);
}

[[noreturn]] void FailHere(int number) { Fail(number, std::string(kOperation)); }

// The integer quotient: b converted first, then a, and only then the divisor tested. The
// quotient of two 32-bit integers is the truncated double quotient: its rounding error is below
// the distance to the next integer, so it never crosses one, and -2147483648 \ -1 needs no
// 64-bit division.
double IntegerQuotient(double a, double b) {
  const double divisor = RoundToInt32(b);
  const double dividend = RoundToInt32(a);
  if (divisor == 0) FailHere(kDivisionByZero);
  return std::trunc(dividend / divisor) + 0.0;  // + 0.0: a quotient of 0 is never -0
}

double Finite(double result) {
  if (!std::isfinite(result)) [[unlikely]] FailHere(kOverflow);
  return result;
}

[[noreturn]] void Stop(const Program& program) {
  switch (program.stop) {
    case StopKind::kStackOverflow: StopWithMessage(kStackOverflowMessage);
    case StopKind::kEmptyStack: StopWithMessage(kEmptyStackMessage);
    case StopKind::kInvalidNumber: StopWithMessage(kInvalidNumberMessage);
    case StopKind::kNumberFailure: FailHere(program.failure);
    default:
      PrintText(NumberToText(program.left) + " ", kLineEnd);
      StopWithMessage(kIncompleteMessage);
  }
}

double Divided(double a, double b) {
  if (b == 0) FailHere(kDivisionByZero);
  return Finite(a / b);
}

// The quotient of a whole number in 32 bits (a value, or a rounded top) by a number of the
// formula: that number is a whole number from 1 to 2147483647, so converting it changes nothing
// and it is never 0.
double QuotientByNumber(double dividend, double number) {
  return std::trunc(dividend / number) + 0.0;
}

// The top of the stack is kept apart from the values below it, so that most steps work on a
// register. A push puts the old top below, even for an empty stack, where it is never read.
int16_t Evaluate(const Program& program, const double (&values)[7]) {
  double below[kStackSize + 1];
  double* next = below;  // where the next value put below goes
  double top = 0;
  for (const Step& step : program.steps) {
    switch (step.kind) {
      case StepKind::kPushValue: *next++ = top; top = values[step.index]; break;
      case StepKind::kPushValueAddNumber:
        *next++ = top;
        top = Finite(values[step.index] + step.number);
        break;
      case StepKind::kPushValueSubtractNumber:
        *next++ = top;
        top = Finite(values[step.index] - step.number);
        break;
      case StepKind::kPushValueMultiplyNumber:
        *next++ = top;
        top = Finite(values[step.index] * step.number);
        break;
      case StepKind::kPushValueDivideNumber:
        *next++ = top;
        top = Divided(values[step.index], step.number);
        break;
      case StepKind::kPushValueIntegerDivideNumber:  // a value is a whole number in 32 bits
        *next++ = top;
        top = QuotientByNumber(values[step.index], step.number);
        break;
      case StepKind::kPushNumber: *next++ = top; top = step.number; break;
      case StepKind::kClamp:
        if (top < 0) top = 0;
        break;
      case StepKind::kAdd: top = Finite(*--next + top); break;
      case StepKind::kSubtract: top = Finite(*--next - top); break;
      case StepKind::kMultiply: top = Finite(*--next * top); break;
      case StepKind::kDivide: top = Divided(*--next, top); break;
      case StepKind::kIntegerDivide: top = IntegerQuotient(*--next, top); break;
      case StepKind::kAddValue: top = Finite(top + values[step.index]); break;
      case StepKind::kSubtractValue: top = Finite(top - values[step.index]); break;
      case StepKind::kMultiplyValue: top = Finite(top * values[step.index]); break;
      case StepKind::kDivideValue: top = Divided(top, values[step.index]); break;
      case StepKind::kIntegerDivideValue: top = IntegerQuotient(top, values[step.index]); break;
      case StepKind::kAddNumber: top = Finite(top + step.number); break;
      case StepKind::kSubtractNumber: top = Finite(top - step.number); break;
      case StepKind::kMultiplyNumber: top = Finite(top * step.number); break;
      case StepKind::kDivideNumber: top = Divided(top, step.number); break;
      case StepKind::kIntegerDivideNumber:
        top = QuotientByNumber(RoundToInt32(top), step.number);
        break;
      default: __builtin_unreachable();  // every kind is handled above
    }
  }
  if (program.stop != StopKind::kNone) Stop(program);
  // Without a stop at most one value is left; none gives 0, as does `top` then.
  return RoundToInt16(next == below ? 0.0 : top);
}

// Many evaluations at once: each step is done for a set of lanes, one set of values in each,
// before the next step, so that the walk over the steps is paid once per set and the arithmetic
// runs over arrays. A lane whose values would fail (a division by zero, an overflow, a conversion
// out of range) is marked and gives nothing; what it computes after that is never used.
constexpr std::size_t kLanes = 64;
using Lanes = std::array<double, kLanes>;
using LaneMarks = std::array<bool, kLanes>;

// The nearest whole number, halves to even, for |x| < 2^51: adding and taking away 1.5 * 2^52
// rounds so in the default rounding mode. The lane is marked when the result lies outside
// [low, high], and for larger values or NaN.
double RoundLane(double x, double low, double high, bool& marked) {
  constexpr double kShift = 6755399441055744.0;  // 1.5 * 2^52
  constexpr double kLimit = 2251799813685248.0;  // 2^51
  const double rounded = (x + kShift) - kShift;
  marked = marked || !(std::fabs(x) < kLimit && rounded >= low && rounded <= high);
  return rounded;
}

enum class LaneOperator { kAdd, kSubtract, kMultiply, kDivide, kIntegerDivide };

// out = left op right in every lane, marking the lanes that fail as the walk would.
template <LaneOperator kOperator>
void OperateLanes(const Lanes& left, const Lanes& right, Lanes& out, LaneMarks& marked) {
  constexpr double kMax = std::numeric_limits<double>::max();
  for (std::size_t j = 0; j < kLanes; ++j) {
    const double a = left[j];
    const double b = right[j];
    if constexpr (kOperator == LaneOperator::kIntegerDivide) {
      bool failed = false;
      const double divisor = RoundLane(b, -2147483648.0, 2147483647.0, failed);
      const double dividend = RoundLane(a, -2147483648.0, 2147483647.0, failed);
      failed = failed || divisor == 0;
      // Both are whole numbers in 32 bits, so the truncated quotient fits 64 bits.
      const double quotient = failed ? 0.0 : dividend / divisor;
      out[j] = static_cast<double>(static_cast<int64_t>(quotient));
      marked[j] = marked[j] || failed;
    } else {
      // A division by zero of a finite value gives an infinity or NaN, marked as an overflow is.
      double result;
      if constexpr (kOperator == LaneOperator::kAdd) result = a + b;
      if constexpr (kOperator == LaneOperator::kSubtract) result = a - b;
      if constexpr (kOperator == LaneOperator::kMultiply) result = a * b;
      if constexpr (kOperator == LaneOperator::kDivide) result = a / b;
      out[j] = result;
      marked[j] = marked[j] || !(std::fabs(result) <= kMax);
    }
  }
}

// The operator of a step of one of the groups of five (add, subtract, multiply, divide, integer
// divide) that begins with `first`.
void OperateLanes(StepKind kind, StepKind first, const Lanes& left, const Lanes& right,
                  Lanes& out, LaneMarks& marked) {
  switch (static_cast<int>(kind) - static_cast<int>(first)) {
    case 0: return OperateLanes<LaneOperator::kAdd>(left, right, out, marked);
    case 1: return OperateLanes<LaneOperator::kSubtract>(left, right, out, marked);
    case 2: return OperateLanes<LaneOperator::kMultiply>(left, right, out, marked);
    case 3: return OperateLanes<LaneOperator::kDivide>(left, right, out, marked);
    default: return OperateLanes<LaneOperator::kIntegerDivide>(left, right, out, marked);
  }
}

// The program of a formula without a stop, for up to kLanes sets of values.
void EvaluateLanes(const Program& program, std::span<const BountyValues> values,
                   std::span<std::optional<int16_t>> bounties) {
  std::array<Lanes, 7> variables{};  // by their position in kVariables; unused lanes hold 0
  for (std::size_t j = 0; j < values.size(); ++j) {
    const BountyValues& v = values[j];
    const double in_order[7] = {static_cast<double>(v.G), static_cast<double>(v.W),
                                static_cast<double>(v.F), static_cast<double>(v.D),
                                static_cast<double>(v.a), static_cast<double>(v.d),
                                static_cast<double>(v.e)};
    for (std::size_t i = 0; i < 7; ++i) variables[i][j] = in_order[i];
  }
  LaneMarks marked{};
  Lanes below[kStackSize + 1];
  std::size_t held_below = 0;  // as `next` in Evaluate: the old top goes below at every push
  Lanes top{};
  Lanes number{};
  const auto push = [&](const Lanes& value) {
    below[held_below++] = top;
    top = value;
  };
  for (const Step& step : program.steps) {
    const Lanes& value = variables[static_cast<std::size_t>(step.index)];
    if (step.kind >= StepKind::kAddNumber) number.fill(step.number);
    switch (step.kind) {
      case StepKind::kPushValue: push(value); break;
      case StepKind::kPushNumber: number.fill(step.number); push(number); break;
      case StepKind::kClamp:
        for (double& lane : top) lane = lane < 0 ? 0.0 : lane;
        break;
      case StepKind::kAdd: case StepKind::kSubtract: case StepKind::kMultiply:
      case StepKind::kDivide: case StepKind::kIntegerDivide:
        --held_below;
        OperateLanes(step.kind, StepKind::kAdd, below[held_below], top, top, marked);
        break;
      case StepKind::kAddValue: case StepKind::kSubtractValue: case StepKind::kMultiplyValue:
      case StepKind::kDivideValue: case StepKind::kIntegerDivideValue:
        OperateLanes(step.kind, StepKind::kAddValue, top, value, top, marked);
        break;
      case StepKind::kAddNumber: case StepKind::kSubtractNumber: case StepKind::kMultiplyNumber:
      case StepKind::kDivideNumber: case StepKind::kIntegerDivideNumber:
        OperateLanes(step.kind, StepKind::kAddNumber, top, number, top, marked);
        break;
      default:  // a value pushed, then worked with a number
        below[held_below++] = top;
        OperateLanes(step.kind, StepKind::kPushValueAddNumber, value, number, top, marked);
        break;
    }
  }
  for (std::size_t j = 0; j < values.size(); ++j) {
    bool failed = marked[j];
    // Without a step the top is still 0, the result of an empty formula.
    const double rounded = RoundLane(top[j], -32768.0, 32767.0, failed);
    bounties[j] = failed ? std::nullopt : std::optional<int16_t>(static_cast<int16_t>(rounded));
  }
}

}  // namespace

const std::string& BountyFormula() { return TheFormula().text; }

uint64_t BountyFormulaGeneration() { return TheFormula().generation; }

void SetBountyFormula(std::string_view formula) {
  Formula& the_formula = TheFormula();
  the_formula.text = formula;
  the_formula.program = nullptr;
  the_formula.split = false;
  ++the_formula.generation;
  the_formula.last = Remembered{};
}

int16_t EvaluateBounty(int32_t G, int16_t F, int16_t W, int16_t D, int16_t a, int16_t d,
                       int16_t e) {
  const std::array<int16_t, 6> others{F, W, D, a, d, e};
  Remembered& last = TheFormula().last;
  if (last.held && last.G == G && SameValues(last.others, others)) return last.bounty;
  const double values[7] = {static_cast<double>(G), static_cast<double>(W),
                            static_cast<double>(F), static_cast<double>(D),
                            static_cast<double>(a), static_cast<double>(d),
                            static_cast<double>(e)};
  try {
    const int16_t bounty = Evaluate(FormulaProgram(), values);
    last = Remembered{G, others, bounty, true};
    return bounty;
  } catch (RunFailure& failure) {
    failure.set_operation(std::string(kOperation));
    throw;
  }
}

QuietBounty::QuietBounty()
    : program_(FormulaProgram().stop == StopKind::kNone ? TheFormula().program : nullptr),
      generation_(TheFormula().generation) {}

void QuietBounty::EvaluateMany(std::span<const BountyValues> values,
                               std::span<std::optional<int16_t>> bounties) const {
  for (std::size_t from = 0; from < values.size(); from += kLanes) {
    const std::size_t count = std::min(kLanes, values.size() - from);
    const std::span<std::optional<int16_t>> out = bounties.subspan(from, count);
    if (program_ == nullptr) {
      std::fill(out.begin(), out.end(), std::nullopt);
    } else {
      EvaluateLanes(*program_, values.subspan(from, count), out);
    }
  }
}

}  // namespace torvik
