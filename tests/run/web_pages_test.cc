// SPDX-License-Identifier: MIT
// The web pages of the export and of the history as the binary writes them for a season that
// starts mid-season, in headless Chromium: sorted by the page's address, laid out at every width
// from 320 to 1920 pixels with no label over another, no text under 12 pixels and no name broken,
// in the light and the dark scheme; screenshots of both widths and of the dark scheme in the
// tests' build folder (season-export*.png, season-history*.png) for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "export/headless_chromium.h"
#include "export/pdf_text.h"
#include "support/ranking_rows.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace torvik::testing {
namespace {

namespace fs = std::filesystem;

// Katakana in Shift-JIS, in the order of their codes, which is also the order Japanese text is
// sorted in: ア イ ウ エ オ カ キ ク ケ コ サ シ ス セ タ ナ ハ マ ラ リ ル レ ロ
const std::vector<std::string> kKana = {
    "\x83\x41", "\x83\x43", "\x83\x45", "\x83\x47", "\x83\x49", "\x83\x4a", "\x83\x4c", "\x83\x4e",
    "\x83\x50", "\x83\x52", "\x83\x54", "\x83\x56", "\x83\x58", "\x83\x5a", "\x83\x5e", "\x83\x69",
    "\x83\x6e", "\x83\x7d", "\x83\x89", "\x83\x8a", "\x83\x8b", "\x83\x8c", "\x83\x8d"};

struct SeasonPilot {
  std::string owner, pilot, knight;
  int F = 0, W = 0, D = 0, e = -1, G = 2000;
  int pace = 0;
};

// A season of 30 daily logs, 930801.LOG to 930830.LOG, of 14 pilots with names of up to eight
// full-width characters who win at their own pace, some of them seen first later on.
class WebSeason {
 public:
  WebSeason() {
    for (int n = 0; n < 14; ++n) {
      SeasonPilot p;
      p.owner = Name(3 + n % 3);
      p.pilot = Name(4 + n % 5);
      p.knight = Name(3 + n % 4);
      p.F = 10 + static_cast<int>(random_() % 10);
      p.W = p.F / 2;
      p.G = 20000 + static_cast<int>(random_() % 30000);
      p.pace = 2 + static_cast<int>(random_() % 6);
      pilots_.push_back(p);
    }
  }

  std::string Log(int day) {
    std::string log = "*** " + std::to_string(day) + " ***\r\n";
    for (std::size_t n = 0; n < pilots_.size(); ++n) {
      SeasonPilot& p = pilots_[n];
      if (day < static_cast<int>(n) - 8 || random_() % 3 == 0 || p.F >= 990) continue;
      ++p.F;
      if (static_cast<int>(random_() % 10) < p.pace) ++p.W;
      p.D = static_cast<int>(random_() % 10);
      p.e = random_() % 5 == 0 ? -1 : static_cast<int>(random_() % 40);
      p.G = std::min(99999, p.G + static_cast<int>(random_() % 900));
      log += Row76({.owner = p.owner,
                    .pilot = p.pilot,
                    .knight = p.knight,
                    .F = std::to_string(p.F),
                    .W = std::to_string(p.W),
                    .D = std::to_string(p.D),
                    .e = p.e < 0 ? "--" : std::to_string(p.e),
                    .G = std::to_string(p.G)}) +
             "\r\n";
    }
    return log;
  }

 private:
  std::string Name(int length) {
    std::string name;
    for (int i = 0; i < length; ++i) name += kKana[random_() % kKana.size()];
    return name;
  }

  std::mt19937 random_{19930801};
  std::vector<SeasonPilot> pilots_;
};

BinaryResult RunIn(const fs::path& dir, const std::vector<std::string>& arguments) {
  BinaryRun run;
  run.arguments = arguments;
  run.working_directory = dir.string();
  run.environment["LC_ALL"] = "C.UTF-8";
  return RunTorvikBinary(run);
}

// The season's logs in a folder, its first twelve days already merged into START.LST, and the
// export of that list and the history from it (the logs from its date on) as pages in a folder of
// the suite's own: ctest runs each test of the suite in a process of its own, all at once, so
// pages in a shared place would be rewritten while another test reads them.
class WebPagesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pages_ = new TempDir;
    TempDir dir;
    WebSeason season;
    for (int day = 1; day <= 30; ++day) {
      dir.Write("930" + std::string(day < 10 ? "80" : "8") + std::to_string(day) + ".LOG",
                season.Log(day));
      if (day == 12) ASSERT_EQ(RunIn(dir.path(), {"/A", "START.LST"}).exit_status, 0);
    }
    const BinaryResult page = RunIn(dir.path(), {"--export=html", "START.LST"});
    ASSERT_EQ(page.exit_status, 0) << page.standard_error;
    std::ofstream(ExportPage(), std::ios::binary) << page.standard_output;
    const BinaryResult csv = RunIn(dir.path(), {"--export=csv", "START.LST"});
    ASSERT_EQ(csv.exit_status, 0) << csv.standard_error;
    csv_ = new std::string(csv.standard_output);
    const BinaryResult history = RunIn(dir.path(), {"--history=html", "/A", "START.LST"});
    ASSERT_EQ(history.exit_status, 0) << history.standard_error;
    std::ofstream(HistoryPage(), std::ios::binary) << history.standard_output;
  }
  static void TearDownTestSuite() {
    delete csv_;
    delete pages_;
  }

  static fs::path ExportPage() { return pages_->File("season-export.html"); }
  static fs::path HistoryPage() { return pages_->File("season-history.html"); }

  static TempDir* pages_;
  static std::string* csv_;  // the export of START.LST as CSV
};

TempDir* WebPagesTest::pages_ = nullptr;
std::string* WebPagesTest::csv_ = nullptr;

// The CSV's rows, the byte order mark and the header left out, split at the commas (the names
// hold none).
std::vector<std::vector<std::string>> CsvRows(const std::string& csv) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    line.pop_back();  // CR
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
    if (line.back() == ',') fields.emplace_back();
    rows.push_back(fields);
  }
  return rows;
}

// The pilots' names (the third cell) of the table's rows, in the order the DOM holds them.
std::vector<std::string> TablePilots(const std::string& dom) {
  std::vector<std::string> pilots;
  const std::size_t body = dom.find("<tbody>");
  const std::size_t end = dom.find("</tbody>", body);
  for (std::size_t at = dom.find("<tr>", body); at < end; at = dom.find("<tr>", at + 1)) {
    std::size_t cell = at;
    for (int n = 0; n < 3; ++n) cell = dom.find("<td", cell + 1);
    const std::size_t start = dom.find('>', cell) + 1;
    pilots.push_back(dom.substr(start, dom.find("</td>", start) - start));
  }
  return pilots;
}

TEST_F(WebPagesTest, TheAddressSortsTheTableByAColumnOfTheCsv) {
  TORVIK_SKIP_WITHOUT_CHROMIUM();
  const std::vector<std::vector<std::string>> rows = CsvRows(*csv_);
  ASSERT_GT(rows.size(), 10u);
  struct SortCase {
    std::string fragment;
    std::size_t column;  // in the CSV
    bool numeric;
    bool descending;
  };
  for (const SortCase& c : std::vector<SortCase>{{"#sort=-bounty", 9, true, true},
                                                 {"#sort=W", 5, true, false},
                                                 {"#sort=-e", 7, true, true},
                                                 {"#sort=e", 7, true, false},
                                                 {"#sort=pilot", 2, false, false},
                                                 {"#sort=-rank", 0, true, true},
                                                 {"#sort=bogus", 0, true, false},
                                                 {"#sort=-x]\"", 0, true, false}}) {
    SCOPED_TRACE(c.fragment);
    std::vector<std::vector<std::string>> expected = rows;
    if (!c.fragment.starts_with("#sort=bogus") && !c.fragment.starts_with("#sort=-x")) {
      std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
        const std::string& x = a[c.column];
        const std::string& y = b[c.column];
        if (x.empty() || y.empty()) return !x.empty() && y.empty();  // "--" last either way
        if (!c.numeric) return x < y;  // katakana: the code order is the kana order
        return c.descending ? std::stoi(x) > std::stoi(y) : std::stoi(x) < std::stoi(y);
      });
    }
    std::vector<std::string> pilots;
    for (const auto& row : expected) pilots.push_back(row[2]);
    const std::string dom = RenderedDom(ExportPage(), c.fragment);
    EXPECT_EQ(TablePilots(dom), pilots);
  }
  // The history's standings sort the same way.
  const std::string dom = RenderedDom(HistoryPage(), "#sort=-G");
  std::vector<std::string> pilots = TablePilots(dom);
  ASSERT_GT(pilots.size(), 10u);
  std::vector<int> credits;
  for (std::size_t at = dom.find("<tbody>");
       (at = dom.find("<tr>", at + 1)) != std::string::npos;) {
    std::size_t cell = at;
    for (int n = 0; n < 9; ++n) cell = dom.find("<td", cell + 1);
    if (cell == std::string::npos) break;
    credits.push_back(std::stoi(dom.substr(dom.find('>', cell) + 1)));
  }
  EXPECT_TRUE(std::is_sorted(credits.rbegin(), credits.rend()))
      << ::testing::PrintToString(credits);
  EXPECT_NE(dom.find("aria-sort=\"descending\""), std::string::npos);
}

// 320 to 1920 pixels, and the two widths the screenshots take.
std::vector<int> EveryWidth() {
  std::vector<int> widths = {390, 1280};
  for (int width = 320; width <= 1920; width += 40) widths.push_back(width);
  return widths;
}

// In both schemes, with the contrast of every text, line and bar.
TEST_F(WebPagesTest, NoLabelOverAnotherNoTextUnderTwelvePixelsNoNameBrokenAtAnyWidth) {
  TORVIK_SKIP_WITHOUT_CHROMIUM();
  for (const fs::path& page : {ExportPage(), HistoryPage()}) {
    for (const bool dark : {false, true}) {
      SCOPED_TRACE(page.filename().string() + (dark ? " dark" : " light"));
      const std::vector<std::string> lines = LayoutCheck(page, EveryWidth(), dark);
      std::vector<std::string> faults;
      int frames = 0;
      for (const std::string& line : lines) {
        if (line.find(" labels, ") != std::string::npos) {
          ++frames;
          EXPECT_EQ(line.find(": 0 labels"), std::string::npos) << line;  // a chart was checked
          EXPECT_TRUE(line.ends_with(dark ? " dark" : " light")) << line;
        } else {
          faults.push_back(line);
        }
      }
      EXPECT_EQ(frames, static_cast<int>(EveryWidth().size()));
      EXPECT_EQ(faults, std::vector<std::string>{});
    }
  }
}

// Printed on A4 below blank space of several heights, so that a chart's block meets the end of a
// page: its heading and its lowest labels (the last log, or the last bar's name) are always on one
// page, the chart never cut from its heading and legend.
TEST_F(WebPagesTest, PrintedAChartStaysOnOnePageWithItsHeading) {
  TORVIK_SKIP_WITHOUT_CHROMIUM();
  TORVIK_SKIP_WITHOUT_PDFTOTEXT();
  struct PrintCase {
    fs::path page;
    std::string heading;
    std::string lowest;  // the chart's lowest text, the first time it follows the heading
  };
  const std::vector<PrintCase> cases = {
      {HistoryPage(), "賞金の推移 上位10名", "1993-08-30"},
      {HistoryPage(), "順位の推移 上位10名", "1993-08-30"},
      {ExportPage(), "賞金 上位14名", CsvRows(*csv_).back()[2]},
  };
  for (const PrintCase& c : cases) {
    std::ifstream in(c.page, std::ios::binary);
    const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (int space = 500; space <= 1000; space += 100) {
      SCOPED_TRACE(c.heading + " below " + std::to_string(space) + " px");
      const TempDir dir;
      std::string spaced = html;
      spaced.insert(spaced.find("<body>") + 6,
                    "<div style=\"height: " + std::to_string(space) + "px\"></div>");
      dir.Write("page.html", spaced);
      ASSERT_TRUE(RenderPdf(dir.File("page.html"), dir.File("page.pdf")));
      const std::string text = PdfText(dir.File("page.pdf"));
      const std::size_t heading = text.find(c.heading);
      ASSERT_NE(heading, std::string::npos) << text;
      const std::size_t lowest = text.find(c.lowest, heading);
      ASSERT_NE(lowest, std::string::npos) << text;
      EXPECT_EQ(text.find('\f', heading), text.find('\f', lowest)) << text;
    }
  }
}

TEST_F(WebPagesTest, ScreenshotsOfBothWidthsAndOfTheDarkScheme) {
  TORVIK_SKIP_WITHOUT_CHROMIUM();
  for (const fs::path& page : {ExportPage(), HistoryPage()}) {
    const std::string stem = page.stem().string();
    for (const auto& [suffix, width, height, dark] :
         std::vector<std::tuple<std::string, int, int, bool>>{{"", 1280, 900, false},
                                                              {"-phone", 390, 844, false},
                                                              {"-dark", 1280, 900, true},
                                                              {"-phone-dark", 390, 844, true}}) {
      const fs::path png = fs::absolute(stem + suffix + ".png");
      EXPECT_TRUE(RenderScreenshot(page, png, width, height, dark));
      std::cout << "screenshot: " << png.string() << "\n";
    }
  }
  // The whole pages, as doc/ shows them in the README.
  for (const auto& [page, name, width, height] :
       std::vector<std::tuple<fs::path, std::string, int, int>>{
           {HistoryPage(), "doc-history.png", 1280, 1420},
           {HistoryPage(), "doc-history-phone.png", 390, 1560},
           {ExportPage(), "doc-export.png", 1280, 960}}) {
    const fs::path png = fs::absolute(name);
    EXPECT_TRUE(RenderScreenshot(page, png, width, height));
    std::cout << "screenshot: " << png.string() << "\n";
  }
}

}  // namespace
}  // namespace torvik::testing
