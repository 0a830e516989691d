// SPDX-License-Identifier: MIT
// torvik --dry-run: the same console output and exit status as the run without it, and the list
// file untouched, with no temporary file made beside it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/read_all.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace torvik::testing {
namespace {

using namespace std::chrono_literals;

struct DryRunCase {
  std::string label;
  std::vector<std::string> files;  // copied from examples/
  std::vector<std::string> arguments;
  std::string list;  // the list's name in the note of a dry run that reached its end
};

TEST(DryRunTest, ShowsWhatTheRunWouldDoAndLeavesTheListUntouched) {
  const std::vector<std::string> all = {"TORVIK.LST", "930814.LOG", "930815.LOG", "930816.LOG",
                                        "KANKYOU.DTF"};
  const std::vector<DryRunCase> cases = {
      {"automatic", all, {"/A"}, "TORVIK.LST"},
      {"pattern and list name", all, {"9308*.LOG", "torvik.lst"}, "TORVIK.LST"},
      {"option after the words", all, {"/A", "TORVIK.LST", "--dry-run"}, "TORVIK.LST"},
      {"first run, no list yet", {"930815.LOG", "930816.LOG"}, {"/A"}, "TORVIK.LST"},
      {"no log selected", all, {"NONE*.LOG"}, ""},
      {"list in another directory", all, {"/A", "SUB/NEW.LST"}, "SUB/NEW.LST"},
      // Where the real run cannot replace the list, the dry run fails the same way.
      {"list's directory missing", all, {"/A", "NOPE/NEW.LST"}, ""},
      {"list is a directory", all, {"/A", "SUB"}, ""},
  };
  for (const DryRunCase& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir real;
    TempDir dry;
    for (const TempDir* dir : {&real, &dry}) {
      for (const std::string& name : c.files) dir->Write(name, Example(name));
      std::filesystem::create_directory(dir->path() / "SUB");
    }
    const std::vector<std::string> before = dry.List();
    const std::string list_before = dry.Read("TORVIK.LST");

    std::vector<std::string> real_arguments = c.arguments;
    std::erase(real_arguments, "--dry-run");
    const BinaryResult expected = RunIn(real, real_arguments);
    std::vector<std::string> arguments = c.arguments;
    if (arguments == real_arguments) arguments.insert(arguments.begin(), "--dry-run");
    const BinaryResult result = RunIn(dry, arguments);

    EXPECT_EQ(result.exit_status, expected.exit_status);
    EXPECT_EQ(result.standard_output, expected.standard_output);
    // What the real run says on standard error, and at the end of a dry run that did its job a
    // note that the list was not written.
    const std::string end =
        c.list.empty() ? "" : "torvik: dry run: " + c.list + " not written\n";
    EXPECT_EQ(result.standard_error, expected.standard_error + end);
    EXPECT_EQ(dry.List(), before) << "a file was made or removed";
    EXPECT_EQ(dry.List("SUB"), std::vector<std::string>{});
    EXPECT_EQ(dry.Read("TORVIK.LST"), list_before);
  }
}

}  // namespace
}  // namespace torvik::testing
