// The lines of the open log, read and made ready for the scan ahead of it.
#ifndef TORVIK_LOGS_LOG_FEED_H_
#define TORVIK_LOGS_LOG_FEED_H_

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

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

// The lines of the log in order, a batch at a time. A batch that ends the log has `end` set; when
// reading failed, `failure` holds the failure, which belongs right after the batch's lines.
struct FeedBatch {
  static constexpr std::size_t kEvents = 512;
  static constexpr std::size_t kRows = 256;
  std::array<FeedEvent, kEvents> events;
  std::size_t event_count = 0;
  std::array<PreparedLogRow, kRows> rows;
  std::size_t row_count = 0;
  bool end = false;
  std::exception_ptr failure;
};

// Reads the log open on kLogChannel. With a background thread, the lines are read, and the rows
// parsed and shown rows built, on that thread while the scan merges those before them; the
// channel is read by nobody else from Begin until the batch with `end` has been taken. Without one
// (or when the system gives none), each batch is read when it is asked for, with the rows' keys
// made ready only. Either way the lines, their positions and any failure come in the order of the
// file. Ending the feed stops its thread.
class LogFeed {
 public:
  explicit LogFeed(bool background);
  LogFeed(const LogFeed&) = delete;
  LogFeed& operator=(const LogFeed&) = delete;
  ~LogFeed();

  // The log is open on kLogChannel: reading starts.
  void Begin();
  // The next batch of the log; it stays valid until Release.
  const FeedBatch& Next();
  void Release();

 private:
  static constexpr std::size_t kSlots = 8;

  void Fill(FeedBatch& batch, const QuietBounty* bounty);
  void Work();

  std::unique_ptr<std::array<FeedBatch, kSlots>> slots_;
  std::string spare_;  // a line that does not stand whole in the reader's buffer
  bool background_ = false;

  // Shared with the thread, under mutex_.
  std::mutex mutex_;
  std::condition_variable to_thread_;
  std::condition_variable to_scan_;
  uint64_t filled_ = 0;    // batches published
  uint64_t released_ = 0;  // batches taken and released
  uint64_t begun_ = 0;     // logs begun
  bool stopping_ = false;

  std::optional<QuietBounty> bounty_;
  BackgroundThread thread_;
};

}  // namespace torvik

#endif  // TORVIK_LOGS_LOG_FEED_H_
