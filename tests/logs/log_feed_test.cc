// The log feed: the lines of the logs, read ahead on a thread or when asked, as reading the logs
// line by line gives them, failures included, and a feed that can be ended at any time.
#include "logs/log_feed.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "formula/bounty_formula.h"
#include "ranking/ranking_list.h"
#include "ranking/ranking_row.h"
#include "services/disk.h"
#include "support/faulty_disk.h"
#include "failure/failure.h"
#include "services/files.h"
#include "support/captured_console.h"
#include "support/files_testing.h"
#include "support/ranking_rows.h"
#include "support/temp_dir.h"

namespace torvik {
namespace {

using testing::CapturedConsole;
using testing::DiskCall;
using testing::FaultyDisk;
using testing::kDead;
using testing::kFullAtoH;
using testing::kFullAtoI;
using testing::kFullPilot;
using testing::Row76;
using testing::Row79;
using testing::ScopedDisk;
using testing::TempDir;

constexpr int32_t kBytesPerKB = 1024;

std::string FailureLine(const RunFailure& failure) {
  return "failure " + std::to_string(failure.number()) + " " + failure.operation() + " " +
         failure.file();
}

std::string FailureLine(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const RunFailure& run_failure) {
    return FailureLine(run_failure);
  } catch (...) {
    return "failure of another kind";
  }
}

// What reading the logs gives, one item per log opened, line and failure: "open <length>",
// "<KB position> -" for a line that is no ranking row, "<KB position> <row>" for a row, "end" at
// the end of each log, "failure ..." where reading stopped.
using Items = std::vector<std::string>;

// The logs read line by line with the file services, as the scan read them before the feed.
Items ReadDirectly(const std::vector<std::string>& paths) {
  Items items;
  std::string spare;
  try {
    for (const std::string& path : paths) {
      OpenInput(path, kLogChannel);
      items.push_back("open " + std::to_string(FileLength(kLogChannel)));
      while (!AtEnd(kLogChannel)) {
        const std::string line(ReadLineView(kLogChannel, spare));
        const int32_t position = ReadPosition(kLogChannel) / kBytesPerKB;
        const bool row = ClassifyRankingRow(line) != RowLayout::kNone;
        items.push_back(std::to_string(position) + (row ? " " + line : " -"));
      }
      CloseFile(kLogChannel);
      items.push_back("end");
    }
  } catch (const RunFailure& failure) {
    items.push_back(FailureLine(failure));
  }
  CloseAll();
  return items;
}

// A row as the feed made it ready: its bytes and keys always; with the thread, its record unless
// it does not parse (or is left to the merge as a likely repeat).
void CheckPreparedRow(const PreparedLogRow& prepared, bool threaded, int& parsed) {
  const std::string row(prepared.row());
  ASSERT_EQ(prepared.layout, ClassifyRankingRow(row));
  EXPECT_EQ(prepared.dead, row.substr(1, 2) == kDead);
  if (!prepared.parsed) return;
  EXPECT_TRUE(threaded) << "parsed without the thread: " << row;
  ++parsed;
  CapturedConsole console;
  PilotRecord record;
  try {
    record = ParseRankingRow(row, prepared.layout, prepared.dead);
  } catch (...) {
    ADD_FAILURE() << "made ready, yet the row fails or stops: " << row;
    return;
  }
  EXPECT_EQ(prepared.formula, BountyFormulaGeneration());
  EXPECT_TRUE(prepared.record == record) << testing::Describe(prepared.record) << "\n"
                                         << testing::Describe(record);
}

struct Fed {
  Items items;
  int parsed = 0;  // rows that came parsed
};

// How a feed is read: without the thread, or sent to the background before the first log or
// once the first log has been read.
enum class FeedMode { kInline, kThreadFromStart, kThreadAfterFirstLog };

const char* NameOf(FeedMode mode) {
  switch (mode) {
    case FeedMode::kInline: return "without the thread";
    case FeedMode::kThreadFromStart: return "on the thread from the start";
    default: return "on the thread after the first log";
  }
}

// The items of every batch of the feed, with the runs of lines expanded, taken as the scan takes
// them: batch after batch, each released once read, until a failure or the last log's end. By
// default the thread parses every row it can, however far ahead of the reading it is.
Fed ReadFeed(const std::vector<std::string>& paths, FeedMode mode,
             uint64_t batches_ahead_to_parse = 0) {
  Fed fed;
  {
    LogFeed feed(paths, mode != FeedMode::kInline, batches_ahead_to_parse);
    if (mode == FeedMode::kThreadFromStart) feed.GoToBackground();
    bool reading = false;  // a log is open
    for (std::size_t log = 0; log < paths.size();) {
      const bool threaded = mode == FeedMode::kThreadFromStart ||
                            (mode == FeedMode::kThreadAfterFirstLog && log > 0);
      const FeedBatch& batch = feed.Next();
      EXPECT_EQ(batch.opens, !reading) << "log " << log;
      if (batch.opens) {
        if (!batch.opened) {
          EXPECT_TRUE(batch.failure);
          EXPECT_EQ(batch.event_count, 0u);
          fed.items.push_back(FailureLine(batch.failure));
          break;
        }
        fed.items.push_back("open " + std::to_string(batch.length));
        reading = true;
      }
      std::size_t rows = 0;
      for (std::size_t j = 0; j < batch.event_count; ++j) {
        const FeedEvent& event = batch.events[j];
        if (event.row < 0) {
          EXPECT_GE(event.lines, 1);
          for (int32_t line = 0; line < event.lines; ++line) {
            fed.items.push_back(std::to_string(event.position) + " -");
          }
          continue;
        }
        EXPECT_EQ(event.lines, 1);
        EXPECT_EQ(static_cast<std::size_t>(event.row), rows++) << "rows come in order";
        const PreparedLogRow& prepared = batch.rows[static_cast<std::size_t>(event.row)];
        CheckPreparedRow(prepared, threaded, fed.parsed);
        fed.items.push_back(std::to_string(event.position) + " " + std::string(prepared.row()));
      }
      EXPECT_EQ(rows, batch.row_count);
      if (batch.failure) {
        EXPECT_TRUE(batch.end);
        fed.items.push_back(FailureLine(batch.failure));
        break;
      }
      const bool end = batch.end;
      feed.Release();
      if (end) {
        fed.items.push_back("end");
        reading = false;
        ++log;
        // After the last log too, where it has nothing left to read.
        if (mode == FeedMode::kThreadAfterFirstLog && log == 1) feed.GoToBackground();
      }
    }
  }
  CloseAll();
  return fed;
}

// Every way of reading the feed gives what reading the logs directly gives, which is returned.
Items ExpectFeedsReadAsDirectly(const std::vector<std::string>& paths,
                                const std::function<void()>& prepare_disk = {}) {
  if (prepare_disk) prepare_disk();
  const Items direct = ReadDirectly(paths);
  for (const FeedMode mode :
       {FeedMode::kInline, FeedMode::kThreadFromStart, FeedMode::kThreadAfterFirstLog}) {
    SCOPED_TRACE(NameOf(mode));
    if (prepare_disk) prepare_disk();
    const Fed fed = ReadFeed(paths, mode);
    EXPECT_EQ(fed.items.size(), direct.size());
    for (std::size_t i = 0; i < direct.size() && i < fed.items.size(); ++i) {
      if (fed.items[i] != direct[i]) {
        ADD_FAILURE() << "item " << i << ": " << fed.items[i] << "\nread directly: " << direct[i];
        break;
      }
    }
  }
  return direct;
}

// Rows of both layouts, live and dead, with names of every kind, and now and then one that
// fails under a formula that divides by F.
std::string MixedRow(int i) {
  const std::string n = std::to_string(i % 97);
  switch (i % 5) {
    case 0:
      return Row76({.owner = "OWN" + n, .pilot = "P" + n, .knight = "K",
                    .F = std::to_string(i % 13), .W = "3", .D = "2",
                    .G = std::to_string(i * 7 % 99999)});
    case 1:
      return Row79({.owner = "OWN" + n, .pilot = kFullAtoI, .knight = kFullPilot, .F = "4",
                    .W = "1", .D = "B", .G = std::to_string(i)});
    case 2:
      return Row76({.rank = kDead, .owner = "OWN" + n, .pilot = "P" + n, .F = "0", .G = "5"});
    case 3:
      return Row76({.owner = "OWN" + n, .pilot = "", .F = "x", .W = "-", .e = "7", .G = "1 2"});
    default:
      return Row79({.rank = kDead, .owner = kFullAtoH, .pilot = "P" + n, .F = "1", .G = "99999"});
  }
}

// Narration, rows and the list's header and separator, CR LF lines.
std::string MixedLog(int lines) {
  std::string log;
  for (int i = 0; i < lines; ++i) {
    switch (i % 7) {
      case 0: log += testing::kListHeaderLine; break;
      case 1: log += "narration " + std::to_string(i); break;
      case 2: log += std::string(kListSeparator); break;
      case 3: break;  // an empty line
      default: log += MixedRow(i); break;
    }
    log += "\r\n";
  }
  return log;
}

class LogFeedTest : public ::testing::Test {
 protected:
  LogFeedTest() { SetBountyFormula(kDefaultFormula); }
  ~LogFeedTest() override { CloseAll(); }

  std::string Log(const std::string& name, const std::string& bytes) {
    dir_.Write(name, bytes);
    return dir_.File(name);
  }

  TempDir dir_;
};

struct FileCase {
  const char* name;
  std::string bytes;
};

TEST_F(LogFeedTest, GivesTheLinesOfEveryKindOfLogAsReadingThemDoes) {
  const std::string row = Row76({.owner = "O", .pilot = "ROW", .F = "3"});
  const std::string wide = Row79({.owner = "O", .pilot = "WIDE", .F = "3"});
  // The reader's block is 64 KB: a row and a longest line that stand across its end.
  const std::string across = std::string(65536 - 40 - 2, 'a') + "\r\n" + row + "\r\n" +
                             std::string(20000, 'b') + "\r\n" + std::string(32767, 'c') +
                             "\r\n" + wide + "\r\n";
  const FileCase cases[] = {
      {"an empty log", ""},
      {"one row", row + "\r\n"},
      {"rows and narration of many KB, many batches", MixedLog(6000)},
      {"no line end after the last line", "first\r\n" + row},
      {"a row without a line end at the end", row},
      {"CR alone ends a line, an LF alone does not", "a\rb\nc\r\n" + row + "\r\r\n\n" + wide},
      {"NUL dropped from a row", row.substr(0, 10) + '\0' + row.substr(10) + "\r\n"},
      {"the end mark ends the log", row + "\r\n\x1a" + wide + "\r\n"},
      {"the end mark first", "\x1a" + row},
      {"lines across the reader's block", across},
      {"only empty lines", std::string(3000, '\r')},
      {"a row of 77 bytes is narration", row + "|\r\n" + row.substr(0, 75) + "\r\n"},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectFeedsReadAsDirectly({Log("L.LOG", c.bytes)});
  }
}

// Short reads put every line, and most rows, across the end of what the reader holds.
TEST_F(LogFeedTest, ShortReadsGiveTheSameLines) {
  const std::string path = Log("S.LOG", MixedLog(700) + std::string(5000, 'x') + "\r\nlast");
  PosixDisk real;
  for (const std::size_t limit : {std::size_t{7}, std::size_t{100}, std::size_t{4096}}) {
    SCOPED_TRACE("reads of " + std::to_string(limit) + " bytes");
    FaultyDisk disk(&real);
    ScopedDisk scoped(&disk);
    ExpectFeedsReadAsDirectly({path}, [&] { disk.LimitTransfers(limit); });
  }
}

TEST_F(LogFeedTest, LogsComeOneAfterTheOtherEachOpenedWithItsLength) {
  const std::vector<std::string> paths = {
      Log("1.LOG", MixedLog(40)), Log("2.LOG", ""), Log("3.LOG", MixedLog(3000)),
      Log("4.LOG", "\x1a"), Log("5.LOG", MixedLog(3))};
  ExpectFeedsReadAsDirectly(paths);
}

// The rows come parsed from the thread under the formula as it stood when the feed was made,
// never where the formula fails for them.
TEST_F(LogFeedTest, TheThreadParsesTheRowsThatParse) {
  const std::string path = Log("P.LOG", MixedLog(700));
  for (const char* formula : {"F W + 10 * G 100 \\ +", "W F /", "+"}) {
    SCOPED_TRACE(formula);
    SetBountyFormula(formula);
    const Fed with_thread = ReadFeed({path}, FeedMode::kThreadFromStart);
    const Fed without = ReadFeed({path}, FeedMode::kInline);
    EXPECT_EQ(with_thread.items, without.items);
    EXPECT_EQ(without.parsed, 0);
    // Parsing only while far enough ahead changes which rows come parsed, never the lines.
    EXPECT_EQ(ReadFeed({path}, FeedMode::kThreadFromStart, LogFeed::kBatchesAheadToParse).items,
              without.items);
    const Fed never_ahead = ReadFeed({path}, FeedMode::kThreadFromStart, 1000);
    EXPECT_EQ(never_ahead.items, without.items);
    EXPECT_EQ(never_ahead.parsed, 0);
    // A feed that may not go to the background stays where it is when sent there.
    {
      LogFeed feed({path}, false);
      feed.GoToBackground();
      const FeedBatch& batch = feed.Next();
      ASSERT_TRUE(batch.opened);
      for (std::size_t j = 0; j < batch.row_count; ++j) EXPECT_FALSE(batch.rows[j].parsed);
    }
    CloseAll();
    if (std::string(formula) == "+") {
      EXPECT_EQ(with_thread.parsed, 0);
    } else {
      EXPECT_GT(with_thread.parsed, 10);
    }
  }
}

struct FailureCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> logs;  // name, bytes; "" names no file
  std::size_t read_limit = 0;  // bytes per read, 0: no limit
  int failing_read = 0;        // the read that fails with EIO, 0: none
};

// A failure comes right after the lines read before it, and nothing is read after it.
TEST_F(LogFeedTest, FailuresComeAfterTheLinesBeforeThem) {
  const std::string too_long = std::string(32768, 'z') + "\r\n";
  std::string blocks_of_lines;  // each read of 4096 bytes ends with a line end
  for (int i = 0; i < 5; ++i) blocks_of_lines += std::string(4094, 'a') + "\r\n";
  const FailureCase cases[] = {
      {"a line over 32767 bytes in the middle", {{"A.LOG", MixedLog(1500) + too_long +
                                                               MixedLog(10)}}},
      {"a line over 32767 bytes first", {{"A.LOG", too_long}}},
      {"a line over 32767 bytes in the second log",
       {{"A.LOG", MixedLog(20)}, {"B.LOG", MixedLog(20) + too_long}, {"C.LOG", MixedLog(5)}}},
      {"a missing log after others",
       {{"A.LOG", MixedLog(600)}, {"B.LOG", ""}, {"", ""}, {"D.LOG", MixedLog(5)}}},
      {"a missing first log", {{"", ""}, {"B.LOG", MixedLog(5)}}},
      {"a read fails in the middle", {{"A.LOG", MixedLog(2000)}}, 4096, 5},
      {"the first read fails", {{"A.LOG", MixedLog(20)}}, 0, 1},
      {"a read fails where a line has just ended", {{"A.LOG", blocks_of_lines}}, 4096, 3},
      {"a read fails in the second log", {{"A.LOG", MixedLog(30)}, {"B.LOG", MixedLog(3000)}},
       1000, 70},
  };
  PosixDisk real;
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> paths;
    for (const auto& [name, bytes] : c.logs) {
      paths.push_back(name.empty() ? dir_.File("MISSING.LOG") : Log(name, bytes));
    }
    FaultyDisk disk(&real);
    ScopedDisk scoped(&disk);
    const Items direct = ExpectFeedsReadAsDirectly(paths, [&] {
      disk.LimitTransfers(c.read_limit);
      if (c.failing_read > 0) disk.FailCall(DiskCall::kRead, c.failing_read, EIO);
    });
    // The failure was met at all.
    EXPECT_EQ(direct.back().rfind("failure ", 0), 0u) << direct.back();
  }
}

// Runs the call, aborting the test program if it does not return within ten seconds: a feed that
// does not stop would otherwise hang the test.
void WithinTenSeconds(const char* what, const std::function<void()>& call) {
  std::mutex mutex;
  std::condition_variable returned;
  bool done = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (!returned.wait_for(lock, std::chrono::seconds(10), [&] { return done; })) {
      std::fprintf(stderr, "hung: %s\n", what);
      std::abort();
    }
  });
  call();
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  returned.notify_one();
  watchdog.join();
}

// Ending the feed stops its thread wherever it is: before any batch is taken, with the ring full
// and a batch held, between batches, after a failure, after the last log; the logs can be read
// again afterwards, by nobody but the reader.
TEST_F(LogFeedTest, EndingTheFeedAnyTimeStopsItsThread) {
  const std::vector<std::string> paths = {Log("BIG.LOG", MixedLog(20000)),
                                          Log("NEXT.LOG", MixedLog(20))};
  const std::vector<std::string> failing = {Log("BAD.LOG", "zzz\r\n" + std::string(40000, 'z'))};
  struct EndCase {
    const char* name;
    const std::vector<std::string>* paths;
    int batches_released;  // before the batch held (or -1: none taken)
  };
  const EndCase cases[] = {
      {"nothing taken", &paths, -1},
      {"the first batch held, not released", &paths, 0},
      {"a batch held after some released", &paths, 5},
      {"after the failure", &failing, 0},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool background : {true, false}) {
      WithinTenSeconds(c.name, [&] {
        LogFeed feed(*c.paths, background);
        feed.GoToBackground();
        for (int i = 0; i < c.batches_released; ++i) {
          ASSERT_FALSE(feed.Next().end);
          feed.Release();
        }
        if (c.batches_released >= 0) feed.Next();
        // Let the thread fill the ring and wait on it.
        std::this_thread::sleep_for(std::chrono::milliseconds(background ? 50 : 0));
      });
      CloseAll();
      OpenInput((*c.paths)[0], kLogChannel);
      EXPECT_EQ(ReadLine(kLogChannel).substr(0, 3), c.paths == &paths ? "|\x8F\x87" : "zzz");
      CloseAll();
    }
  }
  // Every batch taken: the thread has ended on its own.
  WithinTenSeconds("after the last log", [&] {
    Fed fed = ReadFeed({Log("ONE.LOG", MixedLog(10))}, FeedMode::kThreadFromStart);
    EXPECT_EQ(fed.items.back(), "end");
  });
}

}  // namespace
}  // namespace torvik
