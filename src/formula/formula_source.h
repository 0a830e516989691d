// SPDX-License-Identifier: MIT
// Where the bounty formula comes from: QV46.DTF, then KANKYOU.DTF, under the directory prefix of
// QV46 (or QV), else the built-in default.
#ifndef TORVIK_FORMULA_FORMULA_SOURCE_H_
#define TORVIK_FORMULA_FORMULA_SOURCE_H_

namespace torvik {

// Finds the formula, stores it with SetBountyFormula and announces it on the console.
void LoadBountyFormula();

}  // namespace torvik

#endif  // TORVIK_FORMULA_FORMULA_SOURCE_H_
