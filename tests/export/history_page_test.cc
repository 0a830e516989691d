// SPDX-License-Identifier: MIT
// The history's web page as headless Chromium renders it: the ten names in its text, one line per
// pilot in each chart, and a screenshot (history_page.png and history_page_phone.png in the
// tests' build folder) for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "export/headless_chromium.h"
#include "export/history.h"
#include "export/history_html.h"
#include "ranking/ranking_table.h"
#include "support/temp_dir.h"

namespace torvik {
namespace {

using ::torvik::testing::RenderedDom;
using ::torvik::testing::RenderScreenshot;

// Katakana syllables in Shift-JIS: ア イ ウ エ オ カ キ ク ケ コ サ シ ス セ タ ナ ハ マ ラ リ ル
// レ ロ
const std::vector<std::string> kSyllables = {
    "\x83\x41", "\x83\x43", "\x83\x45", "\x83\x47", "\x83\x49", "\x83\x4a", "\x83\x4c", "\x83\x4e",
    "\x83\x50", "\x83\x52", "\x83\x54", "\x83\x56", "\x83\x58", "\x83\x5a", "\x83\x5e", "\x83\x69",
    "\x83\x6e", "\x83\x7d", "\x83\x89", "\x83\x8a", "\x83\x8b", "\x83\x8c", "\x83\x8d"};

std::string Name(std::mt19937& random) {
  std::string name;
  for (int n = 0; n < 4; ++n) name += kSyllables[random() % kSyllables.size()];
  return name;
}

// A season of 40 logs and 16 pilots who climb at their own pace, two of them arriving late and
// one dying, so that the lines cross.
PilotHistory Season() {
  std::mt19937 random(1993);
  RankingTable table;
  std::vector<int> pace;
  auto add = [&](int n) {
    PilotRecord record;
    const std::string owner =
        "\x83\x49\x81\x5b\x83\x69\x81\x5b" + std::to_string(n % 5);  // オーナー
    const std::string pilot = Name(random);
    std::copy(owner.begin(), owner.end(), record.owner.begin());
    std::copy(pilot.begin(), pilot.end(), record.pilot.begin());
    const std::string knight = Name(random).substr(0, 6);
    std::copy(knight.begin(), knight.end(), record.knight.begin());
    record.bounty = static_cast<int16_t>(random() % 300);
    record.G = static_cast<int32_t>(random() % 5000);
    table.Append(record, "Test");
    pace.push_back(static_cast<int>(random() % 60) + 5);
  };
  for (int n = 0; n < 14; ++n) add(n);
  PilotHistory history;
  for (int log = 1; log <= 40; ++log) {
    if (log == 12 || log == 25) add(static_cast<int>(table.Count()));
    for (int k = 1; k <= table.Count(); ++k) {
      PilotRecord record = table.Entry(k);
      if (IsDeadEntry(record) || random() % 3 == 0) continue;
      record.F = static_cast<int16_t>(record.F + 1);
      record.W = static_cast<int16_t>(record.W + static_cast<int>(random() % 2));
      record.e = static_cast<int16_t>(random() % 4 == 0 ? -1 : random() % 20);
      record.bounty =
          static_cast<int16_t>(record.bounty + static_cast<int>(random() % 100) *
                                                   pace[static_cast<std::size_t>(k - 1)] / 40);
      record.G += static_cast<int32_t>(random() % 1000);
      if (log == 30 && k == 3) record.pilot.fill(' ');
      table.Replace(k, record);
    }
    char label[16];
    std::snprintf(label, sizeof label, "1993-%02d-%02d", 8 + log / 31, 1 + log % 31);
    history.TakeSnapshot(table, label);
  }
  return history;
}

std::string PageOf(const PilotHistory& history) {
  std::string page;
  WriteHistoryHtml(history, [&page](std::string_view piece) { page += piece; });
  return page;
}

std::size_t Count(const std::string& text, const std::string& part, std::size_t from = 0,
                  std::size_t to = std::string::npos) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part, from); at != std::string::npos && at < to;
       at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

TEST(HistoryPageTest, ChromiumShowsTheTenNamesAndOneLinePerPilotInEachChart) {
  TORVIK_SKIP_WITHOUT_CHROMIUM();
  const PilotHistory history = Season();
  const ::torvik::testing::TempDir dir;
  dir.Write("history.html", PageOf(history));
  const std::string dom = RenderedDom(dir.File("history.html"));
  ASSERT_FALSE(dom.empty());
  EXPECT_EQ(Count(dom, "<script"), 1u);  // the page's own

  // The ten ranked highest after the last log, each named in the legends and the charts.
  const int last = history.LogCount();
  std::vector<std::string> ten;
  for (int k : history.StandingOrder(last)) {
    if (ten.size() < 10 && history.Point(last, k).rank > 0) {
      ten.push_back(history.Names()[history.Point(last, k).pilot]);
    }
  }
  ASSERT_EQ(ten.size(), 10u);
  for (const std::string& name : ten) {
    EXPECT_GE(Count(dom, name), 5u) << name;  // two legends, two line titles, the table
    EXPECT_EQ(Count(dom, "<title>" + name + "</title>"), 2u) << name;
    // Each of its points in both charts, from the log it appears at on.
    EXPECT_GE(Count(dom, "<title>" + name + " 1993-"), 2u) << name;
  }
  const std::size_t first = dom.find("<svg class=\"chart\"");
  const std::size_t second = dom.find("<svg class=\"chart\"", first + 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(Count(dom, "<svg class=\"chart\""), 2u);
  EXPECT_EQ(Count(dom, "<polyline class=\"line", first, second), 10u);
  EXPECT_EQ(Count(dom, "<polyline class=\"line", second), 10u);
  EXPECT_EQ(Count(dom, "<circle class=\"point", first, second),
            Count(dom, "<circle class=\"point", second));
  EXPECT_GE(Count(dom, "<circle class=\"point", first, second), 10u * 28);  // two arrived late
  EXPECT_NE(dom.find(">1993-08-02</text>"), std::string::npos);
  EXPECT_NE(dom.find(">1993-09-10</text>"), std::string::npos);

  const std::filesystem::path wide = std::filesystem::absolute("history_page.png");
  const std::filesystem::path phone = std::filesystem::absolute("history_page_phone.png");
  ASSERT_TRUE(RenderScreenshot(dir.File("history.html"), wide, 900, 1350));
  ASSERT_TRUE(RenderScreenshot(dir.File("history.html"), phone, 390, 1200));
  std::cout << "screenshots: " << wide.string() << " " << phone.string() << "\n";
}

}  // namespace
}  // namespace torvik
