// SPDX-License-Identifier: MIT
// Reading and writing through the channels: line ends, the end mark, NUL bytes, fields,
// positions, limits, buffering and the failures of the channel operations.
#include "services/files.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "failure/failure.h"
#include "services/disk.h"
#include "support/faulty_disk.h"
#include "support/files_testing.h"
#include "support/temp_dir.h"

namespace torvik {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;
using testing::DiskCall;
using testing::FailureOf;
using testing::FaultyDisk;
using testing::ScopedDisk;
using testing::ScopedEnv;
using testing::TempDir;

// Runs the channel operations on real files in a temporary directory, with a FaultyDisk between
// them and the system so that a test can cap transfers, count disk calls or make one fail. Most
// tests walk a table: OpenBytes writes the case's bytes to one input file and opens it, the reads
// run in order, and FailureOf turns a raised failure into a value to compare. The channels outlive
// a single call, so loops close them between cases and TearDown closes what a stopped test left
// open. The members depend on their order: each disk object points at the one declared before it.
class FilesTest : public ::testing::Test {
 protected:
  // Runs before the members are destroyed, so buffered output still has its disk and directory
  // when the channels are closed.
  void TearDown() override { CloseAll(); }

  // Puts the bytes in a file and opens it for reading on channel 1.
  void OpenBytes(const std::string& bytes) {
    dir_.Write("IN.TXT", bytes);
    OpenInput(InName(), kLogChannel);
  }
  std::string InName() const { return dir_.File("IN.TXT"); }

  TempDir dir_;
  SystemDisk real_disk_;
  FaultyDisk disk_{&real_disk_};
  // Declared last, so it is destroyed first, while the disk it was given is still alive.
  ScopedDisk scoped_disk_{&disk_};
};

// `lines` holds the ReadLine results up to AtEnd. An empty list means that AtEnd must hold before
// the first read, which differs from a list with one empty line.
struct LineCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;
};

// Bytes with a NUL need the `s` suffix, because a plain literal would end at the first NUL when it
// becomes a string. "\x1A" stands apart from a following "B" or "C", which would otherwise be read
// as further hex digits. In "A\n\0\rB" the NUL separates LF and CR, so the CR is no longer
// directly after the LF and ends the line: "A\n", then "B". Without the NUL the CR would stay in
// the line as data.
const std::vector<LineCase>& LineCases() {
  // clang-format off
  static const std::vector<LineCase> cases = {
      {"CR LF ends lines", "A\r\nB\r\n", {"A", "B"}},
      {"a lone CR ends a line", "A\rB", {"A", "B"}},
      {"an LF alone does not end a line", "A\nB\r\n", {"A\nB"}},
      {"last line without line end", "A\r\nBC", {"A", "BC"}},
      {"empty file", "", {}},
      {"end mark after a line", "A\r\n\x1A" "B", {"A"}},
      {"end mark inside a line", "AB\x1A" "C\r\n", {"AB"}},
      {"end mark first", "\x1A" "A\r\n", {}},
      {"NUL bytes dropped", "A\0B\0\r\n"s, {"AB"}},
      {"a file of one NUL", "\0"s, {""}},
      {"CR directly after LF stays", "A\n\rB\r\n", {"A\n\rB"}},
      {"LF NUL CR ends the line", "A\n\0\rB"s, {"A\n", "B"}},
      {"CR CR LF", "A\r\r\nB", {"A", "", "B"}},
      {"empty lines", "\r\n\r\n", {"", ""}},
      {"LF after CR LF begins a line", "A\r\n\n", {"A", "\n"}},
      {"Shift-JIS bytes unchanged", "\x83\x41\x83\x5C\r\n\x81\x40\r\n",
       {"\x83\x41\x83\x5C", "\x81\x40"}},
  };
  // clang-format on
  return cases;
}

TEST_F(FilesTest, ReadLineSplitsBytesIntoLines) {
  // Short transfers put every line end and pair of bytes on a buffer boundary.
  for (std::size_t limit : {0, 1, 2, 3}) {
    disk_.LimitTransfers(limit);
    for (const LineCase& c : LineCases()) {
      SCOPED_TRACE(std::string(c.what) + ", transfer limit " + std::to_string(limit));
      OpenBytes(c.bytes);
      std::vector<std::string> lines;
      while (!AtEnd(kLogChannel)) lines.emplace_back(ReadLine(kLogChannel));
      EXPECT_EQ(lines, c.lines);
      // AtEnd and ReadLine have to agree: where the loop stopped, one more read raises a failure
      // instead of giving an empty line.
      const auto failure = FailureOf([] { ReadLine(kLogChannel); });
      ASSERT_TRUE(failure);
      EXPECT_EQ(failure->number(), kInputPastEndOfFile);
      EXPECT_EQ(failure->operation(), "ReadLine");
      EXPECT_EQ(failure->file(), InName());
      CloseFile(kLogChannel);
    }
  }
}

// The answer is true when an LF and no CR stands before the end mark. A single CR anywhere before
// it makes the answer false, even in a later block, and bytes after the mark count for neither
// side.
TEST_F(FilesTest, LfWithoutCrTellsAFileOfLinuxLineEnds) {
  // A whole read block of short fields, so that the next byte is read in another block.
  std::string block;
  while (block.size() < 64 * 1024) block += "xxxxxxx,";
  // The block is made of 8-byte pieces, so it is exactly 65,536 bytes long and a byte appended to
  // it is the first of the next block. Its commas keep each field far below the length limit of
  // ReadText.
  struct Case {
    const char* what;
    std::string bytes;
    bool lf_without_cr;
  };
  const Case cases[] = {
      {"lf line ends", "a\nb\n", true},
      {"a lone lf", "\n", true},
      {"cr lf line ends", "a\r\nb\r\n", false},
      {"lf, then a cr at the end", "a\nb\r", false},
      {"no line end", "abc", false},
      {"empty", "", false},
      {"a cr after the end mark", "a\nb\x1A\r", true},
      {"an lf after the end mark", "ab\x1A\n", false},
      {"a cr in the next block", "a\n" + block + "\r", false},
      {"an lf in the next block", block + "\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenBytes(c.bytes);
    while (!AtEnd(kLogChannel)) ReadText(kLogChannel);
    // Asked only after the reads have gone through to the end, because the last two cases are
    // decided by a byte beyond the first block.
    EXPECT_EQ(LfWithoutCr(kLogChannel), c.lf_without_cr);
    CloseFile(kLogChannel);
  }
}

// Positions start at 1, so ReadPosition is the number of consumed bytes plus one. After "A\r\n" it
// is 4, and it stays 4 at the end mark, which AtEnd sees without consuming. Dropped NULs do count:
// "C\0\0D" after the first four bytes moves the position from 5 to 9 though the line is only "CD".
// FileLength includes the end mark and what follows it.
TEST_F(FilesTest, LengthCountsEverythingAndPositionCountsConsumedBytes) {
  OpenBytes(std::string("A\r\n\x1A") + "B");
  EXPECT_EQ(FileLength(kLogChannel), 5);
  EXPECT_EQ(ReadPosition(kLogChannel), 1);
  EXPECT_EQ(ReadLine(kLogChannel), "A");
  EXPECT_EQ(ReadPosition(kLogChannel), 4);
  EXPECT_TRUE(AtEnd(kLogChannel));
  EXPECT_EQ(FileLength(kLogChannel), 5);
  EXPECT_EQ(ReadPosition(kLogChannel), 4);
  CloseFile(kLogChannel);

  OpenBytes("AB\r\nC\0\0D"s);
  EXPECT_EQ(ReadLine(kLogChannel), "AB");
  EXPECT_EQ(ReadPosition(kLogChannel), 5);
  EXPECT_EQ(ReadLine(kLogChannel), "CD");
  EXPECT_EQ(ReadPosition(kLogChannel), 9);
}

// The file is 2,147,483,653 bytes long, six more than a signed 32-bit value can hold. FileLength
// must fail instead of giving a wrapped, negative number.
TEST_F(FilesTest, FileLengthBeyond32BitsFailsWithOverflow) {
  dir_.Write("BIG.LOG", "A\r\n");
  std::error_code error;
  // Extending the file this way needs no real disk space where sparse files are supported;
  // elsewhere the test is skipped.
  std::filesystem::resize_file(dir_.File("BIG.LOG"), (int64_t{1} << 31) + 5, error);
  if (error) GTEST_SKIP() << "no sparse file here: " << error.message();
  OpenInput(dir_.File("BIG.LOG"), kLogChannel);
  const auto failure = FailureOf([] { FileLength(kLogChannel); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->number(), kOverflow);
  EXPECT_EQ(failure->operation(), "FileLength");
  EXPECT_EQ(failure->file(), dir_.File("BIG.LOG"));
  // The failed length query leaves the channel open and its position unmoved, so reading starts at
  // the first byte.
  EXPECT_EQ(ReadLine(kLogChannel), "A");
  EXPECT_EQ(ReadPosition(kLogChannel), 4);
}

TEST_F(FilesTest, SetReadPositionReadsAgainFromThere) {
  OpenBytes("L1\r\nL2\r\nL3");
  EXPECT_EQ(ReadLine(kLogChannel), "L1");
  // Saved after "L1" and its CR LF, so it is 5, the first byte of "L2".
  const int32_t second = ReadPosition(kLogChannel);
  EXPECT_EQ(ReadLine(kLogChannel), "L2");
  EXPECT_EQ(ReadLine(kLogChannel), "L3");
  EXPECT_TRUE(AtEnd(kLogChannel));

  SetReadPosition(kLogChannel, second);  // the end state is cleared
  EXPECT_FALSE(AtEnd(kLogChannel));
  EXPECT_EQ(ReadPosition(kLogChannel), second);
  EXPECT_EQ(ReadLine(kLogChannel), "L2");

  SetReadPosition(kLogChannel, 2);  // in the middle of a line
  // Position 2 is the second byte of "L1", and reading takes up from there without looking for a
  // line start.
  EXPECT_EQ(ReadLine(kLogChannel), "1");

  SetReadPosition(kLogChannel, 100);  // beyond the end
  // A position past the ten bytes of the file is accepted and reported back as given; only the
  // reads find nothing.
  EXPECT_TRUE(AtEnd(kLogChannel));
  EXPECT_EQ(ReadPosition(kLogChannel), 100);

  // Positions begin at 1, so 0 is refused.
  const auto failure = FailureOf([] { SetReadPosition(kLogChannel, 0); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->number(), kIllegalFunctionCall);
}

TEST_F(FilesTest, ReadAgainAfterTheFileGrew) {
  OpenBytes("A\r\n");
  EXPECT_EQ(ReadLine(kLogChannel), "A");
  EXPECT_TRUE(AtEnd(kLogChannel));
  dir_.Write("IN.TXT", "A\r\nB\r\n");  // same file, rewritten longer
  EXPECT_TRUE(AtEnd(kLogChannel)) << "the end state holds until SetReadPosition";
  // Position 4 is the byte after the old content. The seek has to drop the end state and look at
  // the file again, or "B" would not be found.
  SetReadPosition(kLogChannel, 4);
  EXPECT_EQ(ReadLine(kLogChannel), "B");
}

TEST_F(FilesTest, LineLimitIs32767Bytes) {
  const std::string longest(32767, 'x');
  // The second line has 32,768 bytes in the file but 32,767 once its NUL is dropped, so it still
  // fits. The third has one real byte too many.
  OpenBytes(longest + "\r\n" + longest + "\0"s + "\r\n" + longest + "y\r\nz");
  EXPECT_EQ(ReadLine(kLogChannel), longest);
  EXPECT_EQ(ReadLine(kLogChannel), longest) << "a dropped NUL does not count";
  const auto failure = FailureOf([] { ReadLine(kLogChannel); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->number(), kOutOfStringSpace);
  EXPECT_EQ(failure->operation(), "ReadLine");
  EXPECT_EQ(failure->file(), InName());
}

TEST_F(FilesTest, AnOverlongLineFailsWithoutReadingTheRestOfTheFile) {
  OpenBytes(std::string(4 << 20, 'x'));
  const auto failure = FailureOf([] { ReadLine(kLogChannel); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->number(), kOutOfStringSpace);
  // Four mebibytes would take 64 reads of 64 KiB. At most two are allowed, so the reader must give
  // up once the limit is passed and not search on for a line end.
  EXPECT_LE(disk_.Calls(DiskCall::kRead), 2);
}

TEST_F(FilesTest, ReadingIsBufferedInLargeBlocks) {
  std::string bytes;
  for (int i = 0; i < 20000; ++i) bytes += std::string(50, 'a' + i % 26) + "\r\n";
  OpenBytes(bytes);
  int lines = 0;
  while (!AtEnd(kLogChannel)) {
    ASSERT_EQ(ReadLine(kLogChannel).size(), 50u);
    ++lines;
  }
  EXPECT_EQ(lines, 20000);
  // 20,000 lines of 52 bytes are 1,040,000 bytes. The division gives 15, so 17 reads are allowed:
  // 16 to fetch the data and one to find the end.
  EXPECT_LE(disk_.Calls(DiskCall::kRead), static_cast<int>(bytes.size() / 65536 + 2));
}

TEST_F(FilesTest, AReadErrorIsAFailureOfTheReadingOperation) {
  OpenBytes("A\r\n");
  // Armed after the open, so the error strikes the first read that follows. It must surface under
  // the name of the channel operation, not of the disk call.
  disk_.FailCall(DiskCall::kRead, 1, EIO);
  const auto failure = FailureOf([] { ReadLine(kLogChannel); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->number(), kPathFileAccessError);
  EXPECT_EQ(failure->operation(), "ReadLine");
}

// A stop byte at every offset of a line, with buffer boundaries of several sizes (16 is the
// search's block): each rule of the line end holds wherever the bytes fall.
TEST_F(FilesTest, LineBytesAtEveryOffsetAndAcrossBufferBoundaries) {
  // `inside` keeps only the stop bytes that remain data, while `second_line` says whether the stop
  // ended the line. "LF NUL CR" shows both: the LF stays in the first line and the CR ends it.
  struct StopCase {
    const char* what;
    std::string stop;    // put after the line's first bytes, then "yz" CR LF
    std::string inside;  // what the first line holds after those bytes
    bool second_line;    // "yz" is a line of its own
  };
  // clang-format off
  const std::vector<StopCase> cases = {
      {"CR",        "\r",       "",        true},
      {"CR LF",     "\r\n",     "",        true},
      {"LF",        "\n",       "\n",      false},
      {"NUL",       "\0"s,      "",        false},
      {"LF CR",     "\n\r",     "\n\r",    false},
      {"LF NUL CR", "\n\0\r"s,  "\n",      true},
      {"end mark",  "\x1A",     "",        false},
  };
  // clang-format on
  for (std::size_t limit : {0, 15, 16, 17, 32, 33}) {
    disk_.LimitTransfers(limit);
    for (const StopCase& c : cases) {
      // Offsets 0 to 40 pass through two whole 16-byte blocks and into a third, so the stop falls
      // on each place within a block and on both sides of its edges.
      for (std::size_t before = 0; before <= 40; ++before) {
        SCOPED_TRACE(std::string(c.what) + " after " + std::to_string(before) +
                     " bytes, transfer limit " + std::to_string(limit));
        // 0x8D is CR (0x0D) with the top bit set, so a search that ignored that bit would end the
        // line in the filler.
        const std::string first(before, before % 2 ? '\x8D' : 'x');
        OpenBytes(first + c.stop + "yz\r\n");
        std::vector<std::string> expected;
        const bool end_mark = c.stop == "\x1A";
        const bool joined = !c.second_line && !end_mark;  // "yz" continues the first line
        // With five filler bytes, "NUL" expects one line of the filler and "yz", and "LF CR" the
        // same with both stop bytes between them. The end mark expects the filler alone, and with
        // no filler no line at all, because the file then ends at its first byte.
        if (!end_mark || before > 0) expected.push_back(first + c.inside + (joined ? "yz" : ""));
        if (c.second_line) expected.push_back("yz");
        std::vector<std::string> lines;
        while (!AtEnd(kLogChannel)) lines.emplace_back(ReadLine(kLogChannel));
        EXPECT_EQ(lines, expected);
        CloseFile(kLogChannel);
      }
    }
  }
}

// Lines holding a NUL or an LF do not stand whole in the buffer: the reader gathers them, and
// each holds its own bytes only, whatever the line before held.
TEST_F(FilesTest, AGatheredLineHoldsOnlyItsOwnBytes) {
  // The first line is the longest, so bytes left over from gathering it would show up in the
  // shorter lines after it. The empty line between two gathered ones checks that nothing is
  // carried across it.
  const std::string bytes = "a much\0 longer first line\r\nA\0B\r\n\r\nC\0D\nE"s;
  OpenBytes(bytes);
  EXPECT_EQ(ReadLine(kLogChannel), "a much longer first line");
  EXPECT_EQ(ReadLine(kLogChannel), "AB");
  EXPECT_EQ(ReadLine(kLogChannel), "");
  EXPECT_EQ(ReadLine(kLogChannel), "CD\nE");
  // Dropped NULs and line ends are consumed too, so the position is one past the full size of the
  // file.
  EXPECT_EQ(ReadPosition(kLogChannel), static_cast<int32_t>(bytes.size()) + 1);
  EXPECT_TRUE(AtEnd(kLogChannel));
  CloseFile(kLogChannel);

  // The limit counts the new line only, not the line before.
  OpenBytes(std::string(32767, 'x') + "\0\r\n"s + "\0"s + std::string(32767, 'y') + "\r\n" +
            std::string(32768, 'z'));
  // Both full lines contain a NUL and are therefore gathered. If the count ran on from the first
  // line, the second would fail at once.
  EXPECT_EQ(ReadLine(kLogChannel), std::string(32767, 'x'));
  EXPECT_EQ(ReadLine(kLogChannel), std::string(32767, 'y'));
  const auto overlong = FailureOf([] { ReadLine(kLogChannel); });
  ASSERT_TRUE(overlong);
  EXPECT_EQ(overlong->number(), kOutOfStringSpace);
  EXPECT_EQ(overlong->operation(), "ReadLine");
  EXPECT_EQ(overlong->file(), InName());
}

// One read on the field readers: T ReadText, I ReadInteger, L ReadLong, E AtEnd ("1" or "0").
// The expected text is the value, or "!" and the failure number.
struct FieldStep {
  char read;
  std::string expected;
};

// The steps run in order on one open channel, so each checks what the field before it left unread.
struct FieldCase {
  const char* what;
  std::string bytes;
  std::vector<FieldStep> steps;
};

// "!6" marks a number out of range and "!62" a read with nothing left. Blanks alone are not the
// end for AtEnd, yet a number read skips them and then fails. A number ends at a blank, comma or
// line end and takes its leading digits: "12abc" gives 12. In "\"Q\"X,Y" the closing quote ends
// the field, so X starts the next one. Full-width spaces are trimmed at the end of text but kept
// at its start. In "AB\x83,C" the lone lead byte must not swallow the comma as its second half.
const std::vector<FieldCase>& FieldCases() {
  // clang-format off
  static const std::vector<FieldCase> cases = {
      {"quoted with a comma, then a number", "  \"Q,R\" , 5", {{'T', "Q,R"}, {'I', "5"}}},
      {"unquoted, trimmed, rest left", "  ABC  ,X", {{'T', "ABC"}, {'T', "X"}}},
      {"numbers split at a blank", "12 34", {{'I', "12"}, {'I', "34"}}},
      {"number text up to the comma", "12abc,7", {{'I', "12"}, {'I', "7"}}},
      {"empty number field", ",5", {{'I', "0"}, {'I', "5"}}},
      {"16-bit range", "32767,-32768,40000", {{'I', "32767"}, {'I', "-32768"}, {'I', "!6"}}},
      {"32-bit range", "2147483647,-2147483648,2147483648",
       {{'L', "2147483647"}, {'L', "-2147483648"}, {'L', "!6"}}},
      {"fields on lines", "A\r\nB\r\n", {{'T', "A"}, {'T', "B"}, {'E', "1"}, {'T', "!62"}}},
      {"empty file, text", "", {{'E', "1"}, {'T', "!62"}}},
      {"empty file, number", "", {{'I', "!62"}}},
      {"only blanks", "   ", {{'E', "0"}, {'L', "!62"}}},
      {"end mark after blanks", "  \x1A" "5", {{'I', "!62"}}},
      {"quote without its end runs to the end", "\"AB,\r\nC", {{'T', "AB,\r\nC"}, {'E', "1"}}},
      {"quote runs to the end mark", "\"AB\x1A" "C", {{'T', "AB"}, {'E', "1"}}},
      {"quoted keeps blanks and line ends", "\" a\r\nb \"", {{'T', " a\r\nb "}}},
      {"closing quote then another byte", "\"Q\"X,Y", {{'T', "Q"}, {'T', "X"}, {'T', "Y"}}},
      {"closing quote, blanks, line end", "\"Q\"  \r\nZ", {{'T', "Q"}, {'T', "Z"}}},
      {"empty quoted field", "\"\",A", {{'T', ""}, {'T', "A"}}},
      {"NUL first is not a quote", "\0\"X\""s, {{'T', "\"X\""}}},
      {"LFs and a CR after an LF dropped", "A\nB\n\rC,D", {{'T', "ABC"}, {'T', "D"}}},
      {"LF NUL CR ends an unquoted field", "A\n\0\rB"s, {{'T', "A"}, {'T', "B"}}},
      {"leading tabs dropped, full-width space trimmed", "\t\tX \x81\x40,Y",
       {{'T', "X"}, {'T', "Y"}}},
      {"leading full-width space kept", "\x81\x40X,", {{'T', "\x81\x40X"}}},
      {"blank after a tab kept", "\t X,", {{'T', " X"}}},
      {"lone lead byte at the end trimmed", "AB\x83,C", {{'T', "AB"}, {'T', "C"}}},
      {"an empty line is an empty field", "F W +\r\n\r\n", {{'T', "F W +"}, {'T', ""}, {'E', "1"}}},
      {"number ends at the line end", "5\r\n6", {{'I', "5"}, {'I', "6"}, {'E', "1"}}},
      {"LF stays in a number field", "5\n6,7", {{'I', "5"}, {'I', "7"}}},
      {"leading LF of a number", "\n7,", {{'I', "7"}, {'E', "1"}}},
      {"sign, and blanks after", "  -12 ,3", {{'I', "-12"}, {'I', "3"}}},
      {"NUL first ends the blank skipping", "\0 5"s, {{'I', "0"}, {'I', "5"}}},
      {"full-width digits", "\x82\x50\x82\x51,", {{'I', "12"}}},
      {"text after a number on its line", "12 ABC\r\nD", {{'I', "12"}, {'T', "ABC"}, {'T', "D"}}},
      {"a header of text and counts", "QV,3,1\r\n",
       {{'T', "QV"}, {'I', "3"}, {'I', "1"}, {'E', "1"}}},
      {"long with blanks", "7 ,8", {{'L', "7"}, {'L', "8"}}},
  };
  // clang-format on
  return cases;
}

// Gives the operation name a failure of that step must carry. Its letters must match those in
// DoRead; a letter not listed counts as AtEnd in both.
const char* OperationOf(char read) {
  switch (read) {
    case 'T':
      return "ReadText";
    case 'I':
      return "ReadInteger";
    case 'L':
      return "ReadLong";
  }
  return "AtEnd";
}

// Turns each result into text so that one string comparison serves all readers. A failure passes
// through to the caller, which must wrap the call in FailureOf.
std::string DoRead(char read) {
  switch (read) {
    case 'T':
      return ReadText(kLogChannel);
    case 'I':
      return std::to_string(ReadInteger(kLogChannel));
    case 'L':
      return std::to_string(ReadLong(kLogChannel));
  }
  return AtEnd(kLogChannel) ? "1" : "0";
}

TEST_F(FilesTest, FieldReaders) {
  for (std::size_t limit : {0, 1}) {
    disk_.LimitTransfers(limit);
    for (const FieldCase& c : FieldCases()) {
      SCOPED_TRACE(std::string(c.what) + ", transfer limit " + std::to_string(limit));
      OpenBytes(c.bytes);
      for (const FieldStep& step : c.steps) {
        std::string got;
        const auto failure = FailureOf([&] { got = DoRead(step.read); });
        if (failure) {
          EXPECT_EQ("!" + std::to_string(failure->number()), step.expected);
          EXPECT_EQ(failure->operation(), OperationOf(step.read));
          EXPECT_EQ(failure->file(), InName());
          // A failure ends the case, so a "!" step has to be the last in its list.
          break;
        }
        // Also catches a failure that did not come: a value such as "40000" is then compared with
        // "!6" and differs.
        EXPECT_EQ(got, step.expected) << "read " << step.read;
      }
      CloseFile(kLogChannel);
    }
  }
}

// The delimiter is consumed with its field: "AB," moves the position to 4, and "CD" with its CR LF
// to 8. ReadLine can go on from there, since both kinds of reader share one position.
TEST_F(FilesTest, FieldReadersCountPositions) {
  OpenBytes("AB,CD\r\nE");
  EXPECT_EQ(ReadText(kLogChannel), "AB");
  EXPECT_EQ(ReadPosition(kLogChannel), 4);
  EXPECT_EQ(ReadText(kLogChannel), "CD");
  EXPECT_EQ(ReadPosition(kLogChannel), 8);
  EXPECT_EQ(ReadLine(kLogChannel), "E");
  EXPECT_EQ(ReadPosition(kLogChannel), 9);
}

TEST_F(FilesTest, FieldLimitIs32767Bytes) {
  struct Case {
    const char* what;
    std::string bytes;
    char read;
  };
  // As a number this is also far out of range, but the length limit comes first, so ReadLong
  // reports string space and not overflow.
  const std::string over(32768, '1');
  const Case cases[] = {
      {"unquoted text", over + ",", 'T'},
      {"quoted text", "\"" + over + "\"", 'T'},
      {"number", over + ",", 'L'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenBytes(c.bytes);
    const auto failure = FailureOf([&] { DoRead(c.read); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->number(), kOutOfStringSpace);
    EXPECT_EQ(failure->operation(), OperationOf(c.read));
    CloseFile(kLogChannel);
  }
  // The quotes are not part of the field, so 32,769 bytes in the file give a field of exactly the
  // longest length.
  OpenBytes("\"" + std::string(32767, 'q') + "\"");
  EXPECT_EQ(ReadText(kLogChannel).size(), 32767u);
}

// A number that is no channel, or a closed channel, gives the bad-number failure; an open channel
// used in the wrong direction gives the bad-mode one. InputReader reports its failures under the
// name ReadLine.
TEST_F(FilesTest, ChannelMisuseFails) {
  dir_.Write("IN.TXT", "A\r\n");
  struct Case {
    const char* what;
    std::function<void()> call;
    int number;
    const char* operation;
  };
  // The cases capture these two names by reference, so they must live until the loop is done.
  const std::string in = InName();
  const std::string out = dir_.File("OUT.TXT");
  const Case cases[] = {
      {"no such channel", [] { ReadLine(3); }, kBadFileNameOrNumber, "ReadLine"},
      {"channel 0 to open", [&] { OpenInput(in, 0); }, kBadFileNameOrNumber, "OpenInput"},
      {"closing channel 3", [] { CloseFile(3); }, kBadFileNameOrNumber, "CloseFile"},
      {"closed channel", [] { ReadText(kLogChannel); }, kBadFileNameOrNumber, "ReadText"},
      {"writing a closed channel", [] { WriteText(kListChannel, "A", true); }, kBadFileNameOrNumber,
       "WriteText"},
      {"AtEnd of an output channel",
       [&] {
         OpenOutput(out, kListChannel);
         AtEnd(kListChannel);
       },
       kBadFileMode, "AtEnd"},
      {"reading an output channel",
       [&] {
         OpenOutput(out, kListChannel);
         ReadLine(kListChannel);
       },
       kBadFileMode, "ReadLine"},
      {"position of an output channel",
       [&] {
         OpenOutput(out, kListChannel);
         ReadPosition(kListChannel);
       },
       kBadFileMode, "ReadPosition"},
      {"the reader of a closed channel", [] { InputReader(kLogChannel); }, kBadFileNameOrNumber,
       "ReadLine"},
      {"the reader of an output channel",
       [&] {
         OpenOutput(out, kListChannel);
         InputReader(kListChannel);
       },
       kBadFileMode, "ReadLine"},
      {"writing an input channel",
       [&] {
         OpenInput(in, kLogChannel);
         WriteText(kLogChannel, "A", false);
       },
       kBadFileMode, "WriteText"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto failure = FailureOf(c.call);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->number(), c.number);
    EXPECT_EQ(failure->operation(), c.operation);
    // Several cases open a channel before misusing it. Closing here keeps that channel from
    // turning a later closed-channel case into a wrong-mode one.
    CloseAll();
  }
  CloseFile(kLogChannel);  // not open: left alone
}

TEST_F(FilesTest, OpeningAnOpenChannelClosesItFirst) {
  OpenOutput(dir_.File("FIRST.TXT"), kListChannel);
  WriteText(kListChannel, "one", true);
  OpenOutput(dir_.File("SECOND.TXT"), kListChannel);
  // Read while the second file is open and before any CloseFile, so the bytes can only be there if
  // the reopening wrote out the first file's buffer.
  EXPECT_EQ(dir_.Read("FIRST.TXT"), "one\r\n");
  WriteText(kListChannel, "two", true);
  CloseFile(kListChannel);
  EXPECT_EQ(dir_.Read("SECOND.TXT"), "two\r\n");
}

TEST_F(FilesTest, OpenFailures) {
  dir_.Write("FILE.TXT", "x");
  dir_.Write("SUB/X.TXT", "x");
  // The last case needs this variable absent, whatever the environment of the test run holds.
  ScopedEnv drive("TORVIK_DRIVE_Q", nullptr);
  // An `output` of 0 means that OpenOutput must succeed: a missing file can be created, whereas a
  // missing directory fails in both directions.
  struct Case {
    const char* what;
    std::string name;
    int input;   // failure of OpenInput
    int output;  // failure of OpenOutput
    const char* hint;
  };
  const std::string base = dir_.path().string() + "/";
  const Case cases[] = {
      {"missing file", base + "NONE.TXT", kFileNotFound, 0, ""},
      {"missing directory", base + "NODIR\\X.TXT", kPathNotFound, kPathNotFound, ""},
      {"a file used as a directory", base + "FILE.TXT\\X", kPathNotFound, kPathNotFound, ""},
      {"a directory", base + "SUB", kPathFileAccessError, kPathFileAccessError, ""},
      {"a component too long", base + std::string(300, 'N'), kBadFileName, kBadFileName, ""},
      {"empty name", "", kBadFileName, kBadFileName, ""},
      {"NUL in the name", base + "FILE.TXT"s + '\0' + "X", kBadFileName, kBadFileName, ""},
      {"unmapped drive", "Q:\\X.TXT", kPathNotFound, kPathNotFound, "(set TORVIK_DRIVE_Q)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Input is tried first because OpenOutput creates NONE.TXT, which OpenInput would then find.
    const auto input = FailureOf([&] { OpenInput(c.name, kLogChannel); });
    ASSERT_TRUE(input);
    EXPECT_EQ(input->number(), c.input);
    EXPECT_EQ(input->operation(), "OpenInput");
    EXPECT_EQ(input->file(), c.name);
    EXPECT_EQ(input->hint(), c.hint);
    const auto output = FailureOf([&] { OpenOutput(c.name, kListChannel); });
    if (c.output == 0) {
      EXPECT_FALSE(output);
    } else {
      ASSERT_TRUE(output);
      EXPECT_EQ(output->number(), c.output);
      EXPECT_EQ(output->operation(), "OpenOutput");
      EXPECT_EQ(output->file(), c.name);
      EXPECT_EQ(output->hint(), c.hint);
    }
    CloseAll();
  }
  // A refused open must not empty an existing file. The name with a NUL is the risky one, as a C
  // string it would stop at FILE.TXT.
  EXPECT_EQ(dir_.Read("FILE.TXT"), "x");
}

// An output file that is not a regular file is refused at the open, never waited for (a FIFO
// without a reader) or written (a device); a link to a regular file is written through.
TEST_F(FilesTest, OutputToAnEntryThatIsNotARegularFileIsRefused) {
  ASSERT_EQ(::mkfifo(dir_.File("FIFO.TXT").c_str(), 0644), 0);
  fs::create_symlink("/dev/null", dir_.path() / "DEVICE.TXT");
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = dir_.File("SOCKET.TXT");
  // The address holds the path in a short fixed array. The strict comparison leaves room for the
  // closing NUL that is copied with it.
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
  // Binding creates the socket's entry in the directory, which is what the open below meets.
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The target is relative to the link's own directory and does not exist until REAL.TXT is
  // written further down.
  fs::create_symlink("REAL.TXT", dir_.path() / "LINK.TXT");
  for (const char* name : {"FIFO.TXT", "DEVICE.TXT", "SOCKET.TXT"}) {
    SCOPED_TRACE(name);
    const auto failure = FailureOf([&] { OpenOutput(dir_.File(name), kListChannel); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->number(), kPathFileAccessError);
    EXPECT_EQ(failure->operation(), "OpenOutput");
  }
  // The refusal must leave the entry in place and not replace it with a regular file.
  EXPECT_TRUE(fs::is_fifo(dir_.path() / "FIFO.TXT"));

  dir_.Write("REAL.TXT", "old");
  OpenOutput(dir_.File("LINK.TXT"), kListChannel);
  WriteText(kListChannel, "new", false);
  CloseFile(kListChannel);
  EXPECT_EQ(dir_.Read("REAL.TXT"), "new");
  // Together with the new content in REAL.TXT this shows that the target was rewritten in place
  // and the link kept.
  EXPECT_TRUE(fs::is_symlink(dir_.path() / "LINK.TXT"));
  ::close(sock);
}

// Opening empties the old file, and bytes go out unchanged, including NUL and 0x5C as the second
// half of a character. Only the `true` argument adds CR LF, so an empty text with it writes a bare
// line end.
TEST_F(FilesTest, WriteTextAppendsBytesAndLineEnds) {
  dir_.Write("OUT.TXT", "old content that must go");
  OpenOutput(dir_.File("OUT.TXT"), kListChannel);
  WriteText(kListChannel, "AB", false);
  WriteText(kListChannel, "\x83\x41\x83\x5C", true);
  WriteText(kListChannel, "", true);
  WriteText(kListChannel, "\0Z"s, false);
  CloseFile(kListChannel);
  EXPECT_EQ(dir_.Read("OUT.TXT"), "AB\x83\x41\x83\x5C\r\n\r\n\0Z"s);
}

TEST_F(FilesTest, WritingIsBufferedAndCloseFileWritesOutTheRest) {
  OpenOutput(dir_.File("OUT.TXT"), kListChannel);
  const std::string row(74, 'r');
  for (int i = 0; i < 5000; ++i) WriteText(kListChannel, row, true);
  // Each row is 76 bytes with its CR LF, 380,000 in all, which allows 5 + 1 writes. Counted before
  // CloseFile, which writes out the remainder.
  EXPECT_LE(disk_.Calls(DiskCall::kWrite), 5000 * 76 / 65536 + 1);
  CloseFile(kListChannel);
  EXPECT_EQ(dir_.Read("OUT.TXT").size(), 5000u * 76);
}

TEST_F(FilesTest, FileLengthOfAnOutputChannelCountsWhatWasWritten) {
  OpenOutput(dir_.File("OUT.TXT"), kListChannel);
  WriteText(kListChannel, "ABC", true);
  // Three bytes and CR LF. The channel is still open, so bytes waiting in the buffer must be
  // counted as well.
  EXPECT_EQ(FileLength(kListChannel), 5);
}

TEST_F(FilesTest, WriteFailuresAreRaisedAndCloseTheChannel) {
  struct Case {
    const char* what;
    int error;
    // Decides which operation meets the error: 10 bytes stay in the buffer until CloseFile, while
    // 100,000 overflow it and force a write within WriteText.
    std::size_t bytes;  // written before CloseFile
    int number;
    const char* operation;
  };
  const Case cases[] = {
      {"disk full when closing", ENOSPC, 10, kDiskFull, "CloseFile"},
      {"quota when the buffer fills", EDQUOT, 100000, kDiskFull, "WriteText"},
      {"file size limit", EFBIG, 100000, kDiskFull, "WriteText"},
      {"device error", EIO, 10, kPathFileAccessError, "CloseFile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenOutput(dir_.File("OUT.TXT"), kListChannel);
    // The count starts anew with each call, so 1 means the next write, even after the writes of
    // earlier cases.
    disk_.FailCall(DiskCall::kWrite, 1, c.error);
    const auto failure = FailureOf([&] {
      WriteText(kListChannel, std::string(c.bytes, 'w'), false);
      CloseFile(kListChannel);
    });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->number(), c.number);
    EXPECT_EQ(failure->operation(), c.operation);
    EXPECT_EQ(failure->file(), dir_.File("OUT.TXT"));
    // The failure has to close the channel as well, so that the bytes that could not be written
    // are not tried again by a later close.
    const auto again = FailureOf([] { WriteText(kListChannel, "x", false); });
    ASSERT_TRUE(again);
    EXPECT_EQ(again->number(), kBadFileNameOrNumber) << "the channel is closed";
  }
}

TEST_F(FilesTest, ShortWritesAreContinued) {
  // The 22 bytes go out as 7, 7, 7 and 1. Each write must resume where the last one stopped, or
  // bytes would be lost or repeated.
  disk_.LimitTransfers(7);
  OpenOutput(dir_.File("OUT.TXT"), kListChannel);
  WriteText(kListChannel, "0123456789abcdefghij", true);
  CloseFile(kListChannel);
  EXPECT_EQ(dir_.Read("OUT.TXT"), "0123456789abcdefghij\r\n");
}

}  // namespace
}  // namespace torvik
