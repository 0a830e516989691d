// SPDX-License-Identifier: MIT
// The page frame: self-contained, Japanese, UTF-8, and as the browser parses it.
#include "export/html_page.h"

#include <gtest/gtest.h>

#include <string>

#include "export/headless_chromium.h"
#include "support/temp_dir.h"

namespace torvik {
namespace {

using ::torvik::testing::RenderedDom;
using ::torvik::testing::RenderScreenshot;
using ::torvik::testing::TempDir;

// Wraps a small table in the shared page frame and checks the result as text and after Chromium
// has parsed it. The title holds markup signs and quotes, so both tests also see how it is
// escaped.
std::string SamplePage() {
  return HtmlPageStart("<ランキング> & \"順位\"") +
         "<table><tbody><tr><td>ゼボ</td><td class=\"n\">120</td></tr></tbody></table>\n" +
         HtmlPageEnd();
}

TEST(HtmlPageTest, FrameIsSelfContainedUtf8Japanese) {
  const std::string page = SamplePage();
  // Searching backwards from position 0 can match only there, so this checks how the page begins.
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"ja\">\n", 0), 0u);
  EXPECT_NE(page.find("<meta charset=\"UTF-8\">"), std::string::npos);
  EXPECT_NE(page.find("name=\"viewport\""), std::string::npos);
  EXPECT_NE(page.find("@media print"), std::string::npos);
  EXPECT_NE(page.find("<title>&lt;ランキング&gt; &amp; &quot;順位&quot;</title>"),
            std::string::npos);
  // Even a bare http is refused, so no address of any kind may stand in the frame.
  for (const char* external : {"<link", "src=", "href=", "url(", "@import", "http"}) {
    EXPECT_EQ(page.find(external), std::string::npos) << external;
  }
  EXPECT_NE(page.find("<script>\n"), std::string::npos);
  EXPECT_NE(page.find("@media (prefers-color-scheme: dark)"), std::string::npos);
  // The three closing lines are 10, 8 and 8 characters long, 26 in all.
  EXPECT_EQ(page.substr(page.size() - 26), "</script>\n</body>\n</html>\n");
}

TEST(HtmlPageTest, ChromiumParsesTheFrame) {
  TORVIK_SKIP_WITHOUT_CHROMIUM();
  const TempDir dir;
  dir.Write("page.html", SamplePage());
  const std::string dom = RenderedDom(dir.File("page.html"));
  EXPECT_NE(dom.find("<html lang=\"ja\">"), std::string::npos) << dom;
  // The source has &quot; here, but a browser writes quotes in text back as plain signs.
  EXPECT_NE(dom.find("<title>&lt;ランキング&gt; &amp; \"順位\"</title>"), std::string::npos) << dom;
  EXPECT_NE(dom.find("<td>ゼボ</td>"), std::string::npos) << dom;
  EXPECT_TRUE(RenderScreenshot(dir.File("page.html"), dir.File("page.png"), 480, 320));
  EXPECT_TRUE(::torvik::testing::IsPng(dir.Read("page.png")));
}

}  // namespace
}  // namespace torvik
