// SPDX-License-Identifier: MIT
// The pilot history as CSV, JSON and a web page, on a small history made by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "export/history.h"
#include "export/history_csv.h"
#include "export/history_html.h"
#include "export/history_json.h"
#include "export/python3.h"
#include "ranking/ranking_table.h"
#include "support/temp_dir.h"

namespace torvik {
namespace {

// Builds one small pilot history by hand and compares what the CSV, JSON and web page writers make
// of it, mostly as exact text. Records go into a ranking table, each snapshot freezes the table
// under a log's label, and a writer then sends the history piece by piece to a sink that joins it
// into one string. Entries are numbered from 1 in the order they were appended, and replacing one
// keeps its number. Further tests cover an empty table, the limits on the page's charts, and
// Python reading the files back. Names are copied without a length check, so each must fit its
// field.
PilotRecord Record(const std::string& owner, const std::string& pilot, const std::string& knight,
                   int16_t F, int16_t e, int32_t G, int16_t bounty) {
  PilotRecord record;
  std::copy(owner.begin(), owner.end(), record.owner.begin());
  std::copy(pilot.begin(), pilot.end(), record.pilot.begin());
  std::copy(knight.begin(), knight.end(), record.knight.begin());
  record.F = F;
  // W and D are the same in every record, so each CSV row has 1,2 after F and the JSON points have
  // W 1 and D 2.
  record.W = 1;
  record.D = 2;
  record.e = e;
  record.G = G;
  record.bounty = bounty;
  return record;
}

// ゼボ (Shift-JIS) and the same in UTF-8.
const std::string kZeboSjis = "\x83\x5b\x83\x7b";
// The history is given the Shift-JIS bytes; all three writers are expected to put out these.
const std::string kZeboUtf8 = "\xE3\x82\xBC\xE3\x83\x9C";

// Three logs: ACE leads, BEE (owner with a comma) overtakes it, ACE dies; CAT (a formula-looking
// name, a Japanese knight) appears at the second log.
PilotHistory SmallHistory() {
  RankingTable table;
  // An e of -1 is no number in the output: the CSV leaves the field empty and the JSON writes
  // null.
  table.Append(Record("Keli", "ACE", "K1", 10, -1, 500, 100), "Test");
  table.Append(Record("a,b", "BEE", "K2", 5, 3, 200, 50), "Test");
  PilotHistory history;
  history.TakeSnapshot(table, "930815.LOG");
  // Entry 2 is BEE. Its bounty goes from 50 to 120 and passes ACE's 100, so the two swap ranks at
  // the second log.
  table.Replace(2, Record("a,b", "BEE", "K2", 6, 3, 300, 120));
  // The quote in the owner makes each format use its own escape: doubled in CSV, a backslash in
  // JSON, &quot; in the page.
  table.Append(Record("O\"q", "=CAT", kZeboSjis, 1, 0, 0, 10), "Test");
  history.TakeSnapshot(table, "930816.LOG");
  // The blank pilot is what makes the entry dead. Its bounty of 130 would be the highest, so an
  // empty rank shows that death decides and not the bounty.
  PilotRecord dead = Record("Keli", "", "K1", 11, -5, 600, 130);
  table.Replace(1, dead);
  history.TakeSnapshot(table, "LATE.LOG");
  return history;
}

std::string Collected(void (*write)(const PilotHistory&, const TextSink&),
                      const PilotHistory& history) {
  // The writer may call the sink any number of times; the pieces are joined in the order they
  // come.
  std::string text;
  write(history, [&text](std::string_view piece) { text += piece; });
  return text;
}

TEST(HistoryFormatsTest, CsvHasALinePerLogAndEntryInRankOrder) {
  PilotHistory history = SmallHistory();
  // The text opens with the UTF-8 byte order mark and its lines end in CR LF. The dead ACE comes
  // last in its log with an empty rank, still under the name it had before its record went blank.
  // A name starting with = gets an apostrophe in front.
  EXPECT_EQ(Collected(&WriteHistoryCsv, history),
            "\xEF\xBB\xBFlog,rank,owner,pilot,knight,F,W,D,e,G,bounty\r\n"
            "930815.LOG,1,Keli,ACE,K1,10,1,2,,500,100\r\n"
            "930815.LOG,2,\"a,b\",BEE,K2,5,1,2,3,200,50\r\n"
            "930816.LOG,1,\"a,b\",BEE,K2,6,1,2,3,300,120\r\n"
            "930816.LOG,2,Keli,ACE,K1,10,1,2,,500,100\r\n"
            "930816.LOG,3,\"O\"\"q\",'=CAT," +
                kZeboUtf8 +
                ",1,1,2,0,0,10\r\n"
                "LATE.LOG,1,\"a,b\",BEE,K2,6,1,2,3,300,120\r\n"
                "LATE.LOG,2,\"O\"\"q\",'=CAT," +
                kZeboUtf8 +
                ",1,1,2,0,0,10\r\n"
                "LATE.LOG,,Keli,ACE,K1,11,1,2,,600,130\r\n");
}

TEST(HistoryFormatsTest, JsonHasTheLogsAndEachPilotsSeriesFromItsFirstLog) {
  PilotHistory history = SmallHistory();
  // Pilots come in the order of the last log: BEE, CAT, then the dead ACE with a null rank. CAT's
  // series starts at 930816.LOG, since it has no point before that. Unlike in the CSV, =CAT stays
  // as it is.
  EXPECT_EQ(
      Collected(&WriteHistoryJson, history),
      "{\n"
      "  \"logs\": [\"930815.LOG\", \"930816.LOG\", \"LATE.LOG\"],\n"
      "  \"pilots\": [\n"
      "    {\"entry\": 2, \"owner\": \"a,b\", \"pilot\": \"BEE\", \"knight\": \"K2\",\n"
      "     \"series\": [\n"
      "      {\"log\": \"930815.LOG\", \"rank\": 2, \"bounty\": 50, \"F\": 5, \"W\": 1, "
      "\"D\": 2, \"e\": 3, \"G\": 200},\n"
      "      {\"log\": \"930816.LOG\", \"rank\": 1, \"bounty\": 120, \"F\": 6, \"W\": 1, "
      "\"D\": 2, \"e\": 3, \"G\": 300},\n"
      "      {\"log\": \"LATE.LOG\", \"rank\": 1, \"bounty\": 120, \"F\": 6, \"W\": 1, "
      "\"D\": 2, \"e\": 3, \"G\": 300}]},\n"
      "    {\"entry\": 3, \"owner\": \"O\\\"q\", \"pilot\": \"=CAT\", \"knight\": \"" +
          kZeboUtf8 +
          "\",\n"
          "     \"series\": [\n"
          "      {\"log\": \"930816.LOG\", \"rank\": 3, \"bounty\": 10, \"F\": 1, \"W\": 1, "
          "\"D\": 2, \"e\": 0, \"G\": 0},\n"
          "      {\"log\": \"LATE.LOG\", \"rank\": 2, \"bounty\": 10, \"F\": 1, \"W\": 1, "
          "\"D\": 2, \"e\": 0, \"G\": 0}]},\n"
          "    {\"entry\": 1, \"owner\": \"Keli\", \"pilot\": \"ACE\", \"knight\": \"K1\",\n"
          "     \"series\": [\n"
          "      {\"log\": \"930815.LOG\", \"rank\": 1, \"bounty\": 100, \"F\": 10, \"W\": 1, "
          "\"D\": 2, \"e\": null, \"G\": 500},\n"
          "      {\"log\": \"930816.LOG\", \"rank\": 2, \"bounty\": 100, \"F\": 10, \"W\": 1, "
          "\"D\": 2, \"e\": null, \"G\": 500},\n"
          "      {\"log\": \"LATE.LOG\", \"rank\": null, \"bounty\": 130, \"F\": 11, \"W\": 1, "
          "\"D\": 2, \"e\": null, \"G\": 600}]}\n"
          "  ]\n"
          "}\n");
}

TEST(HistoryFormatsTest, EmptyHistoriesGiveWholeDocuments) {
  RankingTable table;
  PilotHistory history;
  // The snapshot of an empty table still counts as a log: the JSON lists its label, while the CSV,
  // which has a line per entry, is left with its head alone.
  history.TakeSnapshot(table, "930815.LOG");
  EXPECT_EQ(Collected(&WriteHistoryCsv, history),
            "\xEF\xBB\xBFlog,rank,owner,pilot,knight,F,W,D,e,G,bounty\r\n");
  EXPECT_EQ(Collected(&WriteHistoryJson, history),
            "{\n  \"logs\": [\"930815.LOG\"],\n  \"pilots\": []\n}\n");
  const std::string page = Collected(&WriteHistoryHtml, history);
  EXPECT_NE(page.find("<tbody>\n</tbody>"), std::string::npos);
  EXPECT_EQ(page.find("<svg"), std::string::npos);
  // The closing tag and its newline are 8 characters, so this checks that nothing follows them.
  EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  // The search goes on one character after each hit, so overlapping hits count too: "aa" is found
  // twice in "aaa".
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(HistoryFormatsTest, PageShowsTheLivingStandingsAndAChartLinePerPilot) {
  PilotHistory history = SmallHistory();
  const std::string page = Collected(&WriteHistoryHtml, history);
  EXPECT_EQ(Count(page, "<script"), 1u);  // the page's own, which sorts the table
  EXPECT_EQ(Count(page, "<svg class=\"chart\""), 2u);
  // The class is left open in the search text, so lines with further classes after it are counted
  // as well.
  EXPECT_EQ(Count(page, "<polyline class=\"line"), 4u);  // the two living, in both charts
  // A point per log and line, titled with the pilot, the log, the bounty and the rank.
  EXPECT_EQ(Count(page, "<circle class=\"point"), 10u);  // BEE three, CAT two, in each chart
  EXPECT_EQ(Count(page, "<title>BEE 930815.LOG 賞金 50 2位</title>"), 2u);
  EXPECT_EQ(Count(page, "<title>=CAT LATE.LOG 賞金 10 2位</title>"), 2u);
  EXPECT_EQ(Count(page, "<tr><td"), 2u);                   // the dead are not in the table
  EXPECT_NE(page.find("O&quot;q"), std::string::npos);
  // With the closing tag right after the name, this matches the title of the line and not those of
  // its points.
  EXPECT_NE(page.find("<title>=CAT</title>"), std::string::npos);
  EXPECT_NE(page.find(kZeboUtf8), std::string::npos);
  EXPECT_NE(page.find(">930815.LOG</text>"), std::string::npos);
  EXPECT_NE(page.find(">LATE.LOG</text>"), std::string::npos);
}

TEST(HistoryFormatsTest, PageChartsTheTenHighestOnly) {
  RankingTable table;
  for (int n = 0; n < 14; ++n) {
    // The bounty equals n, so P13 ranks first, P4 tenth and P3 eleventh, just outside the charts.
    table.Append(Record("O", "P" + std::to_string(n), "K", 1, 0, n, static_cast<int16_t>(n)),
                 "Test");
  }
  PilotHistory history;
  history.TakeSnapshot(table, "930815.LOG");
  history.TakeSnapshot(table, "930816.LOG");
  const std::string page = Collected(&WriteHistoryHtml, history);
  // Ten pilots with a line in each of the two charts.
  EXPECT_EQ(Count(page, "<polyline class=\"line"), 20u);
  EXPECT_NE(page.find("<title>P13</title>"), std::string::npos);
  EXPECT_NE(page.find("<title>P4</title>"), std::string::npos);
  EXPECT_EQ(page.find("<title>P3</title>"), std::string::npos);
  EXPECT_EQ(Count(page, "<text class=\"end\""), 10u);  // ranks 1 to 10: room for every name
}

// Ranks shown down to 30: the names at the lines' ends of ranks 1 to 10 have room on every
// other rank only.
TEST(HistoryFormatsTest, PageNamesTheLinesEndsWhereTheyLeaveRoom) {
  RankingTable table;
  for (int n = 0; n < 30; ++n) {
    // Bounties fall from 100 to 71, so after the first log P0 ranks first and P29 thirtieth.
    table.Append(Record("O", "P" + std::to_string(n), "K", 1, 0, n, static_cast<int16_t>(100 - n)),
                 "Test");
  }
  PilotHistory history;
  history.TakeSnapshot(table, "930815.LOG");
  for (int n = 20; n < 30; ++n) {
    // Pilot n is entry n + 1. The new bounties run from 980 for P20 down to 971 for P29, which
    // lifts these ten from ranks 21 to 30 up to ranks 1 to 10.
    table.Replace(n + 1, Record("O", "P" + std::to_string(n), "K", 2, 0, n,
                                static_cast<int16_t>(1000 - n)));
  }
  history.TakeSnapshot(table, "930816.LOG");
  const std::string page = Collected(&WriteHistoryHtml, history);
  // The names stand elsewhere in the page too, so the searches below start at the rank chart.
  const std::size_t rank_chart = page.find("id=\"rank-chart\"");
  ASSERT_NE(rank_chart, std::string::npos);
  EXPECT_EQ(Count(page, "<text class=\"end\""), 5u);
  // These hold ranks 1, 3, 5, 7 and 9. P21, at rank 2, is the first to go without a name.
  for (const char* shown : {">P20</text>", ">P22</text>", ">P24</text>", ">P26</text>",
                            ">P28</text>"}) {
    EXPECT_NE(page.find(shown, rank_chart), std::string::npos) << shown;
  }
  EXPECT_EQ(page.find(">P21</text>", rank_chart), std::string::npos);
}

// The JSON and the CSV read back by Python's own parsers: every value where it belongs.
TEST(HistoryFormatsTest, PythonsParsersReadTheJsonAndTheCsvBack) {
  TORVIK_SKIP_WITHOUT_PYTHON3();
  const PilotHistory history = SmallHistory();
  const ::torvik::testing::TempDir dir;
  // Both files need the same stem and folder: the script gets only the JSON's path and swaps the
  // last four letters for csv.
  dir.Write("history.json", Collected(&WriteHistoryJson, history));
  dir.Write("history.csv", Collected(&WriteHistoryCsv, history));
  // The utf-8-sig codec drops the byte order mark, without which the first head would not read as
  // plain log. The strict reader raises an error on malformed quoting, and that shows in the exit
  // status.
  dir.Write(
      "read.py",
      "import csv, json, sys\n"
      "h = json.load(open(sys.argv[1], encoding='utf-8'))\n"
      "for p in h['pilots']:\n"
      "    print(p['entry'], p['owner'], p['pilot'], p['knight'],\n"
      "          ' '.join('%s:%s:%s' % (s['log'], s['rank'], s['bounty']) for s in p['series']))\n"
      "with open(sys.argv[1][:-4] + 'csv', newline='', encoding='utf-8-sig') as f:\n"
      "    rows = list(csv.reader(f, strict=True))\n"
      "print(len(rows), rows[0][0], rows[5][2], rows[5][3], rows[-1][1] == '', rows[1][8] == '')\n");
  const auto result = ::torvik::testing::RunPython(dir.File("read.py"), dir.File("history.json"));
  ASSERT_EQ(result.exit_status, 0) << result.output;
  // Nine rows are the head and 2 + 3 + 3 entries. Row 5 is CAT at the second log, where the
  // doubled quote is single again and the apostrophe remains. The two True are the dead ACE's
  // empty rank and the empty e of the first row.
  EXPECT_EQ(result.output,
            "2 a,b BEE K2 930815.LOG:2:50 930816.LOG:1:120 LATE.LOG:1:120\n"
            "3 O\"q =CAT " +
                kZeboUtf8 +
                " 930816.LOG:3:10 LATE.LOG:2:10\n"
                "1 Keli ACE K1 930815.LOG:1:100 930816.LOG:2:100 LATE.LOG:None:130\n"
                "9 log O\"q '=CAT True True\n");
}

}  // namespace
}  // namespace torvik
