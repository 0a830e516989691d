// Running a Python 3 check on a file, for the tests that read an export with a standard parser
// (json, csv). A test calls TORVIK_SKIP_WITHOUT_PYTHON3() first.
#ifndef TORVIK_TESTS_EXPORT_PYTHON3_H_
#define TORVIK_TESTS_EXPORT_PYTHON3_H_

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace torvik::testing {

inline bool HavePython3() { return std::system("python3 -c '' >/dev/null 2>&1") == 0; }

#define TORVIK_SKIP_WITHOUT_PYTHON3()                                                  \
  do {                                                                                 \
    if (!::torvik::testing::HavePython3()) GTEST_SKIP() << "python3 is not installed"; \
  } while (false)

struct PythonResult {
  int exit_status = -1;
  std::string output;  // standard output and standard error
};

// Runs `python3 script file` (the script a file of its own too, so nothing is quoted for a shell).
inline PythonResult RunPython(const std::string& script_file, const std::string& file) {
  const std::string command = "python3 '" + script_file + "' '" + file + "' 2>&1";
  PythonResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  const int status = pclose(pipe);
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace torvik::testing

#endif  // TORVIK_TESTS_EXPORT_PYTHON3_H_
