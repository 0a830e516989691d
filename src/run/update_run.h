// SPDX-License-Identifier: MIT
// The ranking update run: read the list, select and scan the logs, sort, write the list.
#ifndef TORVIK_RUN_UPDATE_RUN_H_
#define TORVIK_RUN_UPDATE_RUN_H_

#include "run/run_settings.h"

namespace torvik {

// Brings the ranking list file up to date with the logs; always ends the run.
[[noreturn]] void RunUpdate(const RunSettings& settings);

}  // namespace torvik

#endif  // TORVIK_RUN_UPDATE_RUN_H_
