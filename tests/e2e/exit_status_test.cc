// SPDX-License-Identifier: MIT
// The exit status of every way a run ends, so that a script can tell a job done (0) from an own
// stop before it was done (1), a usage error (2) and a run-time failure (255); and why a run did
// not do its job, on standard error: one line for each stop and run-time failure when standard
// output is not a terminal (cron: torvik /A >/dev/null) or with -q, and none on a terminal, where
// the console already shows it. The console output and the files stay as they are.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/pty_run.h"
#include "support/read_all.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace torvik::testing {
namespace {

// The example list with its first row, line 7 of the file, one byte longer.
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
  // The line that says why the job was not done, without "torvik: " and the line end; "" for a
  // run that did its job or was refused before it began.
  std::string note;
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
  const std::string unchanged = "; it was not changed";
  // clang-format off
  return {
      {"list_written", list_and_log, {"/A"}, {}, 0, ""},
      {"pilot_txt_written", {{"ZEBO.DAT", Example("ZEBO.DAT")}}, {"ZEBO.DAT"}, {}, 0, ""},
      {"usage_text", {}, {}, {}, 0, ""},
      {"help", {}, {"--help"}, {}, 0, ""},
      {"version", {}, {"--version"}, {}, 0, ""},
      {"unknown_option", list_and_log, {"/A", "--bogus"}, {}, 2, ""},
      {"too_many_words", {}, {"P", "R", "X"}, {}, 2,
       "too many words: an update run takes [/A] [TargetFilename] [RankingFilename]; quote a "
       "pattern so that the shell does not expand it"},
      {"no_log_selected", {{"TORVIK.LST", Example("TORVIK.LST")}}, {"/A"}, {}, 1,
       "no log file matches '9*.LOG'"},
      {"no_log_for_a_pattern", {}, {"LOGS\\9308*.LOG"}, {}, 1,
       "no log file matches 'LOGS\\9308*.LOG'"},
      {"list_cannot_be_read_whole",
       {{"TORVIK.LST", "TITLE\r\n"}, {"930816.LOG", Example("930816.LOG")}}, {"/A"}, {}, 1,
       "TORVIK.LST cannot be read whole (Input past end of file, line 2)" + unchanged},
      {"list_is_a_directory", {{"930816.LOG", Example("930816.LOG")}, {"RANK.LST/x", ""}},
       {"/A", "RANK.LST"}, {}, 1,
       "RANK.LST cannot be read whole (Path/File access error)" + unchanged},
      {"list_row_of_a_wrong_length",
       {{"TORVIK.LST", ListWithALongRow()}, {"930816.LOG", Example("930816.LOG")}}, {"/A"}, {}, 1,
       "TORVIK.LST cannot be read whole (a row of a wrong length, line 7)" + unchanged},
      {"formula_stack_overflow", with_formula(thirty_one_values), {"/A"}, {}, 1,
       "error in the bounty formula of KANKYOU.DTF: the stack overflows (more than 30 values)"},
      {"formula_empty_stack", with_formula("+"), {"/A"}, {}, 1,
       "error in the bounty formula of KANKYOU.DTF: an operator finds too few values on the stack"},
      {"formula_invalid_number", with_formula("x"), {"/A"}, {}, 1,
       "error in the bounty formula of KANKYOU.DTF: a token is no variable, no operator and no "
       "number above 0"},
      {"formula_incomplete", with_formula("1 2"), {"/A"}, {}, 1,
       "error in the bounty formula of KANKYOU.DTF: more than one value is left at the end"},
      {"formula_of_the_data_files", {{"ZEBO.DAT", Example("ZEBO.DAT")}, {"KANKYOU.DTF", "+\r\n"}},
       {"ZEBO.DAT"}, {}, 1,
       "error in the bounty formula of KANKYOU.DTF: an operator finds too few values on the stack"},
      {"esc", list_and_log, {"/A"}, "\x1b", 1, "stopped by ESC; TORVIK.LST was not changed"},
      {"run_time_failure", {}, {"NONE.DAT"}, {}, 255, "File not found: NONE.DAT"},
      {"failure_without_a_file",
       {{"930816.LOG", Example("930816.LOG")}, {"KANKYOU.DTF", "G 100 *\r\n"}}, {"/A"}, {}, 255,
       "Overflow at EvaluateBounty"},
      {"data_file_on_a_drive_not_mapped", {}, {"Q:\\ZEBO.DAT"}, {}, 255,
       "Path not found: Q:\\ZEBO.DAT (set TORVIK_DRIVE_Q)"},
  };
  // clang-format on
}

// What the run gives on standard error apart from the note on a drive that is not mapped, which
// every run on such a drive gives, on a terminal too.
std::string WithoutDriveNote(std::string error) {
  if (error.starts_with("torvik: Q:\\ZEBO.DAT is on drive Q:")) {
    error.erase(0, error.find('\n') + 1);
  }
  return error;
}

class RunEnds : public ::testing::TestWithParam<StopCase> {
 protected:
  void SetUp() override {
    for (const auto& [name, bytes] : GetParam().files) dir_.Write(name, bytes);
    before_ = dir_.List();
  }
  // Nothing is created or removed, and the files are as they were unless the job was done.
  void ExpectFilesAsBefore() {
    if (GetParam().status == 0) return;
    EXPECT_EQ(dir_.List(), before_);
    for (const auto& [name, bytes] : GetParam().files) EXPECT_EQ(dir_.Read(name), bytes) << name;
  }
  BinaryResult Run(std::vector<std::string> arguments) {
    BinaryRun run = BinaryRunIn(dir_, std::move(arguments));
    run.standard_input = GetParam().standard_input;
    return RunTorvikBinary(run);
  }
  // A run that stopped before its job was done, with the note that says so.
  bool Stopped() const { return !GetParam().note.empty(); }

  TempDir dir_;
  std::vector<std::string> before_;
};

TEST_P(RunEnds, TheStatusTellsWhatHappenedAndAFileOutputGetsTheNote) {
  const StopCase& c = GetParam();
  const BinaryResult result = Run(c.arguments);
  EXPECT_EQ(result.exit_status, c.status) << result.standard_output;
  if (Stopped()) {
    EXPECT_EQ(WithoutDriveNote(result.standard_error), "torvik: " + c.note + "\n");
    EXPECT_NE(result.standard_output, "");
    EXPECT_EQ(result.standard_output.find("torvik: "), std::string::npos);
  } else if (c.status == 0) {
    EXPECT_EQ(result.standard_error, "");
  }
  ExpectFilesAsBefore();
}

// The runs that stopped before their job was done.
class Stops : public RunEnds {};

std::vector<StopCase> StopCases() {
  std::vector<StopCase> stops;
  for (const StopCase& c : Cases()) {
    if (!c.note.empty()) stops.push_back(c);
  }
  return stops;
}

TEST_P(Stops, WithQuietNothingOnStandardOutputAndTheSameNote) {
  const StopCase& c = GetParam();
  std::vector<std::string> arguments = c.arguments;
  arguments.insert(arguments.begin(), "-q");
  const BinaryResult result = Run(arguments);
  EXPECT_EQ(result.exit_status, c.status);
  EXPECT_EQ(WithoutDriveNote(result.standard_error), "torvik: " + c.note + "\n");
  EXPECT_EQ(result.standard_output, "");
  ExpectFilesAsBefore();
}

TEST_P(Stops, OnATerminalNoNoteAndWithQuietOnlyTheNote) {
  const StopCase& c = GetParam();
  PtyRun run;
  run.arguments = c.arguments;
  run.working_directory = dir_.path().string();
  run.keys = c.standard_input.value_or("");  // typed at the terminal
  const PtyResult shown = RunTorvikOnPty(run);
  EXPECT_EQ(shown.exit_status, c.status) << shown.output;
  EXPECT_EQ(shown.output.find("torvik: " + c.note), std::string::npos) << shown.output;

  run.arguments.insert(run.arguments.begin(), "--quiet");
  const PtyResult quiet = RunTorvikOnPty(run);
  EXPECT_EQ(quiet.exit_status, c.status) << quiet.output;
  // The terminal turns each line end into CR LF, and echoes a key typed before the run has set
  // its keyboard mode ("^[" for ESC).
  std::string output = WithoutDriveNote(quiet.output);
  if (c.standard_input && output.starts_with("^[")) output.erase(0, 2);
  EXPECT_EQ(output, "torvik: " + c.note + "\r\n");
  ExpectFilesAsBefore();
}

INSTANTIATE_TEST_SUITE_P(EveryEnd, RunEnds, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(EveryStop, Stops, ::testing::ValuesIn(StopCases()),
                         [](const auto& info) { return info.param.name; });

// A run that does its job says nothing on standard error, on a terminal or not; a quiet one
// writes its files and shows nothing at all.
TEST(QuietRunTest, WritesTheListAndShowsNothing) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"-q", "/A"}, {"/A", "--QUIET"}}) {
    TempDir dir;
    dir.Write("TORVIK.LST", Example("TORVIK.LST"));
    dir.Write("930816.LOG", Example("930816.LOG"));
    const BinaryResult loud = RunIn(dir, {"/A"});
    const std::string loud_list = dir.Read("TORVIK.LST");
    dir.Write("TORVIK.LST", Example("TORVIK.LST"));
    const BinaryResult result = RunIn(dir, arguments);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_output, "");
    EXPECT_EQ(result.standard_error, "");
    EXPECT_EQ(loud.standard_error, "");
    EXPECT_EQ(dir.Read("TORVIK.LST"), loud_list);

    PtyRun run;
    run.arguments = arguments;
    run.working_directory = dir.path().string();
    const PtyResult on_terminal = RunTorvikOnPty(run);
    EXPECT_EQ(on_terminal.exit_status, 0);
    EXPECT_EQ(on_terminal.output, "") << "no screen clearing, no colour, no text";
  }
  TempDir dir;
  dir.Write("ZEBO.DAT", Example("ZEBO.DAT"));
  const BinaryResult personal = RunIn(dir, {"-q", "ZEBO.DAT"});
  EXPECT_EQ(personal.exit_status, 0);
  EXPECT_EQ(personal.standard_output, "");
  EXPECT_NE(dir.Read("PILOT.TXT"), "");
}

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
