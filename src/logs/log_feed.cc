// The lines of the logs, read and made ready for the scan ahead of it.
#include "logs/log_feed.h"

#include <cstring>
#include <span>
#include <string_view>
#include <utility>

#include "ranking/ranking_row.h"
#include "services/files.h"

namespace torvik {

namespace {

constexpr int32_t kBytesPerKB = 1024;
constexpr std::size_t kCacheLine = 64;
constexpr std::size_t kEventsAhead = 32;  // events whose lines are asked for ahead of writing

// Asks for the cache line of `at` to be made ready for writing.
inline void PrepareToWrite(const void* at) {
#if defined(__x86_64__)
  asm volatile("prefetchw %0" : : "m"(*static_cast<const char*>(at)));
#else
  __builtin_prefetch(at, 1);
#endif
}

// Asks for every cache line of the row, for reading or for writing.
template <bool kWrite>
void PrepareRow(const PreparedLogRow& row) {
  const char* bytes = reinterpret_cast<const char*>(&row);
  const auto prepare = [](const char* at) {
    if constexpr (kWrite) {
      PrepareToWrite(at);
    } else {
      __builtin_prefetch(at);
    }
  };
  for (std::size_t offset = 0; offset < sizeof(PreparedLogRow); offset += kCacheLine) {
    prepare(bytes + offset);
  }
  prepare(bytes + sizeof(PreparedLogRow) - 1);
}

// A hash of the row's key columns, eight bytes at a time: the first 16 bytes of the owner and of
// the pilot column. The row's own bytes are hashed, not the keys stored from them, which are
// still on their way to memory.
uint64_t KeysHash(std::string_view row, RowLayout layout) {
  const std::size_t pilot = layout == RowLayout::k79 ? 22 : 20;  // byte 23 or 21
  uint64_t hash = 0;
  const auto mix = [&hash, row](std::size_t at) {
    uint64_t word;
    std::memcpy(&word, row.data() + at, 8);
    hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
  };
  mix(5);  // the owner from byte 6
  mix(13);
  mix(pilot);
  mix(pilot + 8);
  return hash ^ (hash >> 29);
}

// The bytes of the F and G columns, the columns the merge compares, as one word. Every load lies
// within the row.
uint64_t NumbersWord(std::string_view row, RowLayout layout) {
  const bool wide = layout == RowLayout::k79;
  const std::size_t f = wide ? 60 : 54;  // F: bytes 61-62 or 55-57
  const std::size_t g = wide ? 68 : 65;  // G: bytes 69-73 or 66-70
  uint64_t f_bytes;
  uint64_t g_bytes;
  std::memcpy(&f_bytes, row.data() + f, 8);
  std::memcpy(&g_bytes, row.data() + g, 8);
  f_bytes &= wide ? 0xFFFFull : 0xFFFFFFull;
  g_bytes &= 0xFFFFFFFFFFull;
  return f_bytes | g_bytes << 24;
}

}  // namespace

void PrepareToRead(const FeedBatch& batch, std::size_t row) {
  if (row < FeedBatch::kRows) PrepareRow<false>(batch.rows[row]);
}

// Whether the row shows the same F and G as the row last seen with its keys, and so is most likely
// not newer than its entry (a dead row always is). Such rows are left to the merge unparsed; any
// of them the merge does take is parsed there. `keys`: the KeysHash of the row.
bool LogFeed::LikelyRepeat(uint64_t keys, std::string_view row, const PreparedLogRow& prepared) {
  if (prepared.dead) return false;
  const uint64_t numbers = NumbersWord(row, prepared.layout);
  SeenRow& seen = recent_[keys & (kRecentRows - 1)];
  const bool repeat = seen.keys == keys && seen.numbers == numbers;
  seen = SeenRow{keys, numbers};
  return repeat;
}

// Whether the scan has batches enough before it that the thread may spend the time to parse.
// Only the thread changes filled_.
bool LogFeed::ScanIsAhead() const {
  return filled_ - released_.load(std::memory_order_relaxed) >= batches_ahead_to_parse_;
}

LogFeed::LogFeed(std::vector<std::string> paths, bool background,
                 uint64_t batches_ahead_to_parse)
    : paths_(std::move(paths)),
      slots_(std::make_unique<std::array<FeedBatch, kSlots>>()),
      may_go_to_background_(background),
      batches_ahead_to_parse_(batches_ahead_to_parse) {}

void LogFeed::GoToBackground() {
  if (!may_go_to_background_ || background_ || failed_ || log_ >= paths_.size()) return;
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

const FeedBatch& LogFeed::Next() {
  if (!background_) {
    FeedBatch& batch = (*slots_)[0];
    Fill(batch, nullptr);
    return batch;
  }
  std::unique_lock lock(mutex_);
  to_scan_.wait(lock, [this] { return filled_ > released_; });
  const FeedBatch& batch = (*slots_)[released_ % kSlots];
  for (std::size_t row = 0; row < kRowsAhead; ++row) PrepareToRead(batch, row);
  return batch;
}

void LogFeed::Release() {
  if (!background_) return;
  {
    std::lock_guard lock(mutex_);
    ++released_;
  }
  to_thread_.notify_one();
}

// The next batch: the opening of the next log, then its lines.
void LogFeed::Fill(FeedBatch& batch, const QuietBounty* bounty) {
  batch.opens = false;
  batch.opened = false;
  batch.event_count = 0;
  batch.row_count = 0;
  batch.end = false;
  batch.failure = nullptr;
  if (!open_) {
    batch.opens = true;
    try {
      OpenInput(paths_[log_], kLogChannel);
      open_ = true;
      batch.length = FileLength(kLogChannel);
    } catch (...) {
      batch.failure = std::current_exception();
      batch.end = true;
      failed_ = true;
      return;
    }
    batch.opened = true;
  }
  FillLines(batch, bounty);
}

// Reads lines into the batch until it is full or the log ends (and is closed); a failure ends
// the batch, and the reading, where it happened. A run of lines that are not rows and end in the
// same KB is one event.
void LogFeed::FillLines(FeedBatch& batch, const QuietBounty* bounty) {
  std::array<PreparedLogRow*, FeedBatch::kRows> to_parse;
  std::size_t count = 0;
  ReadLines(batch, bounty, to_parse, count);
  if (count > 0) ParsePreparedRows(*bounty, std::span(to_parse).first(count));
}

// The lines of FillLines; with a bounty, the rows to parse are noted in `to_parse`.
void LogFeed::ReadLines(FeedBatch& batch, const QuietBounty* bounty,
                        std::array<PreparedLogRow*, FeedBatch::kRows>& to_parse,
                        std::size_t& count) {
  if (bounty != nullptr) {
    for (std::size_t r = 0; r < kRowsAhead; ++r) PrepareRow<true>(batch.rows[r]);
    for (std::size_t e = 0; e < kEventsAhead; e += 4) PrepareToWrite(&batch.events[e]);
  }
  try {
    while (batch.event_count < FeedBatch::kEvents && batch.row_count < FeedBatch::kRows) {
      std::string_view line;
      int32_t read_position = 0;
      if (!NextLineView(kLogChannel, spare_, line, read_position)) {
        CloseFile(kLogChannel);
        open_ = false;
        ++log_;
        batch.end = true;
        return;
      }
      const int32_t position = read_position / kBytesPerKB;
      if (bounty != nullptr && batch.event_count + kEventsAhead < FeedBatch::kEvents) {
        PrepareToWrite(&batch.events[batch.event_count + kEventsAhead]);
      }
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
      PreparedLogRow& prepared = batch.rows[batch.row_count];
      if (bounty == nullptr) {
        PrepareLogRow(line, layout, prepared);
      } else {
        if (batch.row_count + kRowsAhead < FeedBatch::kRows) {
          PrepareRow<true>(batch.rows[batch.row_count + kRowsAhead]);
        }
        const uint64_t keys = KeysHash(line, layout);
        __builtin_prefetch(&recent_[keys & (kRecentRows - 1)]);  // read while the row is copied
        PrepareLogRow(line, layout, prepared);
        if (!LikelyRepeat(keys, line, prepared) && ScanIsAhead()) to_parse[count++] = &prepared;
      }
      batch.events[batch.event_count++] =
          FeedEvent{position, 1, static_cast<int32_t>(batch.row_count++)};
    }
  } catch (...) {
    batch.failure = std::current_exception();
    batch.end = true;
    failed_ = true;
  }
}

// The thread: every log read into free slots, until a failure, the last log's end or the end of
// the feed.
void LogFeed::Work() {
  while (!failed_ && log_ < paths_.size()) {
    FeedBatch* batch = nullptr;
    {
      std::unique_lock lock(mutex_);
      to_thread_.wait(lock, [this] { return stopping_ || filled_ - released_ < kSlots; });
      if (stopping_) return;
      batch = &(*slots_)[filled_ % kSlots];
    }
    Fill(*batch, &*bounty_);
    {
      std::lock_guard lock(mutex_);
      ++filled_;
    }
    to_scan_.notify_one();
  }
}

}  // namespace torvik
