// The search for the bytes a line stops at: CR, LF, NUL and the end mark.
#include "services/file_reader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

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

TEST(FindLineByteTest, NoStopByteGivesTheSize) {
  for (const std::string& pattern : {kNearMisses, kHighBytes}) {
    for (std::size_t size = 0; size <= 70; ++size) {
      const std::string bytes = Filler(pattern, size);
      EXPECT_EQ(FindLineByte(bytes.data(), size), size) << "size " << size;
    }
  }
}

TEST(FindLineByteTest, FindsEachStopByteAtEveryOffset) {
  // Sizes up to beyond two 32-byte steps put the byte in every place of a block and of the tail.
  for (const std::string& pattern : {kNearMisses, kHighBytes}) {
    for (std::size_t size = 1; size <= 70; ++size) {
      for (const char stop : kStopBytes) {
        for (std::size_t offset = 0; offset < size; ++offset) {
          std::string bytes = Filler(pattern, size);
          bytes[offset] = stop;
          EXPECT_EQ(FindLineByte(bytes.data(), size), offset)
              << "byte " << static_cast<int>(stop) << " at " << offset << " of " << size;
        }
      }
    }
  }
}

TEST(FindLineByteTest, GivesTheFirstOfSeveral) {
  for (std::size_t size = 2; size <= 70; ++size) {
    for (std::size_t first = 0; first + 1 < size; ++first) {
      std::string bytes = Filler(kHighBytes, size);
      bytes[first] = kStopBytes[first % 4];
      for (std::size_t later = first + 1; later < size; later += 3) {
        bytes[later] = kStopBytes[later % 4];
      }
      EXPECT_EQ(FindLineByte(bytes.data(), size), first) << first << " of " << size;
    }
  }
}

TEST(FindLineByteTest, WorksFromAnyAlignment) {
  const std::string bytes = std::string(40, 'a') + "\n" + std::string(40, 'b');
  for (std::size_t start = 0; start <= 40; ++start) {
    EXPECT_EQ(FindLineByte(bytes.data() + start, bytes.size() - start), 40 - start) << start;
  }
}

}  // namespace
}  // namespace torvik
