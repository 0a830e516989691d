// SPDX-License-Identifier: MIT
// Rendering Markdown as GitHub does, with cmark-gfm (Debian's cmark-gfm, GitHub's own renderer)
// and its autolink, table, strikethrough and task list extensions, for the tests that check what
// a forum makes of an export. A test calls TORVIK_SKIP_WITHOUT_CMARK_GFM() first.
#ifndef TORVIK_TESTS_EXPORT_CMARK_GFM_H_
#define TORVIK_TESTS_EXPORT_CMARK_GFM_H_

#include <gtest/gtest.h>

#include <string>

#include "export/command_output.h"
#include "support/temp_dir.h"

namespace torvik::testing {

#define TORVIK_SKIP_WITHOUT_CMARK_GFM()                                         \
  do {                                                                          \
    if (!::torvik::testing::CommandWorks("cmark-gfm --version")) {              \
      GTEST_SKIP() << "cmark-gfm is not installed (apt-get install cmark-gfm)"; \
    }                                                                           \
  } while (false)

// The HTML that cmark-gfm makes of the Markdown; a test failure when it cannot run.
inline std::string RenderedGfm(const std::string& markdown) {
  const TempDir dir;
  dir.Write("in.md", markdown);
  const CommandResult result = RunCommand(
      "cmark-gfm --extension autolink --extension table --extension strikethrough "
      "--extension tasklist '" +
      dir.File("in.md") + "'");
  EXPECT_EQ(result.exit_status, 0) << result.output;
  return result.output;
}

}  // namespace torvik::testing

#endif  // TORVIK_TESTS_EXPORT_CMARK_GFM_H_
