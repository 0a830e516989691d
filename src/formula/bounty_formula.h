// The bounty formula: the program-wide postfix formula text and its evaluator.
#ifndef TORVIK_FORMULA_BOUNTY_FORMULA_H_
#define TORVIK_FORMULA_BOUNTY_FORMULA_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace torvik {

// The built-in default formula.
inline constexpr std::string_view kDefaultFormula =
    "F W + 10 * D 50 * + W F 1 - @ 1 + / * G 2000 - @ 10 \\ +";

// The program-wide formula, "" until the formula source sets it.
const std::string& BountyFormula();
void SetBountyFormula(std::string_view formula);
// A number that changes whenever SetBountyFormula is called: what was worked out with the
// formula under one number still holds while the number stays.
uint64_t BountyFormulaGeneration();

// The value of BountyFormula for the seven values, rounded to 16 bits. "Division by zero" (11) and
// "Overflow" (6) are run-time failures; the four formula errors (stack overflow, empty stack,
// invalid number, incomplete formula) print their message after the beep and end the run (RunEnd,
// exit status 1), whatever the caller is doing.
int16_t EvaluateBounty(int32_t G, int16_t F, int16_t W, int16_t D, int16_t a, int16_t d, int16_t e);

struct BountyProgram;

// The seven values of one evaluation.
struct BountyValues {
  int32_t G = 0;
  int16_t F = 0;
  int16_t W = 0;
  int16_t D = 0;
  int16_t a = 0;
  int16_t d = 0;
  int16_t e = 0;
};

// The formula as it stands when this is made, evaluated without a trace: the bounty where
// EvaluateBounty would give it, nothing where it would raise a failure or stop the run. It neither
// prints nor remembers, and keeps its own hold on the split formula, so it may be used on another
// thread, even after the formula is set anew. Making it splits the formula if it is not yet split.
class QuietBounty {
 public:
  QuietBounty();
  // The bounty of each of the values, into `bounties` (as many as the values), worked out for
  // many at once.
  void EvaluateMany(std::span<const BountyValues> values,
                    std::span<std::optional<int16_t>> bounties) const;
  // BountyFormulaGeneration() when this was made.
  uint64_t generation() const { return generation_; }

 private:
  std::shared_ptr<const BountyProgram> program_;  // none when every evaluation stops
  uint64_t generation_ = 0;
};

}  // namespace torvik

#endif  // TORVIK_FORMULA_BOUNTY_FORMULA_H_
