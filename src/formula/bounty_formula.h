// SPDX-License-Identifier: MIT
// The bounty formula: the program-wide postfix formula text and its evaluator.
#ifndef TORVIK_FORMULA_BOUNTY_FORMULA_H_
#define TORVIK_FORMULA_BOUNTY_FORMULA_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace torvik {

// The built-in default formula.
inline constexpr std::string_view kDefaultFormula =
    "F W + 10 * D 50 * + W F 1 - @ 1 + / * G 2000 - @ 10 \\ +";

// The program-wide formula, "" until the formula source sets it, and the file it was read from
// ("" for the default formula), which the note of a formula error names.
const std::string& BountyFormula();
void SetBountyFormula(std::string_view formula, std::string_view file = {});

// The value of BountyFormula for the seven values, rounded to 16 bits. "Division by zero" (11) and
// "Overflow" (6) are run-time failures named EvaluateBounty; the four formula errors (stack
// overflow, empty stack, invalid number, incomplete formula) print their message after the beep
// and end the run (RunEnd, exit status 1, its note naming the error and the formula's file),
// whatever the caller is doing.
int16_t EvaluateBounty(int32_t G, int16_t F, int16_t W, int16_t D, int16_t a, int16_t d, int16_t e);

}  // namespace torvik

#endif  // TORVIK_FORMULA_BOUNTY_FORMULA_H_
