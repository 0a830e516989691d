// SPDX-License-Identifier: MIT
// The Markdown export: its exact form, and hostile names that GitHub's renderer shows as text in
// their own cells, never as markup, a link or a mention.
#include "export/markdown_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <string>
#include <vector>

#include "export/cmark_gfm.h"
#include "export/sample_lists.h"

namespace torvik {
namespace {

using ::torvik::testing::AddSamplePilot;
using ::torvik::testing::HostileList;

TEST(MarkdownExportTest, WritesTitleDateAndPipeTable) {
  ExportedList list;
  list.title = "ＱＶ：ランキング：８／１５現在";
  list.date = "1993-08-15";
  AddSamplePilot(list, 1, "ヴォルムント", "ケリィ", "ゼーボ", 1610);
  AddSamplePilot(list, 4, "ＴＯＫＩＯ", "アヤメ", "シラヌイ", 232);
  EXPECT_EQ(ListAsMarkdown(list),
            "## ＱＶ：ランキング：８／１５現在\n"
            "\n"
            "1993-08-15\n"
            "\n"
            "| 順 | オーナー | パイロット | アーマーナイト | F | W | D | e | Ｃr | 賞金 |\n"
            "|---:|:---|:---|:---|---:|---:|---:|---:|---:|---:|\n"
            "| 1 | ヴォルムント | ケリィ | ゼーボ | 11 | 1 | 1 | 1 | 995 | 1610 |\n"
            "| 4 | ＴＯＫＩＯ | アヤメ | シラヌイ | 14 | 4 | 1 | -- | 3995 | 232 |\n");
}

// Names that a forum makes into a mention, a link, a list, a rule, a code block or other markup,
// beside the names that are markup in some format.
const std::vector<std::string> kForumNames = {
    "www.example.com", "a@b.co", "@everyone", "x http://e.invalid/x", "https://e.invalid",
    "<https://e.invalid>", "mailto:a@b.co", "#12", ":smile:", "- x", "1. x", "2) x", "---",
    "***", "> q", "    code", "# h", "~~s~~", "[ ] task", "[^1]", "a\\", "&copy;", "__u__",
    "| x |", "=== ", "+ y", "*", "-", "`", "<!-- c -->",
};

// The text without its leading and trailing blanks, which Markdown does not show.
std::string Trimmed(std::string text) {
  text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The text of HTML as the page shows it: its four character references undone, the zero-width
// spaces dropped, leading and trailing blanks trimmed.
std::string ShownText(std::string html) {
  for (const auto& [reference, character] :
       std::vector<std::pair<std::string, std::string>>{
           {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"\xE2\x80\x8B", ""}, {"&amp;", "&"}}) {
    for (std::size_t at = html.find(reference); at != std::string::npos;
         at = html.find(reference, at + character.size())) {
      html.replace(at, reference.size(), character);
    }
  }
  return Trimmed(html);
}

// What a forum must never make of a name: a link, a list, a rule, a code block, emphasis, a
// heading of its own, a quote, an image, a footnote, a task's box, raw HTML.
void ExpectNoMarkup(const std::string& html) {
  for (const char* markup : {"<a ", "<ul", "<ol", "<li", "<hr", "<pre", "<code", "<em", "<strong",
                             "<del", "<img", "<blockquote", "<sup", "<input", "<h1", "<h3",
                             "<script", "<!--"}) {
    EXPECT_EQ(html.find(markup), std::string::npos) << markup << " in\n" << html;
  }
}

// The contents of each element `tag` of the HTML, in order.
std::vector<std::string> Contents(const std::string& html, const std::string& tag) {
  std::vector<std::string> contents;
  for (std::size_t at = html.find("<" + tag); at != std::string::npos;
       at = html.find("<" + tag, at + 1)) {
    const std::size_t start = html.find('>', at) + 1;
    contents.push_back(html.substr(start, html.find("</" + tag + ">", start) - start));
  }
  return contents;
}

TEST(MarkdownExportTest, GitHubShowsHostileNamesAsTextInTheirOwnCells) {
  TORVIK_SKIP_WITHOUT_CMARK_GFM();
  ExportedList list = HostileList();
  int rank = static_cast<int>(list.pilots.size());
  for (const std::string& name : kForumNames) AddSamplePilot(list, ++rank, name, name, name, 1);
  const std::string html = ::torvik::testing::RenderedGfm(ListAsMarkdown(list));
  ExpectNoMarkup(html);
  EXPECT_EQ(Contents(html, "table").size(), 1u);
  const std::vector<std::string> cells = Contents(html, "td");
  ASSERT_EQ(cells.size(), 10 * list.pilots.size()) << html;
  for (std::size_t i = 0; i < list.pilots.size(); ++i) {
    const ExportedPilot& p = list.pilots[i];
    const std::string name = Trimmed(list.names[p.pilot]);
    SCOPED_TRACE(list.names[p.pilot]);
    EXPECT_EQ(cells[10 * i], std::to_string(p.rank));
    for (std::size_t column : {1, 2, 3}) EXPECT_EQ(ShownText(cells[10 * i + column]), name);
    EXPECT_EQ(cells[10 * i + 7], p.e < 0 ? "--" : std::to_string(p.e));
    EXPECT_EQ(cells[10 * i + 9], std::to_string(p.bounty));
  }
}

TEST(MarkdownExportTest, GitHubShowsHostileTitlesAndDatesAsOneHeadingAndOneParagraph) {
  TORVIK_SKIP_WITHOUT_CMARK_GFM();
  for (const std::string& text : kForumNames) {
    SCOPED_TRACE(text);
    ExportedList list;
    list.title = text;
    list.date = text;
    const std::string html = ::torvik::testing::RenderedGfm(ListAsMarkdown(list));
    ExpectNoMarkup(html);
    const std::vector<std::string> headings = Contents(html, "h2");
    const std::vector<std::string> paragraphs = Contents(html, "p");
    ASSERT_EQ(headings.size(), 1u) << html;
    ASSERT_EQ(paragraphs.size(), 1u) << html;
    EXPECT_EQ(ShownText(headings[0]), Trimmed(text));
    EXPECT_EQ(ShownText(paragraphs[0]), Trimmed(text));
  }
}

}  // namespace
}  // namespace torvik
