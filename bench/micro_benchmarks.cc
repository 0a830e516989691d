// SPDX-License-Identifier: MIT
// Micro-benchmarks of the hot paths of an update run: reading log lines, recognising ranking rows,
// merging rows into a full table, the bounty formula, building and parsing rows, printing a row
// on the console, the sort, and the scan of one whole log. The console of the run drops its
// bytes, so what is measured is the tool's own work on the replaced entries' console rows, not a
// terminal's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "failure/failure.h"
#include "formula/bounty_formula.h"
#include "log_generator.h"
#include "logs/log_scan.h"
#include "ranking/merge.h"
#include "ranking/ordering.h"
#include "ranking/ranking_list.h"
#include "ranking/ranking_row.h"
#include "ranking/ranking_table.h"
#include "services/console.h"
#include "services/files.h"

namespace torvik::bench {
namespace {

namespace fs = std::filesystem;

class NullDevice : public ConsoleDevice {
 public:
  void Write(std::string_view) override {}
  std::string PollKey() override { return ""; }
};

// A few days of realistic logs in a temporary directory, removed at the end.
class SampleLogs {
 public:
  SampleLogs() : directory_(MakeDirectory()) {
    summary_ = WriteLogSet(directory_, {LogKind::kRealistic, 2 * 1024 * 1024, 1});
    for (const auto& entry : fs::directory_iterator(directory_)) {
      names_.push_back(entry.path().filename().string());
    }
    std::sort(names_.begin(), names_.end());
  }
  ~SampleLogs() {
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }

  // The directory with a trailing "/", as the log directory of a run.
  std::string directory() const { return directory_.string() + "/"; }
  const std::vector<std::string>& names() const { return names_; }
  std::string Path(const std::string& name) const { return (directory_ / name).string(); }

 private:
  static fs::path MakeDirectory() {
    std::random_device seed;
    for (int attempt = 0; attempt < 100; ++attempt) {
      const fs::path path =
          fs::temp_directory_path() / ("torvik-micro-" + std::to_string(seed()));
      if (fs::create_directory(path)) return path;
    }
    throw std::runtime_error("cannot create a temporary directory");
  }

  fs::path directory_;
  LogSetSummary summary_;
  std::vector<std::string> names_;
};

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  OpenInput(path, kLogChannel);
  while (!AtEnd(kLogChannel)) lines.emplace_back(ReadLine(kLogChannel));
  CloseFile(kLogChannel);
  return lines;
}

int64_t FileBytes(const std::string& path) { return static_cast<int64_t>(fs::file_size(path)); }

// 1023 pilots with distinct names, each as a 76-byte and a 79-byte row of the same record, and
// a newer record (same F, another G) in both layouts.
struct FullRoster {
  std::vector<std::string> rows76, rows79, newer76, newer79;

  FullRoster() {
    const auto pilots = KatakanaNames(RankingTable::kCapacity, 8, 11);
    const auto owners = KatakanaNames(150, 7, 12);
    for (int i = 0; i < RankingTable::kCapacity; ++i) {
      PilotState s{owners[i % owners.size()], pilots[i], "\x83\x5b\x81\x5b\x83\x7b",  // ゼーボ
                   10 + i % 80, 6 + i % 4, i % 10, i % 7 - 1, 2000 + 37 * i};
      rows76.push_back(FormatLogRow(s, RowWidth::k76, RankColumn(i + 1)));
      rows79.push_back(FormatLogRow(s, RowWidth::k79, RankColumn(i + 1)));
      ++s.G;
      newer76.push_back(FormatLogRow(s, RowWidth::k76, RankColumn(i + 1)));
      newer79.push_back(FormatLogRow(s, RowWidth::k79, RankColumn(i + 1)));
    }
  }

  RankingTable Table() const {
    RankingTable table;
    for (const auto& row : rows76) table.Append(ParseRankingRow(row, RowLayout::k76, false), "");
    return table;
  }
};

const FullRoster& Roster() {
  static const FullRoster roster;
  return roster;
}

void BM_ReadLine(benchmark::State& state, const SampleLogs* logs) {
  const std::string path = logs->Path(logs->names().front());
  int64_t lines = 0;
  for (auto _ : state) {
    OpenInput(path, kLogChannel);
    while (!AtEnd(kLogChannel)) {
      benchmark::DoNotOptimize(ReadLine(kLogChannel));
      ++lines;
    }
    CloseFile(kLogChannel);
  }
  state.SetBytesProcessed(state.iterations() * FileBytes(path));
  state.SetItemsProcessed(lines);
}

void BM_ClassifyRankingRow(benchmark::State& state, std::vector<std::string> lines) {
  for (auto _ : state) {
    for (const auto& line : lines) benchmark::DoNotOptimize(ClassifyRankingRow(line));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}

// The lines of one kind from the sample: every line of the log, or only those of one kind.
void RegisterClassifyBenchmarks(const SampleLogs& logs) {
  const std::vector<std::string> all = ReadLines(logs.Path(logs.names().front()));
  auto first_of = [&](auto is_kind) {
    const auto it = std::find_if(all.begin(), all.end(), is_kind);
    return it == all.end() ? std::vector<std::string>{} : std::vector<std::string>{*it};
  };
  const struct {
    const char* name;
    std::vector<std::string> lines;
  } cases[] = {
      {"mixed_log", all},
      {"narration", first_of([](const std::string& l) { return !l.empty() && l[0] != '|' &&
                                                               l[0] != '+'; })},
      {"separator", first_of([](const std::string& l) { return !l.empty() && l[0] == '+'; })},
      {"header", first_of([](const std::string& l) {
         return !l.empty() && l[0] == '|' && ClassifyRankingRow(l) == RowLayout::kNone;
       })},
      {"row76", first_of([](const std::string& l) {
         return ClassifyRankingRow(l) == RowLayout::k76;
       })},
      {"row79", first_of([](const std::string& l) {
         return ClassifyRankingRow(l) == RowLayout::k79;
       })},
  };
  for (const auto& c : cases) {
    if (c.lines.empty()) continue;
    benchmark::RegisterBenchmark((std::string("BM_ClassifyRankingRow/") + c.name).c_str(),
                                 BM_ClassifyRankingRow, c.lines);
  }
}

// Rows of pilots already in a full table: `newer` alternates each pilot's record between two
// G values, so every row replaces its entry; otherwise every row repeats its entry.
void BM_MergeLogRow(benchmark::State& state, RowLayout layout, bool newer) {
  const FullRoster& roster = Roster();
  const auto& same = layout == RowLayout::k76 ? roster.rows76 : roster.rows79;
  const auto& changed = layout == RowLayout::k76 ? roster.newer76 : roster.newer79;
  RankingTable table = roster.Table();
  const std::size_t n = same.size();
  std::size_t i = 0;
  for (auto _ : state) {
    const bool odd_pass = (i / n) % 2 == 1;
    MergeLogRow(table, newer && !odd_pass ? changed[i % n] : same[i % n], layout);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ParseRankingRow(benchmark::State& state, RowLayout layout) {
  const auto& rows = layout == RowLayout::k76 ? Roster().rows76 : Roster().rows79;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseRankingRow(rows[i++ % rows.size()], layout, false));
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_EvaluateBounty(benchmark::State& state) {
  const RankingTable table = Roster().Table();
  std::size_t i = 0;
  for (auto _ : state) {
    const PilotRecord& r = table.Entry(static_cast<int>(i++ % table.Count()) + 1);
    benchmark::DoNotOptimize(EvaluateBounty(r.G, r.F, r.W, r.D, r.a, r.d, r.e));
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_FormatRankingRow(benchmark::State& state) {
  const RankingTable table = Roster().Table();
  std::size_t i = 0;
  for (auto _ : state) {
    const PilotRecord& record = table.Entry(static_cast<int>(i++ % table.Count()) + 1);
    benchmark::DoNotOptimize(FormatRankingRow(record));
  }
  state.SetItemsProcessed(state.iterations());
}

// A replaced entry's console row: 76 bytes and a line end, through the console of the run.
void BM_PrintText(benchmark::State& state) {
  const std::string& row = Roster().rows76.front();
  for (auto _ : state) PrintText(row, kLineEnd);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(row.size()));
}

// The sort of a full table in a shuffled order, once per update run.
void BM_SortRankingTable(benchmark::State& state) {
  const FullRoster& roster = Roster();
  std::vector<std::string> rows = roster.rows76;
  std::shuffle(rows.begin(), rows.end(), std::mt19937(5));
  RankingTable shuffled;
  for (const auto& row : rows) shuffled.Append(ParseRankingRow(row, RowLayout::k76, false), "");
  for (auto _ : state) {
    state.PauseTiming();
    RankingTable table = shuffled;
    state.ResumeTiming();
    SortRankingTable(table);
  }
  state.SetItemsProcessed(state.iterations() * shuffled.Count());
}

// The scan of one day's log into the table of the days before it: progress line, classifying,
// merging (most rows repeat an entry, some replace one, a few are new).
void BM_ScanLogFiles(benchmark::State& state, const SampleLogs* logs) {
  std::vector<std::string> earlier = logs->names();
  const std::vector<std::string> last = {earlier.back()};
  earlier.pop_back();
  RankingTable before;
  ScanLogFiles(earlier, logs->directory(), before);
  for (auto _ : state) {
    state.PauseTiming();
    RankingTable table = before;
    state.ResumeTiming();
    ScanLogFiles(last, logs->directory(), table);
  }
  state.SetBytesProcessed(state.iterations() * FileBytes(logs->Path(last.front())));
}

}  // namespace
}  // namespace torvik::bench

int main(int argc, char** argv) {
  using namespace torvik;
  using namespace torvik::bench;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  StartConsole(ConsoleSettings{}, std::make_unique<NullDevice>());
  SetBountyFormula(kDefaultFormula);
  const SampleLogs logs;

  benchmark::RegisterBenchmark("BM_ReadLine", BM_ReadLine, &logs);
  RegisterClassifyBenchmarks(logs);
  const struct {
    const char* name;
    RowLayout layout;
    bool newer;
  } merges[] = {
      {"BM_MergeLogRow/76/ignored", RowLayout::k76, false},
      {"BM_MergeLogRow/79/ignored", RowLayout::k79, false},
      {"BM_MergeLogRow/76/replaced", RowLayout::k76, true},
      {"BM_MergeLogRow/79/replaced", RowLayout::k79, true},
  };
  for (const auto& m : merges) {
    benchmark::RegisterBenchmark(m.name, BM_MergeLogRow, m.layout, m.newer);
  }
  benchmark::RegisterBenchmark("BM_ParseRankingRow/76", BM_ParseRankingRow, RowLayout::k76);
  benchmark::RegisterBenchmark("BM_ParseRankingRow/79", BM_ParseRankingRow, RowLayout::k79);
  benchmark::RegisterBenchmark("BM_EvaluateBounty", BM_EvaluateBounty);
  benchmark::RegisterBenchmark("BM_FormatRankingRow", BM_FormatRankingRow);
  benchmark::RegisterBenchmark("BM_PrintText/row", BM_PrintText);
  benchmark::RegisterBenchmark("BM_SortRankingTable", BM_SortRankingTable);
  benchmark::RegisterBenchmark("BM_ScanLogFiles/one_day", BM_ScanLogFiles, &logs);

  try {
    benchmark::RunSpecifiedBenchmarks();
  } catch (const RunFailure& failure) {
    std::fprintf(stderr, "%s\n", FailureReportLine(failure).c_str());
    return 1;
  }
  benchmark::Shutdown();
  FinishConsole();
  return 0;
}
