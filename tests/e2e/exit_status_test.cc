// The exit status of every way a run ends, so that a script can tell a job done (0) from an own
// stop before it was done (1), a usage error (2) and a run-time failure (255).
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/read_all.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace torvik::testing {
namespace {

// The example list with its first row one byte longer.
std::string ListWithALongRow() {
  std::string list = Example("TORVIK.LST");
  const std::size_t second_separator = list.find("+---+", list.find("+---+") + 1);
  const std::size_t first_row = list.find("\r\n", second_separator) + 2;
  return list.insert(first_row + 1, " ");
}

struct StopCase {
  std::string name;
  std::map<std::string, std::string> files;
  std::vector<std::string> arguments;
  std::optional<std::string> standard_input;
  int status;
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

std::vector<StopCase> Cases() {
  const std::map<std::string, std::string> list_and_log = {
      {"TORVIK.LST", Example("TORVIK.LST")}, {"930816.LOG", Example("930816.LOG")}};
  auto with_formula = [&](const std::string& formula) {
    std::map<std::string, std::string> files = list_and_log;
    files["KANKYOU.DTF"] = formula + "\r\n";
    return files;
  };
  std::string thirty_one_values;
  for (int i = 0; i < 31; ++i) thirty_one_values += i == 0 ? "1" : " 1";
  // clang-format off
  return {
      {"list_written", list_and_log, {"/A"}, {}, 0},
      {"pilot_txt_written", {{"ZEBO.DAT", Example("ZEBO.DAT")}}, {"ZEBO.DAT"}, {}, 0},
      {"usage_text", {}, {}, {}, 0},
      {"help", {}, {"--help"}, {}, 0},
      {"version", {}, {"--version"}, {}, 0},
      {"no_log_selected", {{"TORVIK.LST", Example("TORVIK.LST")}}, {"/A"}, {}, 1},
      {"list_cannot_be_read", {{"TORVIK.LST", "TITLE\r\n"}, {"930816.LOG", Example("930816.LOG")}},
       {"/A"}, {}, 1},
      {"list_row_of_a_wrong_length",
       {{"TORVIK.LST", ListWithALongRow()}, {"930816.LOG", Example("930816.LOG")}}, {"/A"}, {}, 1},
      {"formula_stack_overflow", with_formula(thirty_one_values), {"/A"}, {}, 1},
      {"formula_empty_stack", with_formula("+"), {"/A"}, {}, 1},
      {"formula_invalid_number", with_formula("x"), {"/A"}, {}, 1},
      {"formula_incomplete", with_formula("1 2"), {"/A"}, {}, 1},
      {"esc", list_and_log, {"/A"}, "\x1b", 1},
      {"too_many_words", {}, {"P", "R", "X"}, {}, 2},
      {"unknown_option", list_and_log, {"/A", "--bogus"}, {}, 2},
      {"run_time_failure", {}, {"NONE.DAT"}, {}, 255},
  };
  // clang-format on
}

class ExitStatus : public ::testing::TestWithParam<StopCase> {};

TEST_P(ExitStatus, TellsWhatHappened) {
  const StopCase& c = GetParam();
  TempDir dir;
  for (const auto& [name, bytes] : c.files) dir.Write(name, bytes);
  BinaryRun run;
  run.arguments = c.arguments;
  run.working_directory = dir.path().string();
  run.standard_input = c.standard_input;
  const BinaryResult result = RunTorvikBinary(run);
  EXPECT_EQ(result.exit_status, c.status) << result.standard_output;
  if (c.status != 0 && c.files.contains("TORVIK.LST")) {
    EXPECT_EQ(dir.Read("TORVIK.LST"), c.files.at("TORVIK.LST")) << "the list changed";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryEnd, ExitStatus, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

// A run whose output is its job (the help, the version, a dry run, an export, a history) and whose
// standard output fails (a full disk): status 1 and a line on standard error naming the error.
// A reader that has gone is no failure: status 0. Runs whose job is a file (the update run) or
// an own stop of the Parts (the usage text) keep their status.
struct OutputCase {
  std::string name;
  std::vector<std::string> arguments;
  int status_when_full;
};

void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.name; }

class OutputJob : public ::testing::TestWithParam<OutputCase> {};

void LayOutListAndLogs(const TempDir& dir) {
  for (const char* name : {"TORVIK.LST", "930815.LOG", "930816.LOG"}) {
    dir.Write(name, Example(name));
  }
}

TEST_P(OutputJob, FailsWhenStandardOutputFails) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const OutputCase& c = GetParam();
  TempDir dir;
  LayOutListAndLogs(dir);
  BinaryRun run = BinaryRunIn(dir, c.arguments);
  run.standard_output_file = "/dev/full";
  const BinaryResult result = RunTorvikBinary(run);
  EXPECT_EQ(result.exit_status, c.status_when_full) << result.standard_error;
  EXPECT_NE(result.standard_error.find("standard output: No space left on device"),
            std::string::npos)
      << result.standard_error;
  if (c.name != "update_run") {
    EXPECT_EQ(dir.Read("TORVIK.LST"), Example("TORVIK.LST"));
  }
}

TEST_P(OutputJob, EndsWithZeroWhenTheReaderHasGone) {
  const OutputCase& c = GetParam();
  TempDir dir;
  LayOutListAndLogs(dir);
  std::string command = "'" TORVIK_BINARY "'";
  for (const std::string& argument : c.arguments) command += " '" + argument + "'";
  // The reader has gone before the run writes a byte.
  const std::string script = "cd '" + dir.path().string() + "' && { sleep 0.2; LC_ALL=C exec " +
                             command + " 2>stderr.txt; } | true; exit \\${PIPESTATUS[0]}";
  const int status = std::system(("bash -c \"" + script + "\"").c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << dir.Read("stderr.txt");
  EXPECT_EQ(dir.Read("stderr.txt").find("standard output"), std::string::npos)
      << dir.Read("stderr.txt");
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, OutputJob,
    ::testing::Values(OutputCase{"help", {"--help"}, 1}, OutputCase{"version", {"--version"}, 1},
                      OutputCase{"dry_run", {"--dry-run", "/A"}, 1},
                      OutputCase{"export", {"--export=csv"}, 1},
                      OutputCase{"history", {"--history=csv", "/A"}, 1},
                      OutputCase{"usage_text", {}, 0}, OutputCase{"update_run", {"/A"}, 0}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace torvik::testing
