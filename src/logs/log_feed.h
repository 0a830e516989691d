// The lines of the logs, read and made ready for the scan ahead of it.
#ifndef TORVIK_LOGS_LOG_FEED_H_
#define TORVIK_LOGS_LOG_FEED_H_

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formula/bounty_formula.h"
#include "ranking/merge.h"
#include "services/background_thread.h"

namespace torvik {

// One line, or a run of lines that are not ranking rows and end at the same KB position.
struct FeedEvent {
  int32_t position = 0;  // ReadPosition after the line, in KB
  int32_t lines = 0;     // how many lines
  int32_t row = -1;      // for a ranking row (a run of one), its index in the batch's rows
};

// The lines of a log in order, a batch at a time. The first batch of each log `opens` it, with its
// FileLength, or, when it did not open, with the failure alone. A batch that ends the log has
// `end` set (the log is closed by then); when reading failed, `failure` holds the failure, which
// belongs right after the batch's lines, and nothing more is read.
struct FeedBatch {
  static constexpr std::size_t kEvents = 512;
  static constexpr std::size_t kRows = 256;
  bool opens = false;
  bool opened = false;
  int32_t length = 0;
  std::array<FeedEvent, kEvents> events;
  std::size_t event_count = 0;
  std::array<PreparedLogRow, kRows> rows;
  std::size_t row_count = 0;
  bool end = false;
  std::exception_ptr failure;
};

// The slots of a feed on the thread pass between two cores: their cache lines are asked for a
// few rows ahead, for writing on the thread and for reading in the scan, so that neither waits
// for each line as it comes to it.
inline constexpr std::size_t kRowsAhead = 4;
// Asks for the lines of batch.rows[row], if there is such a row, ahead of reading it.
void PrepareToRead(const FeedBatch& batch, std::size_t row);

// Reads the logs (paths as OpenInput takes them) one after the other on kLogChannel, which nobody
// else uses while the feed lasts. At first each batch is read when it is asked for, with the rows'
// keys made ready only. Once the feed goes to the background, the logs are opened and read, and
// the rows parsed, on a thread of their own while the scan merges the rows before them. Either way
// the lines, their positions and any failure come in the order of the logs. Ending the feed stops
// its thread; a log it leaves open is closed with every other file.
class LogFeed {
 public:
  // On the thread, rows are parsed only while the scan has at least this many batches to go
  // (counting the one it is merging); below that they go unparsed and the scan parses them, so
  // the parsing goes to whichever thread would otherwise wait.
  static constexpr uint64_t kBatchesAheadToParse = 3;

  // `background`: whether the feed may go to the background. `batches_ahead_to_parse`: see
  // kBatchesAheadToParse (0: the thread parses every row it can).
  LogFeed(std::vector<std::string> paths, bool background,
          uint64_t batches_ahead_to_parse = kBatchesAheadToParse);
  LogFeed(const LogFeed&) = delete;
  LogFeed& operator=(const LogFeed&) = delete;
  ~LogFeed();

  // The next batch of the logs, in order; it stays valid until Release. Not called again after a
  // batch with a failure, nor after the last log's end.
  const FeedBatch& Next();
  void Release();
  // Reads the logs still to come on a background thread, if the feed may and the system gives
  // one. Only between logs: after the batch that ends a log has been released.
  void GoToBackground();

 private:
  static constexpr std::size_t kSlots = 8;
  static constexpr std::size_t kRecentRows = 4096;

  void Fill(FeedBatch& batch, const QuietBounty* bounty);
  void FillLines(FeedBatch& batch, const QuietBounty* bounty);
  void ReadLines(FeedBatch& batch, const QuietBounty* bounty,
                 std::array<PreparedLogRow*, FeedBatch::kRows>& to_parse, std::size_t& count);
  bool LikelyRepeat(uint64_t keys, std::string_view row, const PreparedLogRow& prepared);
  bool ScanIsAhead() const;
  void Work();

  // The reading, on the thread (or in Next without one).
  std::vector<std::string> paths_;
  std::size_t log_ = 0;   // the log being read, or next to be opened
  bool open_ = false;     // whether log_ is open
  bool failed_ = false;   // a failure was met: nothing more is read
  std::string spare_;     // a line that does not stand whole in the reader's buffer
  struct SeenRow {
    uint64_t keys = 0;
    uint64_t numbers = 0;
  };
  std::vector<SeenRow> recent_ = std::vector<SeenRow>(kRecentRows);  // by keys: the last row seen
  std::unique_ptr<std::array<FeedBatch, kSlots>> slots_;
  bool may_go_to_background_ = false;
  uint64_t batches_ahead_to_parse_ = kBatchesAheadToParse;
  bool background_ = false;

  // Shared with the thread, under mutex_.
  std::mutex mutex_;
  std::condition_variable to_thread_;
  std::condition_variable to_scan_;
  uint64_t filled_ = 0;    // batches published
  // Batches taken and released; also read by the thread without the mutex, to see how far it is
  // ahead of the scan.
  std::atomic<uint64_t> released_ = 0;
  bool stopping_ = false;

  std::optional<QuietBounty> bounty_;
  BackgroundThread thread_;
};

}  // namespace torvik

#endif  // TORVIK_LOGS_LOG_FEED_H_
