// SPDX-License-Identifier: MIT
// The web page export: its table and chart, hostile names as text, and the page as Chromium
// renders it.
#include "export/html_export.h"

#include <gtest/gtest.h>

#include <string>

#include "export/headless_chromium.h"
#include "export/sample_lists.h"
#include "support/temp_dir.h"

namespace torvik {
namespace {

using ::torvik::testing::AddSamplePilot;
using ::torvik::testing::HostileList;
using ::torvik::testing::RenderedDom;

// Checks the web page made from a ranking list, first as text and then as Chromium parses it.
// Sample lists with falling bounties test the table's cells and the chart's choice of pilots, and
// a list of names full of markup tests the escaping. Most checks look for a piece of HTML or count
// how often it occurs, so they depend on the exact spelling of tags and attributes. The browser
// test reads the serialised DOM, so expected names must first be escaped the way a browser does
// it.
size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// A text as the browser serialises it inside an element: &, < and > as references.
std::string DomText(const std::string& text) {
  std::string out;
  // One pass over the bytes, so the & of a reference just written is not escaped again: "a<b"
  // becomes "a&lt;b". Quotes stay as they are, and the bytes of UTF-8 Japanese never equal these
  // three signs.
  for (char c : text) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else {
      out += c;
    }
  }
  return out;
}

ExportedList ListOf(int pilots) {
  ExportedList list;
  list.title = "ＱＶ：ランキング：８／１５現在";
  list.date = "1993-08-15";
  // Rank 1 gets a bounty of 2900 and each further rank 100 less, down to 300 at rank 27. With 0
  // pilots the list has only its title and date.
  for (int rank = 1; rank <= pilots; ++rank) {
    AddSamplePilot(list, rank, "オーナー" + std::to_string(rank),
                   "パイロット" + std::to_string(rank), "ゼーボ", 3000 - 100 * rank);
  }
  return list;
}

TEST(HtmlExportTest, TableHasTheListsHeadsAndRightAlignedNumbers) {
  ExportedList list = ListOf(1);
  // An e of -1 must show as -- in the row below.
  list.pilots[0].e = -1;
  const std::string page = ListAsHtml(list);
  EXPECT_NE(page.find("<h1>ＱＶ：ランキング：８／１５現在</h1>"), std::string::npos);
  EXPECT_NE(page.find("<p class=\"date\">1993-08-15</p>"), std::string::npos);
  for (const char* head : {">順<", ">オーナー<", ">パイロット<", ">アーマーナイト<",
                           "<th colspan=\"4\">戦績</th>", ">Ｃr<", ">賞金<"}) {
    EXPECT_NE(page.find(head), std::string::npos) << head;
  }
  // Any of these could make the page load something from outside, and it has to work as a single
  // file.
  for (const char* external : {"<link", "<img", "src=", "href=", "url(", "@import"}) {
    EXPECT_EQ(page.find(external), std::string::npos) << external;
  }
  EXPECT_EQ(Count(page, "<script"), 1u);  // the page's own, inline
  EXPECT_NE(page.find("<tr><td class=\"n\">1</td><td>オーナー1</td><td>パイロット1</td>"
                      "<td>ゼーボ</td><td class=\"n\">11</td><td class=\"n\">1</td>"
                      "<td class=\"n\">1</td><td class=\"n\">--</td><td class=\"n\">995</td>"
                      "<td class=\"n\">2900</td></tr>"),
            std::string::npos)
      << page;
}

TEST(HtmlExportTest, ChartShowsTheTwentyHighestBounties) {
  struct ChartCase {
    int pilots;
    size_t bars;
  };
  // 20 and 27 lie on and above the chart's limit; an empty list gets no chart at all.
  for (const ChartCase c : {ChartCase{0, 0}, ChartCase{1, 1}, ChartCase{20, 20},
                            ChartCase{27, 20}}) {
    const std::string page = ListAsHtml(ListOf(c.pilots));
    EXPECT_EQ(Count(page, "<rect class=\"bar\""), c.bars) << c.pilots;
    EXPECT_EQ(Count(page, "<svg"), c.pilots == 0 ? 0u : 1u) << c.pilots;
  }
  // Highest first whatever the list's order; the twenty-first is left out.
  ExportedList list = ListOf(21);
  // The last in the list, at 900 before, now has the highest bounty. The chart should start with
  // it, keep ranks 1 to 19 and drop rank 20 with its 1000.
  list.pilots[20].bounty = 9999;
  const std::string page = ListAsHtml(list);
  // The table holds the same names, so the search starts at the chart. The > and </text> around a
  // name keep パイロット1 from matching パイロット21.
  const size_t chart = page.find("<svg");
  EXPECT_LT(page.find(">パイロット21</text>", chart), page.find(">パイロット1</text>", chart));
  EXPECT_EQ(page.find(">パイロット20</text>", chart), std::string::npos);
}

TEST(HtmlExportTest, HostileNamesAreTextNotMarkup) {
  const std::string page = ListAsHtml(HostileList());
  // Pieces of the hostile names that could appear in the page only if they had been written
  // unescaped.
  for (const char* markup : {"<img", "=\"x\"", "'; --"}) {
    EXPECT_EQ(page.find(markup), std::string::npos) << markup;
  }
  EXPECT_EQ(Count(page, "<script"), 1u);  // the page's own
  EXPECT_EQ(Count(page, "<svg"), 1u);
  EXPECT_EQ(Count(page, "</svg>"), 1u);
  // The name is still there in full, as text in its cell, and not just removed.
  EXPECT_NE(page.find("<td>&lt;script&gt;alert(1)&lt;/script&gt;</td>"), std::string::npos);
  EXPECT_NE(page.find("<title>ＱＶ：ランキング：８／１６現在 &lt;&amp;&gt;</title>"),
            std::string::npos);
}

TEST(HtmlExportTest, ChromiumRendersEveryPilotInOrderAndOneBarEach) {
  TORVIK_SKIP_WITHOUT_CHROMIUM();
  const ::torvik::testing::TempDir dir;
  const ExportedList list = HostileList();
  dir.Write("list.html", ListAsHtml(list));
  const std::string dom = RenderedDom(dir.File("list.html"));
  ASSERT_FALSE(dom.empty());
  EXPECT_EQ(Count(dom, "<script"), 1u);
  EXPECT_EQ(dom.find("<img"), std::string::npos);
  const size_t body = dom.find("<tbody>");
  ASSERT_NE(body, std::string::npos);
  // Each search starts at the row found before, so a pilot out of the list's order is not found
  // and the test fails.
  size_t at = body;
  for (const ExportedPilot& p : list.pilots) {
    const std::string row = "<tr><td class=\"n\">" + std::to_string(p.rank) + "</td><td>" +
                            DomText(list.names[p.owner]) + "</td><td>" +
                            DomText(list.names[p.pilot]) + "</td>";
    const size_t found = dom.find(row, at);
    ASSERT_NE(found, std::string::npos) << row;
    at = found;
  }
  EXPECT_EQ(Count(dom, "<rect class=\"bar\""), 20u);
  // Each pilot has one row, and two more remain for the head of the table.
  EXPECT_EQ(Count(dom, "<tr>"), list.pilots.size() + 2);
}

}  // namespace
}  // namespace torvik
