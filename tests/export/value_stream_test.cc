// The value stream: an entry's numbers from log to log, kept as changes, and read back.
#include "export/value_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace torvik {
namespace {

// Values of every size, the extremes of each field among them, changing at random logs; read back
// forward, backward (from the start again) and while the stream grows.
TEST(ValueStreamTest, ReadsBackEveryValueAtEveryLog) {
  std::mt19937 random(5);
  const std::vector<int64_t> sizes = {0, 1, -1, 63, -64, 64, 8191, -8192, 32767, -32768};
  auto pick16 = [&] { return static_cast<int16_t>(sizes[random() % sizes.size()]); };
  auto pick32 = [&]() -> int32_t {
    switch (random() % 4) {
      case 0:
        return std::numeric_limits<int32_t>::max();
      case 1:
        return std::numeric_limits<int32_t>::min();
      default:
        return static_cast<int32_t>(random());
    }
  };
  ValueStream stream;
  std::vector<EntryValues> at_log(1);  // at_log[i]: the values after log i
  ValueStream::Reader growing;
  for (int32_t log = 3; log <= 600; ++log) {
    EntryValues values = at_log.back();
    const bool first = log == 3;
    if (first || random() % 3 == 0) {
      if (random() % 2) values.names = static_cast<int32_t>(random() % 100000);
      if (random() % 2) values.G = pick32();
      if (random() % 2) values.F = pick16();
      if (random() % 2) values.W = pick16();
      if (random() % 2) values.D = pick16();
      if (random() % 2) values.e = pick16();
      if (random() % 2) values.bounty = pick16();
      stream.Append(log, values);
    }
    at_log.resize(static_cast<std::size_t>(log) + 1, values);
    at_log[static_cast<std::size_t>(log)] = values;
    EXPECT_EQ(growing.At(stream, log), values) << log;
  }
  ValueStream::Reader reader;
  for (int32_t log = 3; log <= 600; ++log) {
    EXPECT_EQ(reader.At(stream, log), at_log[static_cast<std::size_t>(log)]) << log;
  }
  for (int32_t log = 600; log >= 3; log -= 7) {
    EXPECT_EQ(reader.At(stream, log), at_log[static_cast<std::size_t>(log)]) << log;
  }
  // A few bytes a change: the changes of a pilot's record are mostly small.
  ValueStream small;
  EntryValues values{12, 20000, 10, 5, 2, -1, 900};
  for (int32_t log = 1; log <= 1000; ++log) {
    ++values.F;
    values.G += 37;
    values.bounty = static_cast<int16_t>(values.bounty + 3);
    small.Append(log, values);
  }
  EXPECT_LT(small.Size(), 1000u * 6);
}

}  // namespace
}  // namespace torvik
