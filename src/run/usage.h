// SPDX-License-Identifier: MIT
// The usage text shown for an empty command line.
#ifndef TORVIK_RUN_USAGE_H_
#define TORVIK_RUN_USAGE_H_

namespace torvik {

// Prints the usage text (labels in colour 6, texts in colour 7) and ends the run.
[[noreturn]] void ShowUsage();

}  // namespace torvik

#endif  // TORVIK_RUN_USAGE_H_
