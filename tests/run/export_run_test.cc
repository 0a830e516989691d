// SPDX-License-Identifier: MIT
// torvik --export=FORMAT as a user runs it: standard output holds the export alone, standard error
// the one line of a stop, and no file is ever written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "export/headless_chromium.h"
#include "export/python3.h"
#include "support/ranking_rows.h"
#include "support/read_all.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace torvik::testing {
namespace {

using namespace std::chrono_literals;

// A list the export accepts holds this line twice between its date line and its rows:
// HostileListFile puts the head between the two, FullList sets them back to back. With only one of
// them the reader runs past the end of the file, which is the "one separator" case below.
const std::string kSeparator = kSeparatorLine + "\r\n";

// A list of pilots whose names are markup, quotes and separators, and one with a control byte;
// their G falls so that the bounties do.
std::string HostileListFile() {
  // The order and the number of these names are repeated in the tests that use the list: the
  // Python script expects 12 rows, and its printed line and the browser test's `pilots` give the
  // same sequence. A name added here must be added there too, in the form the export shows it.
  const std::vector<std::string> names = {
      "<script>", "\"", ",", "|", "&", "</td><td>", "a,\"b\"|c&", "\x83\x50\x83\x8a\x83\x42",
      "x\x1b[2Jy", "**b** `c`", "=1+2", "<!--",
  };
  // The literal is split before the F because a hex escape takes in every hex digit that follows
  // it, and F would be read as part of \x81. The title ends in a tag so that it, too, has to come
  // out as text.
  std::string list = "\x82p\x82u\x81" "F\x83\x89\x83\x93\x83L\x83\x93\x83O <b>\r\n\r\n"
                     "Ver.1993-08-16\r\n" + kSeparator + "|head|\r\n" + kSeparator;
  // G runs from 29000 down to 18000 for the twelfth name, so a pilot's rank is its place in
  // `names`.
  int g = 29000;
  for (const std::string& name : names) {
    // The same name fills all three name columns, so one row tries it as owner, pilot and knight.
    list += Row76({.owner = name, .pilot = name, .knight = name, .F = "10", .W = "5", .D = "2",
                   .e = "1", .G = std::to_string(g)}) +
            "\r\n";
    g -= 1000;
  }
  return list + kSeparator;
}

// A list of 1024 rows, one more than the table holds.
std::string FullList() {
  std::string list = "Ver.1993-08-16\r\n" + kSeparator + kSeparator;
  for (int k = 1; k <= 1024; ++k) {
    list += Row76({.owner = "A", .pilot = "P" + std::to_string(k), .knight = "K", .F = "1",
                   .W = "1", .D = "1", .e = "1", .G = "100"}) +
            "\r\n";
  }
  return list;
}

// Runs the binary inside `dir`, where it finds the list and KANKYOU.DTF by their plain names. The
// locale decides the encoding of the messages on standard error: Shift-JIS under "C", UTF-8 under
// "C.UTF-8".
BinaryResult Export(const TempDir& dir, std::vector<std::string> arguments,
                    const std::string& locale = "C") {
  BinaryRun run;
  run.arguments = std::move(arguments);
  run.working_directory = dir.path().string();
  run.environment["LC_ALL"] = locale;
  run.timeout = 60s;
  return RunTorvikBinary(run);
}

TEST(ExportRunTest, EachFormatGoesToStandardOutputAloneAndNoFileIsWritten) {
  struct FormatCase {
    std::string format;
    std::string begins;
  };
  // The expected beginnings carry the list's own date, 15 August, although a log of the 16th lies
  // beside it: the export shows the list as it stands and takes in no log.
  for (const FormatCase& c : std::vector<FormatCase>{
           {"csv", "\xEF\xBB\xBFrank,owner,pilot,knight,F,W,D,e,G,bounty,date,title\r\n1,ヴォルムント,ケリィ,"},
           {"json", "{\n  \"title\": \"ＱＶ：ランキング：８／１５現在\",\n  \"date\": \"1993-08-15\","},
           {"markdown", "## ＱＶ：ランキング：８／１５現在\n\n1993-08-15\n\n| 順 |"},
           {"html", "<!DOCTYPE html>\n<html lang=\"ja\">\n"}}) {
    // The same UTF-8 beginning is expected under both locales, so the export's encoding must not
    // follow LC_ALL.
    for (const char* locale : {"C", "C.UTF-8"}) {
      SCOPED_TRACE(c.format + " " + locale);
      TempDir dir;
      for (const char* name : {"TORVIK.LST", "KANKYOU.DTF", "930816.LOG"}) {
        dir.Write(name, Example(name));
      }
      const BinaryResult result = Export(dir, {"--export=" + c.format}, locale);
      EXPECT_EQ(result.exit_status, 0);
      EXPECT_EQ(result.standard_error, "");
      EXPECT_TRUE(result.standard_output.starts_with(c.begins)) << result.standard_output;
      EXPECT_EQ(result.standard_output.find('\x1b'), std::string::npos);  // no screen clearing
      EXPECT_EQ(result.standard_output.find("TORVIK.EXE"), std::string::npos);  // no banner
      EXPECT_EQ(dir.Read("TORVIK.LST"), Example("TORVIK.LST"));
      // The names are compared in sorted order, not in the order they were written above.
      EXPECT_EQ(dir.List(), (std::vector<std::string>{"930816.LOG", "KANKYOU.DTF", "TORVIK.LST"}));
    }
  }
}

// The times `part` stands in `text`.
int Count(const std::string& text, const std::string& part) {
  int count = 0;
  // The search goes on one byte after the last match, so overlapping matches count as well: "aa"
  // stands twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST(ExportRunTest, TopKeepsOnlyThePilotsRankedHighestInEveryRowAndChart) {
  TempDir dir;
  dir.Write("TORVIK.LST", Example("TORVIK.LST"));  // five pilots
  struct TopCase {
    std::vector<std::string> arguments;
    std::string counted;  // a part that stands once for each pilot shown
    int count;
  };
  // Each part has to occur exactly once per pilot. The CSV header has no date in it, so the date
  // between commas counts the rows alone. In Markdown the head line matches too, which makes 3 for
  // two pilots; the ruling line below the head must not begin with "| " or the count would be 4. A
  // top of 1000 on five pilots gives all five.
  const std::vector<TopCase> cases = {
      {{"--export=csv", "--top=2"}, ",1993-08-15,", 2},
      {{"--export=csv", "--top", "5"}, ",1993-08-15,", 5},
      {{"--export=csv", "--top=1000"}, ",1993-08-15,", 5},
      {{"--export=json", "--top=3"}, "{\"rank\": ", 3},
      {{"--export=markdown", "--top=2"}, "\n| ", 3},  // the head and two rows
      {{"--export=html", "--top=2"}, "<rect class=\"bar\"", 2},
      {{"--export=html", "--top=2"}, "<tr><td class=\"n\">", 2},
  };
  for (const TopCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const BinaryResult result = Export(dir, c.arguments);
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_EQ(Count(result.standard_output, c.counted), c.count) << result.standard_output;
  }
  // The counts alone would also pass with the wrong pilots kept; these lines check that rank 2 is
  // there and rank 3 is not.
  const BinaryResult two = Export(dir, {"--export=csv", "--top=2"});
  EXPECT_NE(two.standard_output.find("\r\n2,ベルンハルト,クラウス,"), std::string::npos);
  EXPECT_EQ(two.standard_output.find("\r\n3,"), std::string::npos);
}

TEST(ExportRunTest, ListIsNamedLikeTheUpdateRunsList) {
  TempDir dir;
  dir.Write("sub/rank.lst", Example("TORVIK.LST"));
  // Directory and file are written in lower case and asked for in upper case, so both parts of the
  // path have to be matched without regard to case. The row looked for is the fifth and last,
  // which shows that the list was read to its end.
  const BinaryResult result = Export(dir, {"--export=csv", "SUB/RANK.LST"});
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  EXPECT_TRUE(result.standard_output.find("\r\n5,ノルデン,ユリアン,シュトルム,3,1,0,0,1800,") !=
              std::string::npos)
      << result.standard_output;
}

TEST(ExportRunTest, ListThatCannotBeReadWholeStopsWithOneLineOnStandardError) {
  struct StopCase {
    std::string label;
    std::string list;  // "" for no file at all
    std::string standard_error;
  };
  const std::string example = Example("TORVIK.LST");
  // ランキング元データの異常です in Shift-JIS (the C locale).
  const std::string fault =
      "\x83\x89\x83\x93\x83L\x83\x93\x83O\x8C\xB3\x83" "f\x81[\x83^\x82\xCC\x88\xD9\x8F\xED\x82\xC5"
      "\x82\xB7";
  // The line number is that of the line being read when the run stopped, so a file that ends too
  // early gives one more than its lines: one line gives 2, three lines give 4. The last case has a
  // row of 1 + 75 + 1 = 77 bytes where a row has 76, and its message names neither file nor line.
  for (const StopCase& c : std::vector<StopCase>{
           {"missing", "", "torvik: TORVIK.LST: File not found\n"},
           {"no date line", "title\r\n", "torvik: TORVIK.LST: Input past end of file line 2\n"},
           {"one separator", "T\r\nVer.1993-08-16\r\n" + kSeparator,
            "torvik: TORVIK.LST: Input past end of file line 4\n"},
           {"table full", FullList(), "torvik: TORVIK.LST: Subscript out of range line 1027\n"},
           {"row of 77 bytes", "Ver.1993-08-16\r\n" + kSeparator + kSeparator + "|" +
                                   std::string(75, 'x') + "|\r\n",
            "torvik: " + fault + "\n"},
       }) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    // An empty string leaves the file out altogether. A file of no bytes is a different case,
    // which succeeds: see EmptyListGivesAnEmptyExport.
    if (!c.list.empty()) dir.Write("TORVIK.LST", c.list);
    const BinaryResult result = Export(dir, {"--export=json"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_output, "");
    EXPECT_EQ(result.standard_error, c.standard_error);
    if (!c.list.empty()) {
      EXPECT_EQ(dir.Read("TORVIK.LST"), c.list);
    }
  }
}

TEST(ExportRunTest, FormulaErrorStopsWithItsMessageOnStandardError) {
  TempDir dir;
  dir.Write("TORVIK.LST", Example("TORVIK.LST"));
  // The third line is the bounty formula. "G +" puts one value on the stack where the operator
  // needs two, so the run stops at the first bounty, before anything reaches standard output.
  dir.Write("KANKYOU.DTF", "\"Q\"\r\n1993,8,16\r\n\"G +\"\r\n");
  const BinaryResult result = Export(dir, {"--export=html"}, "C.UTF-8");
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.standard_output, "");
  EXPECT_EQ(result.standard_error, "torvik: エラー（賞金首計算式） スタックが空です\n");
}

TEST(ExportRunTest, StandardOutputThatFailsIsNotReportedAsSuccess) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  dir.Write("TORVIK.LST", Example("TORVIK.LST"));
  // The shell is needed to point standard output at /dev/full, where every write fails with
  // ENOSPC. Standard error goes to a file in the directory, to be read back below, and LC_ALL=C
  // fixes the wording of the system's message.
  const std::string command = "cd '" + dir.path().string() + "' && LC_ALL=C '" TORVIK_BINARY
                              "' --export=csv >/dev/full 2>stderr.txt";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(dir.Read("stderr.txt"), "torvik: standard output: No space left on device\n");
}

// An update run holding the lock of the list's directory: the export waits for it, saying so
// once, then reads the list the run left.
TEST(ExportRunTest, WaitsForAnUpdateRunOfTheList) {
  TempDir dir;
  dir.Write("TORVIK.LST", Example("TORVIK.LST"));
  // O_CLOEXEC keeps the descriptor out of the export started below. A flock lock lasts until the
  // last copy of its descriptor is closed, so an inherited copy would keep the lock alive after
  // close(held), and the export would wait for itself.
  const int held = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  std::future<BinaryResult> run =
      std::async(std::launch::async, [&] { return Export(dir, {"--export=csv"}); });
  // Here a timeout is the pass: the export is still running while the lock is held.
  EXPECT_EQ(run.wait_for(700ms), std::future_status::timeout) << "the export did not wait";
  close(held);
  const BinaryResult result = run.get();
  EXPECT_EQ(result.exit_status, 0);
  // The whole of standard error is compared, so a notice repeated during the wait would fail here.
  EXPECT_EQ(result.standard_error, "torvik: waiting for another run to finish with TORVIK.LST\n");
  EXPECT_TRUE(result.standard_output.starts_with("\xEF\xBB\xBFrank,owner,"))
      << result.standard_output;
}

TEST(ExportRunTest, EmptyListGivesAnEmptyExport) {
  TempDir dir;
  dir.Write("TORVIK.LST", "");
  const BinaryResult result = Export(dir, {"--export=csv"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.standard_output,
            "\xEF\xBB\xBFrank,owner,pilot,knight,F,W,D,e,G,bounty,date,title\r\n");
}

TEST(ExportRunTest, HostileNamesReadBackWholeThroughJsonAndCsvParsers) {
  TORVIK_SKIP_WITHOUT_PYTHON3();
  TempDir dir;
  dir.Write("TORVIK.LST", HostileListFile());
  for (const char* format : {"json", "csv"}) {
    const BinaryResult result = Export(dir, {std::string("--export=") + format});
    ASSERT_EQ(result.exit_status, 0) << result.standard_error;
    dir.Write(std::string("out.") + format, result.standard_output);
  }
  // The script reads the CSV as utf-8-sig because the byte order mark would otherwise become part
  // of the first column's name, and row['rank'] would not be found. A name beginning with =, +, -
  // or @ has an apostrophe before it in the CSV, where a spreadsheet could take it for a formula,
  // but not in the JSON: '=1+2 against =1+2.
  dir.Write("check.py",
            "import csv, json, sys\n"
            "d = sys.argv[1]\n"
            "data = json.load(open(d + '/out.json', encoding='utf-8'))\n"
            "rows = list(csv.DictReader(open(d + '/out.csv', newline='', encoding='utf-8-sig'),"
            " strict=True))\n"
            "assert len(rows) == len(data['pilots']) == 12, (len(rows), len(data['pilots']))\n"
            "for row, p in zip(rows, data['pilots']):\n"
            "    for k in ['owner', 'pilot', 'knight']:\n"
            "        shown = p[k] if p[k][:1] not in '=+-@' else \"'\" + p[k]\n"
            "        assert row[k] == shown, (row[k], p[k])\n"
            "    assert int(row['rank']) == p['rank'] and int(row['G']) == p['G']\n"
            "print(data['title'])\n"
            "print('|'.join(p['pilot'] for p in data['pilots']))\n");
  const auto result = RunPython(dir.File("check.py"), dir.path().string());
  ASSERT_EQ(result.exit_status, 0) << result.output;
  // The pilots are joined with "|", so the pilot named "|" shows as three bars in a row. The
  // escape byte of the ninth name comes out as "?".
  EXPECT_EQ(result.output,
            "ＱＶ：ランキング <b>\n"
            "<script>|\"|,|||&|</td><td>|a,\"b\"|c&|ケリィ|x?[2Jy|**b** `c`|=1+2|<!--\n");
}

// The names as the browser serialises the text of an element.
std::string DomText(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Only these three characters are escaped in text; a double quote stays as it is. Bytes of
    // UTF-8 names pass through one by one unchanged.
    out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
  }
  return out;
}

TEST(ExportRunTest, WebPageRendersInChromiumWithEveryPilotInOrderAndOneBarEach) {
  TORVIK_SKIP_WITHOUT_CHROMIUM();
  TempDir dir;
  dir.Write("TORVIK.LST", HostileListFile());
  const BinaryResult result = Export(dir, {"--export=html"}, "C.UTF-8");
  ASSERT_EQ(result.exit_status, 0) << result.standard_error;
  // Kept in the build directory for a person to look at.
  const std::filesystem::path page = std::filesystem::absolute("export-page.html");
  std::ofstream(page, std::ios::binary) << result.standard_output;

  const std::string dom = RenderedDom(page);
  ASSERT_FALSE(dom.empty());
  // The pilot called "<script>" would raise this count if its name reached the page as markup, and
  // the title's "<b>" would be found by the next check.
  EXPECT_EQ(Count(dom, "<script"), 1);  // the page's own
  EXPECT_EQ(dom.find("<b>"), std::string::npos);
  const std::vector<std::string> pilots = {
      "<script>", "\"", ",", "|", "&", "</td><td>", "a,\"b\"|c&", "ケリィ", "x?[2Jy",
      "**b** `c`", "=1+2", "<!--"};
  size_t at = dom.find("<tbody>");
  ASSERT_NE(at, std::string::npos) << dom;
  int rank = 1;
  for (const std::string& pilot : pilots) {
    // Rank, owner and pilot are matched as neighbouring cells; owner and pilot are the same name
    // in this list, hence the name twice.
    const std::string row = "<tr><td class=\"n\">" + std::to_string(rank++) + "</td><td>" +
                            DomText(pilot) + "</td><td>" + DomText(pilot) + "</td>";
    const size_t found = dom.find(row, at);
    ASSERT_NE(found, std::string::npos) << row << "\n" << dom;
    // Each search starts at the row found before, so a row that stands too early is not found and
    // the order is checked along with the content.
    at = found;
  }
  size_t bars = 0;
  for (size_t p = dom.find("<rect class=\"bar\""); p != std::string::npos;
       p = dom.find("<rect class=\"bar\"", p + 1)) {
    ++bars;
  }
  EXPECT_EQ(bars, pilots.size());
  const size_t chart = dom.find("<svg");
  // The search starts again at the chart, so that names in the text before it cannot stand in for
  // its labels. Without a chart `at` is npos, and the first label's search fails.
  at = chart;
  for (const std::string& pilot : pilots) {  // highest bounty first: the list's order here
    const size_t found = dom.find(">" + DomText(pilot) + "</text>", at);
    ASSERT_NE(found, std::string::npos) << pilot;
    at = found;
  }

  EXPECT_TRUE(RenderScreenshot(page, std::filesystem::absolute("export-page.png"), 900, 900));
  EXPECT_TRUE(
      RenderScreenshot(page, std::filesystem::absolute("export-page-phone.png"), 390, 900));
  EXPECT_TRUE(RenderPdf(page, std::filesystem::absolute("export-page.pdf")));
  std::ifstream pdf("export-page.pdf", std::ios::binary);
  // The buffer starts as zero bytes, so a missing or shorter file fails the comparison.
  std::string head(5, '\0');
  pdf.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");
}

}  // namespace
}  // namespace torvik::testing
