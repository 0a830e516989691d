// SPDX-License-Identifier: MIT
// The run settings: fixed by start-up, only read afterwards.
#ifndef TORVIK_RUN_RUN_SETTINGS_H_
#define TORVIK_RUN_RUN_SETTINGS_H_

#include <string>

namespace torvik {

struct RunSettings {
  bool automatic = false;     // "-A" or "/A" seen
  std::string log_pattern;    // the pattern of the log search
  std::string log_directory;  // put in front of each found log name
  std::string list_file_name;
  bool dry_run = false;       // --dry-run: everything but the replacement of the list
  int wait_seconds = 120;  // --wait: how long to wait for another run's lock
};

}  // namespace torvik

#endif  // TORVIK_RUN_RUN_SETTINGS_H_
