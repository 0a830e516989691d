// SPDX-License-Identifier: MIT
// Runs the binary on every scenario under tests/e2e/scenarios/ and compares, byte for byte, the
// files the run leaves, its console transcript and its exit status.
//
// A scenario is a directory holding:
//   args        the arguments, one per line (optional: none)
//   env         NAME=VALUE lines added to the environment (optional; LC_ALL=C unless given)
//   stdin       the bytes of standard input (optional: /dev/null)
//   before/     the files of the working directory before the run (optional)
//   after/      the files expected after the run, all of them, hidden ones included (optional:
//               the same as before/, i.e. nothing changed)
//   transcript  the expected standard output
//   stderr      the expected standard error (optional: nothing)
//   status      the expected exit status
// On Windows, where drive letters are real drives, transcript.windows, stderr.windows and
// status.windows stand for the files of those names where a scenario has them.
// In args, env, after/, transcript and stderr, @DIR@ stands for the working directory, @TODAY@ for the
// local date as YYYY-MM-DD and @TODAY_MD@ for the month and day in full-width digits with "／"
// between them, as a list title written today shows them.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/read_all.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"
#include "support/text_lines.h"

namespace torvik::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kScenarios = fs::path(TORVIK_SOURCE_DIR) / "tests/e2e/scenarios";

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

std::string FullWidthDigits(int n) {
  std::string out;
  for (char c : std::to_string(n)) {
    out += '\x82';
    out += static_cast<char>(0x4F + (c - '0'));
  }
  return out;
}

std::string Substitute(std::string text, const std::string& dir) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char today[16];
  std::strftime(today, sizeof today, "%Y-%m-%d", &local);
  ReplaceAll(text, "@DIR@", dir);
  ReplaceAll(text, "@TODAY_MD@",
             FullWidthDigits(local.tm_mon + 1) + "\x81^" + FullWidthDigits(local.tm_mday));
  ReplaceAll(text, "@TODAY@", today);
  return text;
}

// Every regular file below root, by relative path, with its bytes.
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> files;
  if (!fs::exists(root)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) {
      files[fs::relative(entry.path(), root).string()] = ReadAll(entry.path());
    }
  }
  return files;
}

std::vector<std::string> ScenarioNames() {
  std::vector<std::string> names;
  if (!fs::exists(kScenarios)) return names;
  for (const auto& entry : fs::directory_iterator(kScenarios)) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The expected file of the scenario for the platform the test runs on.
fs::path Expected(const fs::path& scenario, const std::string& name) {
#ifdef _WIN32
  if (fs::exists(scenario / (name + ".windows"))) return scenario / (name + ".windows");
#endif
  return scenario / name;
}

class Scenario : public ::testing::TestWithParam<std::string> {};

TEST_P(Scenario, LeavesTheExpectedFilesTranscriptAndStatus) {
  const fs::path scenario = kScenarios / GetParam();
  TempDir work;
  const std::string dir = work.path().string();
  if (fs::exists(scenario / "before")) {
    fs::copy(scenario / "before", work.path(), fs::copy_options::recursive);
  }

  BinaryRun run;
  run.working_directory = dir;
  if (fs::exists(scenario / "args")) run.arguments = Lines(Substitute(ReadAll(scenario / "args"), dir));
  if (fs::exists(scenario / "env")) {
    for (const std::string& line : Lines(Substitute(ReadAll(scenario / "env"), dir))) {
      const std::size_t eq = line.find('=');
      if (eq != std::string::npos) run.environment[line.substr(0, eq)] = line.substr(eq + 1);
    }
  }
  if (fs::exists(scenario / "stdin")) run.standard_input = ReadAll(scenario / "stdin");

  const BinaryResult result = RunTorvikBinary(run);

  EXPECT_EQ(result.exit_status, std::stoi(ReadAll(Expected(scenario, "status"))));
  EXPECT_EQ(result.standard_output, Substitute(ReadAll(Expected(scenario, "transcript")), dir));
  const fs::path stderr_file = Expected(scenario, "stderr");
  const std::string expected_error =
      fs::exists(stderr_file) ? Substitute(ReadAll(stderr_file), dir) : "";
  EXPECT_EQ(result.standard_error, expected_error);
  const fs::path expected_root =
      fs::exists(scenario / "after") ? scenario / "after" : scenario / "before";
  std::map<std::string, std::string> expected = Tree(expected_root);
  for (auto& [name, bytes] : expected) bytes = Substitute(bytes, dir);
  EXPECT_EQ(Tree(work.path()), expected);
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, Scenario, ::testing::ValuesIn(ScenarioNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Scenario);

}  // namespace
}  // namespace torvik::testing
