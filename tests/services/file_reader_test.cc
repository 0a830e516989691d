// The search for the bytes a line stops at: CR, LF, NUL and the end mark.
#include "services/file_reader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace torvik {
namespace {

using namespace std::string_literals;

constexpr char kStopBytes[] = {'\r', '\n', '\0', '\x1A'};

// Bytes that a careless search could take for a stop byte: the stop bytes with the top bit set or
// one bit changed, their neighbours, blanks, and bytes above 0x7F (negative as a signed char).
const std::string kNearMisses = "\x8D\x8A\x80\x9A\x0C\x0E\x0B\x1B\x19\x01\x09\x10\x1F x\xFF\x7F"s;
// Bytes none of which is below 0x1B, so that a stop byte is the only low byte of its block.
const std::string kHighBytes = "x\x1B\x8D\x9A\xFF\x7F \x83\x41"s;

// `size` bytes of the pattern, and one more byte (a stop byte) that the search must not look at.
std::string Filler(const std::string& pattern, std::size_t size) {
  std::string bytes;
  for (std::size_t i = 0; i < size; ++i) bytes += pattern[i % pattern.size()];
  return bytes + '\r';
}

// The first stop byte at or after `from` in the bytes, searched through an index of them.
std::size_t FindLineByte(const char* bytes, std::size_t size, std::size_t from = 0) {
  LineByteIndex index(size);
  index.Build(bytes, size);
  return index.Next(from);
}

// Sizes up to beyond two 64-byte words put each byte in every place of a word and of the tail.
constexpr std::size_t kLargestSize = 140;

TEST(LineByteIndexTest, NoStopByteGivesTheSize) {
  for (const std::string& pattern : {kNearMisses, kHighBytes}) {
    for (std::size_t size = 0; size <= kLargestSize; ++size) {
      const std::string bytes = Filler(pattern, size);
      EXPECT_EQ(FindLineByte(bytes.data(), size), size) << "size " << size;
      EXPECT_EQ(FindLineByte(bytes.data(), size, size), size) << "size " << size;
    }
  }
}

TEST(LineByteIndexTest, FindsEachStopByteAtEveryOffset) {
  for (const std::string& pattern : {kNearMisses, kHighBytes}) {
    for (std::size_t size = 1; size <= kLargestSize; ++size) {
      for (const char stop : kStopBytes) {
        for (std::size_t offset = 0; offset < size; ++offset) {
          std::string bytes = Filler(pattern, size);
          bytes[offset] = stop;
          EXPECT_EQ(FindLineByte(bytes.data(), size), offset)
              << "byte " << static_cast<int>(stop) << " at " << offset << " of " << size;
          // From the byte itself it is found; from the byte after it, none is.
          ASSERT_EQ(FindLineByte(bytes.data(), size, offset), offset);
          ASSERT_EQ(FindLineByte(bytes.data(), size, offset + 1), size);
        }
      }
    }
  }
}

TEST(LineByteIndexTest, GivesTheFirstOfSeveralFromEveryStart) {
  for (std::size_t size = 2; size <= kLargestSize; ++size) {
    std::string bytes = Filler(kHighBytes, size);
    std::vector<std::size_t> stops;
    for (std::size_t at = 1; at < size; at += 1 + at % 5) {
      bytes[at] = kStopBytes[at % 4];
      stops.push_back(at);
    }
    for (std::size_t from = 0; from <= size; ++from) {
      std::size_t expected = size;
      for (std::size_t at : stops) {
        if (at >= from) {
          expected = at;
          break;
        }
      }
      ASSERT_EQ(FindLineByte(bytes.data(), size, from), expected) << from << " of " << size;
    }
  }
}

TEST(LineByteIndexTest, WorksFromAnyAlignment) {
  const std::string bytes = std::string(100, 'a') + "\n" + std::string(100, 'b');
  for (std::size_t start = 0; start <= 100; ++start) {
    EXPECT_EQ(FindLineByte(bytes.data() + start, bytes.size() - start), 100 - start) << start;
  }
}

// An index built anew for other bytes forgets the marks of the bytes before.
TEST(LineByteIndexTest, BuildingAnewForgetsTheBytesBefore) {
  LineByteIndex index(256);
  const std::string first = std::string(10, 'a') + "\r" + std::string(200, 'a');
  const std::string second(150, 'b');
  index.Build(first.data(), first.size());
  EXPECT_EQ(index.Next(0), 10u);
  index.Build(second.data(), second.size());
  EXPECT_EQ(index.Next(0), second.size());
  index.Build(first.data(), 0);
  EXPECT_EQ(index.Next(0), 0u);
}

}  // namespace
}  // namespace torvik
