// SPDX-License-Identifier: MIT
// The notes on standard error where a run would otherwise fail silently, as far as the scenarios
// cannot show them: standard output that cannot be written.
#include <gtest/gtest.h>

#include <string>

#include "support/read_all.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace torvik::testing {
namespace {

TEST(NotesTest, AFullStandardOutputIsNotedOnceAndTheListIsStillWritten) {
  TempDir dir;
  const std::string old_list = Example("TORVIK.LST");
  dir.Write("TORVIK.LST", old_list);
  dir.Write("930816.LOG", Example("930816.LOG"));
  BinaryRun run;
  run.arguments = {"/A"};
  run.working_directory = dir.path().string();
  run.standard_output_file = "/dev/full";
  const BinaryResult result = RunTorvikBinary(run);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.standard_error,
            "torvik: cannot write to standard output: No space left on device; the run goes on "
            "without console output\n");
  const std::string new_list = dir.Read("TORVIK.LST");
  EXPECT_NE(new_list, old_list);
  EXPECT_NE(new_list.find("Ver.1993-08-16"), std::string::npos) << new_list;
}

}  // namespace
}  // namespace torvik::testing
