// SPDX-License-Identifier: MIT
// Running a Python 3 check on a file, for the tests that read an export with a standard parser
// (json, csv). A test calls TORVIK_SKIP_WITHOUT_PYTHON3() first.
#ifndef TORVIK_TESTS_EXPORT_PYTHON3_H_
#define TORVIK_TESTS_EXPORT_PYTHON3_H_

#include <gtest/gtest.h>

#include <string>

#include "export/command_output.h"

namespace torvik::testing {

#define TORVIK_SKIP_WITHOUT_PYTHON3()                        \
  do {                                                       \
    if (!::torvik::testing::CommandWorks("python3 -c ''")) { \
      GTEST_SKIP() << "python3 is not installed";            \
    }                                                        \
  } while (false)

// Runs `python3 script file` (the script a file of its own too, so nothing is quoted for a shell).
inline CommandResult RunPython(const std::string& script_file, const std::string& file) {
  return RunCommand("python3 '" + script_file + "' '" + file + "'");
}

}  // namespace torvik::testing

#endif  // TORVIK_TESTS_EXPORT_PYTHON3_H_
