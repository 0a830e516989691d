// SPDX-License-Identifier: MIT
// The bounty formula evaluator on arbitrary formulas and values.
//
// Input: G (4 bytes), F, W, D, a, d, e (2 bytes each), then the formula. Each formula is
// evaluated against a plain model that splits the text anew and evaluates it token by token.
// Checked: the evaluator returns the model's bounty, raises the model's failure (6 or 11, named
// EvaluateBounty), or ends the run after printing exactly the model's message (the count line
// first for an incomplete formula); a second evaluation with the same values gives the same
// outcome; a formula that evaluated once never gives a formula message for other values.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "failure/failure.h"
#include "formula/bounty_formula.h"
#include "fuzz_check.h"
#include "support/captured_console.h"
#include "text/number_text.h"
#include "text/sjis.h"

namespace torvik::fuzzing {
namespace {

// The six short values are 16 bits wide and G is 32, so the variables alone can carry an
// intermediate result past the 16-bit bounty range.
struct Values {
  int32_t G = 0;
  int16_t F = 0, W = 0, D = 0, a = 0, d = 0, e = 0;
};

// Evaluator and model both reduce to this form, and the defaulted comparison covers every field,
// so a field that does not apply to the kind must keep its default.
struct Outcome {
  enum class Kind { kBounty, kFailure, kMessage };
  Kind kind = Kind::kBounty;
  int bounty = 0;
  int failure = 0;
  // The model fills this only for kMessage, so text printed beside a bounty or a failure counts as
  // a mismatch.
  std::string transcript;  // what the console shows

  bool operator==(const Outcome&) const = default;
  std::string Describe() const {
    return "kind " + std::to_string(static_cast<int>(kind)) + " bounty " + std::to_string(bounty) +
           " failure " + std::to_string(failure) + " transcript [" + Visible(transcript) + "]";
  }
};

// Thrown from any depth of the token handling to carry a finished outcome straight to Evaluate.
struct ModelStop {
  Outcome outcome;
};

// Good for one evaluation only: nothing resets the stack, so each check builds a new Model.
class Model {
 public:
  explicit Model(const Values& v) : v_(v) {}

  // Works in postfix order: with G = 10, "G 2 *" pushes 10 and 2, then leaves 20 as the bounty.
  Outcome Evaluate(std::string_view formula) {
    try {
      std::string_view rest = formula;
      while (!rest.empty()) {
        const std::size_t space = rest.find(' ');
        // The piece includes its space, so every pass shortens the rest; a second space in a row
        // forms a piece of its own.
        const std::size_t p = space == std::string_view::npos ? rest.size() : space + 1;
        Token(std::string(TrimRight(rest.substr(0, p))));
        rest.remove_prefix(p);
      }
      // One value is the result, so three left over print a count of 2. An empty formula leaves
      // none and gives 0.
      if (count_ > 1) {
        Stop(NumberToText(count_ - 1) + " \n" + BeepAndLine(kIncompleteLine));
      }
      Outcome outcome;
      outcome.bounty = Rounded(count_ == 0 ? 0.0 : stack_[0]);
      return outcome;
    } catch (const ModelStop& stop) {
      return stop.outcome;
    }
  }

 private:
  [[noreturn]] static void Stop(std::string transcript) {
    ModelStop stop;
    stop.outcome.kind = Outcome::Kind::kMessage;
    stop.outcome.transcript = std::move(transcript);
    throw stop;
  }
  [[noreturn]] static void Failure(int number) {
    ModelStop stop;
    stop.outcome.kind = Outcome::Kind::kFailure;
    stop.outcome.failure = number;
    throw stop;
  }
  // A conversion of the text layer, its Overflow as the model's failure.
  template <typename Call>
  static auto Converted(Call call) {
    try {
      return call();
    } catch (const RunFailure& failure) {
      Failure(failure.number());
    }
  }
  static int Rounded(double x) {
    return Converted([x] { return RoundToInt16(x); });
  }

  void Push(double value) {
    // Tested before the store, so the 31st value stops the run instead of writing past the array.
    if (count_ == 30) Stop(BeepAndLine(kStackOverflowLine));
    stack_[count_++] = value;
  }

  // Token passes only the seven known letters, so the default case means e.
  double Variable(char name) const {
    switch (name) {
      case 'G':
        return v_.G;
      case 'W':
        return v_.W;
      case 'F':
        return v_.F;
      case 'D':
        return v_.D;
      case 'a':
        return v_.a;
      case 'd':
        return v_.d;
      default:
        return v_.e;
    }
  }

  void Operator(char symbol) {
    if (count_ < 2) Stop(BeepAndLine(kEmptyStackLine));
    // The top of the stack is the right operand: "7 2 -" gives 5.
    const double b = stack_[--count_];
    const double a = stack_[--count_];
    double result = 0;
    if (symbol == '\\') {
      const int64_t divisor = Converted([b] { return RoundToInt32(b); });
      const int64_t dividend = Converted([a] { return RoundToInt32(a); });
      if (divisor == 0) Failure(11);
      result = static_cast<double>(dividend / divisor);
    } else {
      // Tested before dividing; otherwise the infinite or NaN quotient would be reported as 6.
      if (symbol == '/' && b == 0) Failure(11);
      result = symbol == '+' ? a + b : symbol == '-' ? a - b : symbol == '*' ? a * b : a / b;
      if (!std::isfinite(result)) Failure(6);
    }
    stack_[count_++] = result;
  }

  // Operators and variables must be exactly one character; anything longer, such as "-5", is tried
  // as a number.
  void Token(const std::string& token) {
    if (token.size() == 1 && std::string_view("GWFDade").find(token[0]) != std::string::npos) {
      Push(Variable(token[0]));
    } else if (token.size() == 1 &&
               std::string_view("+-*/\\").find(token[0]) != std::string::npos) {
      Operator(token[0]);
    } else if (token == "@") {
      if (count_ == 0) Stop(BeepAndLine(kEmptyStackLine));
      if (stack_[count_ - 1] < 0) stack_[count_ - 1] = 0;
    } else {
      const double value = Converted([&token] { return TextToNumber(token); });
      // Written as a negation so that NaN is rejected along with zero and negative numbers.
      if (!(value > 0)) Stop(BeepAndLine(kInvalidNumberLine));
      Push(value);
    }
  }

  Values v_;
  double stack_[30] = {};
  int count_ = 0;
};

Outcome Evaluated(const Values& v) {
  testing::CapturedConsole console;
  Outcome outcome;
  try {
    outcome.bounty = EvaluateBounty(v.G, v.F, v.W, v.D, v.a, v.d, v.e);
  } catch (const RunFailure& failure) {
    FUZZ_CHECK(failure.operation() == "EvaluateBounty",
               "failure reported at " + failure.operation());
    FUZZ_CHECK(failure.file().empty(), "failure names a file");
    outcome.kind = Outcome::Kind::kFailure;
    outcome.failure = failure.number();
  } catch (const RunEnd& end) {
    FUZZ_CHECK(end.status() == kJobNotDone,
               "formula message with status " + std::to_string(end.status()));
    outcome.kind = Outcome::Kind::kMessage;
  }
  // Read after the handlers, so the output is recorded for every kind of outcome.
  outcome.transcript = console.Transcript();
  return outcome;
}

// The order of these reads is the input layout; changing it changes what saved inputs mean.
Values ValuesOf(FuzzInput& input) {
  Values v;
  v.G = input.Int32();
  v.F = input.Int16();
  v.W = input.Int16();
  v.D = input.Int16();
  v.a = input.Int16();
  v.d = input.Int16();
  v.e = input.Int16();
  return v;
}

}  // namespace
}  // namespace torvik::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace torvik;
  using namespace torvik::fuzzing;
  FuzzInput input(data, size);
  const Values values = ValuesOf(input);
  const std::string formula = input.Rest();
  // Set once for all three evaluations, so state left behind by one would show in the next.
  SetBountyFormula(formula);

  const Outcome first = Evaluated(values);
  const Outcome expected = Model(values).Evaluate(formula);
  FUZZ_CHECK(first == expected, "formula [" + Visible(formula) + "]: evaluator " +
                                    first.Describe() + ", model " + expected.Describe());
  const Outcome again = Evaluated(values);
  FUZZ_CHECK(again == first, "second evaluation " + again.Describe());

  const Values ones{1, 1, 1, 1, 1, 1, 1};
  const Outcome other = Evaluated(ones);
  // Holds in one direction only, since a failure can hide a later message: "G a / +" fails with 11
  // when a is 0, but with ones it reaches "+" with a single value on the stack.
  if (first.kind == Outcome::Kind::kBounty) {
    FUZZ_CHECK(other.kind != Outcome::Kind::kMessage,
               "a formula that evaluated gives a message for other values: " + other.Describe());
  }
  FUZZ_CHECK(other == Model(ones).Evaluate(formula),
             "formula [" + Visible(formula) + "] with ones: " + other.Describe());
  return 0;
}
