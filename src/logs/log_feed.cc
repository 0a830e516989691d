// The lines of the open log, read and made ready for the scan ahead of it.
#include "logs/log_feed.h"

#include <string_view>

#include "ranking/ranking_row.h"
#include "services/files.h"

namespace torvik {

namespace {

constexpr int32_t kBytesPerKB = 1024;

}  // namespace

LogFeed::LogFeed(bool background) : slots_(std::make_unique<std::array<FeedBatch, kSlots>>()) {
  if (!background) return;
  bounty_.emplace();
  background_ = thread_.Start([this] { Work(); });
}

LogFeed::~LogFeed() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  to_thread_.notify_all();
  thread_.Join();
}

void LogFeed::Begin() {
  if (!background_) return;
  {
    std::lock_guard lock(mutex_);
    ++begun_;
  }
  to_thread_.notify_one();
}

const FeedBatch& LogFeed::Next() {
  if (!background_) {
    FeedBatch& batch = (*slots_)[0];
    Fill(batch, nullptr);
    return batch;
  }
  std::unique_lock lock(mutex_);
  to_scan_.wait(lock, [this] { return filled_ > released_; });
  return (*slots_)[released_ % kSlots];
}

void LogFeed::Release() {
  if (!background_) return;
  {
    std::lock_guard lock(mutex_);
    ++released_;
  }
  to_thread_.notify_one();
}

// Reads lines into the batch until it is full or the log ends; a failure ends the batch, and the
// log, where it happened. A run of lines that are not rows and end in the same KB is one event.
void LogFeed::Fill(FeedBatch& batch, const QuietBounty* bounty) {
  batch.event_count = 0;
  batch.row_count = 0;
  batch.end = false;
  batch.failure = nullptr;
  try {
    while (batch.event_count < FeedBatch::kEvents && batch.row_count < FeedBatch::kRows) {
      if (AtEnd(kLogChannel)) {
        batch.end = true;
        return;
      }
      const std::string_view line = ReadLineView(kLogChannel, spare_);
      const int32_t position = ReadPosition(kLogChannel) / kBytesPerKB;
      const RowLayout layout = ClassifyRankingRow(line);
      if (layout == RowLayout::kNone) {
        if (batch.event_count > 0) {
          FeedEvent& last = batch.events[batch.event_count - 1];
          if (last.row < 0 && last.position == position) {
            ++last.lines;
            continue;
          }
        }
        batch.events[batch.event_count++] = FeedEvent{position, 1, -1};
        continue;
      }
      PrepareLogRow(line, layout, bounty, batch.rows[batch.row_count]);
      batch.events[batch.event_count++] =
          FeedEvent{position, 1, static_cast<int32_t>(batch.row_count++)};
    }
  } catch (...) {
    batch.failure = std::current_exception();
    batch.end = true;
  }
}

// The thread: each log begun is read into free slots up to its end, or until the feed ends.
void LogFeed::Work() {
  uint64_t done = 0;  // logs read
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      to_thread_.wait(lock, [&] { return stopping_ || begun_ > done; });
      if (stopping_) return;
      ++done;
    }
    for (bool end = false; !end;) {
      FeedBatch* batch = nullptr;
      {
        std::unique_lock lock(mutex_);
        to_thread_.wait(lock, [this] { return stopping_ || filled_ - released_ < kSlots; });
        if (stopping_) return;
        batch = &(*slots_)[filled_ % kSlots];
      }
      Fill(*batch, &*bounty_);
      end = batch->end;
      {
        std::lock_guard lock(mutex_);
        ++filled_;
      }
      to_scan_.notify_one();
    }
  }
}

}  // namespace torvik
