// SPDX-License-Identifier: MIT
// The value stream: an entry's numbers from log to log, kept as changes, and read back.
#include "export/value_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace torvik {
namespace {

// Views with values of every size, the extremes of each field among them, changing at random logs;
// read back forward, backward (from the start again) and while the stream grows.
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
  std::vector<ExportedPilot> at_log(1);  // at_log[i]: the view after log i
  ValueStream::Reader growing;
  for (int32_t log = 3; log <= 600; ++log) {
    ExportedPilot view = at_log.back();
    const bool first = log == 3;
    if (first || random() % 3 == 0) {
      if (random() % 2) view.owner = random() % 100000;
      if (random() % 2) view.pilot = random() % 3;
      if (random() % 2) view.knight = random() % 100000;
      if (random() % 2) view.G = pick32();
      if (random() % 2) view.F = pick16();
      if (random() % 2) view.W = pick16();
      if (random() % 2) view.D = pick16();
      if (random() % 2) view.e = pick16();
      if (random() % 2) view.bounty = pick16();
      stream.Append(log, view);
    }
    at_log.resize(static_cast<std::size_t>(log) + 1, view);
    at_log[static_cast<std::size_t>(log)] = view;
    EXPECT_EQ(growing.At(stream, log), view) << log;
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
  ExportedPilot view{.owner = 12,
                     .pilot = 13,
                     .knight = 14,
                     .F = 10,
                     .W = 5,
                     .D = 2,
                     .e = -1,
                     .G = 20000,
                     .bounty = 900};
  for (int32_t log = 1; log <= 1000; ++log) {
    ++view.F;
    view.G += 37;
    view.bounty += 3;
    small.Append(log, view);
  }
  EXPECT_LT(small.Size(), 1000u * 6);
}

}  // namespace
}  // namespace torvik
