// Rendering Markdown as GitHub does, with cmark-gfm (Debian's cmark-gfm, GitHub's own renderer)
// and its autolink, table, strikethrough and task list extensions, for the tests that check what
// a forum makes of an export. A test calls TORVIK_SKIP_WITHOUT_CMARK_GFM() first.
#ifndef TORVIK_TESTS_EXPORT_CMARK_GFM_H_
#define TORVIK_TESTS_EXPORT_CMARK_GFM_H_

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

namespace torvik::testing {

inline bool HaveCmarkGfm() { return std::system("cmark-gfm --version >/dev/null 2>&1") == 0; }

#define TORVIK_SKIP_WITHOUT_CMARK_GFM()                                         \
  do {                                                                          \
    if (!::torvik::testing::HaveCmarkGfm()) {                                   \
      GTEST_SKIP() << "cmark-gfm is not installed (apt-get install cmark-gfm)"; \
    }                                                                           \
  } while (false)

// The HTML that cmark-gfm makes of the Markdown; "" and a test failure when it cannot run.
inline std::string RenderedGfm(const std::string& markdown) {
  const TempDir dir;
  dir.Write("in.md", markdown);
  const std::string command =
      "cmark-gfm --extension autolink --extension table --extension strikethrough "
      "--extension tasklist '" +
      dir.File("in.md") + "' 2>&1";
  std::string html;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return html;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) html.append(buffer, n);
  const int status = pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << html;
  return html;
}

}  // namespace torvik::testing

#endif  // TORVIK_TESTS_EXPORT_CMARK_GFM_H_
