// The screen model in both modes: wrapping, overwriting, rows, tabs, colours and the end.
#include "services/console.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "services/failure.h"
#include "support/captured_console.h"

namespace torvik {
namespace {

using testing::CapturedConsole;

const std::string kA80(80, 'a');

constexpr ConsoleSettings kTerminal{.terminal = true, .utf8 = false, .colour = true};
constexpr ConsoleSettings kTerminalNoColour{.terminal = true, .utf8 = false, .colour = false};
constexpr ConsoleSettings kTranscriptUtf8{.terminal = false, .utf8 = true, .colour = true};

struct ScreenCase {
  const char* name;
  std::function<void()> actions;
  std::string transcript;
};

void PrintTo(const ScreenCase& screen_case, std::ostream* out) { *out << screen_case.name; }

void PrintAll(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) PrintText(text, kNoLineEnd);
}

class TranscriptTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(TranscriptTest, ShowsTheRowsInTheirFinalState) {
  CapturedConsole console;
  GetParam().actions();
  EXPECT_EQ(console.Transcript(), GetParam().transcript);
}

INSTANTIATE_TEST_SUITE_P(
    Console, TranscriptTest,
    ::testing::Values(
        ScreenCase{"WrapsAfterColumn80", [] { PrintText(std::string(85, 'a'), kLineEnd); },
                   kA80 + "\naaaaa\n"},
        ScreenCase{"ExactlyEightyThenLineEndIsOneRow", [] { PrintText(kA80, kLineEnd); },
                   kA80 + "\n"},
        ScreenCase{"WrapIsDoneByTheNextCharacter",
                   [] {
                     PrintText(kA80, kNoLineEnd);
                     PrintText("b", kLineEnd);
                   },
                   kA80 + "\nb\n"},
        ScreenCase{"DoubleByteInColumn80GoesWholeToTheNextRow",
                   [] { PrintText(std::string(79, 'a') + "\x83\x41" "b", kLineEnd); },
                   std::string(79, 'a') + " \n\x83\x41" "b\n"},
        ScreenCase{"DoubleByteInColumns79And80Fits",
                   [] { PrintText(std::string(78, 'a') + "\x83\x41", kLineEnd); },
                   std::string(78, 'a') + "\x83\x41\n"},
        ScreenCase{"DoubleBytePairSplitAcrossTwoPrintsIsTwoCharacters",
                   [] { PrintAll({std::string(79, 'a') + "\x83", "\x41"}); },
                   std::string(79, 'a') + "\x83\n\x41\n"},
        ScreenCase{"MoveCursorOverwrites",
                   [] {
                     PrintText("0123456789", kNoLineEnd);
                     MoveCursor(1, 3);
                     PrintText("xy", kLineEnd);
                   },
                   "01xy456789\n"},
        ScreenCase{"MoveCursorPastTheEndFillsWithBlanks",
                   [] {
                     PrintText("ab", kNoLineEnd);
                     MoveCursor(1, 6);
                     PrintText("c", kLineEnd);
                   },
                   "ab   c\n"},
        ScreenCase{"PrintedBlanksStay", [] { PrintText("ab   ", kNoLineEnd); }, "ab   \n"},
        ScreenCase{"ProgressLineOverwrittenByARowAppearsOnce",
                   [] {
                     PrintText("(1/2) 930815.LOG", kNoLineEnd);
                     MoveCursor(CursorRow(), 1);
                     PrintText("ROW", kLineEnd);
                     PrintText("(2/2)", kNoLineEnd);
                   },
                   "ROW2) 930815.LOG\n(2/2)\n"},
        ScreenCase{"MoveWithoutPrintingLeavesTheRowEmpty", [] { MoveCursor(1, 40); }, ""},
        ScreenCase{"EmptyLinesAreRows", [] { PrintText("", kLineEnd);
                                             PrintText("", kLineEnd); },
                   "\n\n"},
        ScreenCase{"ClearScreenEmitsTheRowBeingBuilt",
                   [] {
                     PrintText("abc", kNoLineEnd);
                     ClearScreen();
                     PrintText("d", kNoLineEnd);
                   },
                   "abc\nd\n"},
        ScreenCase{"ClearScreenOnAnEmptyRowEmitsNothing",
                   [] {
                     PrintText("abc", kLineEnd);
                     ClearScreen();
                     ClearScreen();
                     MoveCursor(1, 1, 0);
                     PrintText("d", kLineEnd);
                   },
                   "abc\nd\n"},
        ScreenCase{"BeepGoesAheadOfTheRowBeingBuilt",
                   [] {
                     PrintText("abc", kNoLineEnd);
                     Beep();
                     PrintText("d", kLineEnd);
                   },
                   "\x07" "abcd\n"},
        ScreenCase{"ControlBytesShowAsQuestionMarks",
                   [] { PrintText(std::string("a\tb\x7f\r\n\x1b", 7) + std::string(1, '\0'),
                                  kLineEnd); },
                   "a?b?????\n"},
        ScreenCase{"ControlByteAsSecondByteShowsAsQuestionMark",
                   [] { PrintText("\x83\x0a" "b", kLineEnd); }, "\x83?b\n"},
        ScreenCase{"LoneLeadByteAtTheEndIsOneColumn",
                   [] {
                     PrintText("ab\x83", kNoLineEnd);
                     PrintText(std::to_string(CursorColumn()), kLineEnd);
                   },
                   "ab\x83" "4\n"},
        ScreenCase{"SetColourShowsNothingInATranscript",
                   [] {
                     SetColour(6);
                     PrintText("", kLineEnd);
                     SetColour(7);
                     PrintText("x", kLineEnd);
                   },
                   "\nx\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct TabCase {
  int printed;  // columns printed before
  int tab;
  std::string shown;  // what follows the printed columns, before the "X" printed after the tab
};

class TabToTest : public ::testing::TestWithParam<TabCase> {};

TEST_P(TabToTest, PrintsBlanksUpToTheColumn) {
  CapturedConsole console;
  PrintText(std::string(GetParam().printed, 'p'), kNoLineEnd);
  TabTo(GetParam().tab);
  PrintText("X", kNoLineEnd);
  EXPECT_EQ(console.Transcript(), std::string(GetParam().printed, 'p') + GetParam().shown + "X\n");
}

INSTANTIATE_TEST_SUITE_P(
    Console, TabToTest,
    ::testing::Values(TabCase{19, 52, std::string(32, ' ')},          // the banner
                      TabCase{59, 52, "\n" + std::string(51, ' ')},  // already past the column
                      TabCase{51, 52, ""},                           // already there
                      TabCase{0, 1, ""},
                      TabCase{0, 80, std::string(79, ' ')},
                      TabCase{19, 132, std::string(32, ' ')},  // beyond the width: modulo 80
                      TabCase{80, 10, "\n" + std::string(9, ' ')},  // past column 80
                      TabCase{80, 80, "\n" + std::string(79, ' ')},
                      TabCase{0, 160, ""},  // 160 modulo 80 is 0: column 1
                      TabCase{5, 0, "\n"}));

TEST(CursorTest, PastColumn80) {
  CapturedConsole console;
  PrintText(kA80, kNoLineEnd);
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(console.Emitted(), "");  // the move waits for the next character or CursorRow
  EXPECT_EQ(CursorRow(), 2);
  EXPECT_EQ(console.Emitted(), kA80 + "\n");
  EXPECT_EQ(CursorColumn(), 1);
  PrintText("b", kNoLineEnd);
  EXPECT_EQ(console.Transcript(), kA80 + "\nb\n");
}

TEST(CursorTest, FollowsThePrintedText) {
  CapturedConsole console;
  EXPECT_EQ(CursorRow(), 1);
  EXPECT_EQ(CursorColumn(), 1);
  PrintText("ab\x83\x41", kNoLineEnd);
  EXPECT_EQ(CursorColumn(), 5);
  PrintText("", kLineEnd);
  EXPECT_EQ(CursorRow(), 2);
  EXPECT_EQ(CursorColumn(), 1);
  MoveCursor(2, 70);
  EXPECT_EQ(CursorColumn(), 70);
}

TEST(CursorTest, RowsStayAt25WhenTheScreenScrolls) {
  CapturedConsole console;
  for (int i = 0; i < 24; ++i) PrintText("", kLineEnd);
  EXPECT_EQ(CursorRow(), 25);
  for (int i = 0; i < 10; ++i) PrintText(kA80, kNoLineEnd);
  EXPECT_EQ(CursorRow(), 25);
  ClearScreen();
  EXPECT_EQ(CursorRow(), 1);
}

TEST(ArgumentTest, BadCursorPositionsAndColoursFailWith5) {
  CapturedConsole console;
  struct BadCall {
    std::function<void()> call;
    const char* operation;
  };
  const std::vector<BadCall> calls = {
      {[] { MoveCursor(0, 1); }, "MoveCursor"},     {[] { MoveCursor(26, 1); }, "MoveCursor"},
      {[] { MoveCursor(1, 0); }, "MoveCursor"},     {[] { MoveCursor(1, 81); }, "MoveCursor"},
      {[] { MoveCursor(-1, 1); }, "MoveCursor"},    {[] { MoveCursor(1, 1, 2); }, "MoveCursor"},
      {[] { MoveCursor(1, 1, -1); }, "MoveCursor"}, {[] { SetColour(-1); }, "SetColour"},
      {[] { SetColour(32); }, "SetColour"},
  };
  for (size_t i = 0; i < calls.size(); ++i) {
    try {
      calls[i].call();
      ADD_FAILURE() << "call " << i << " did not fail";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.number(), kIllegalFunctionCall) << i;
      EXPECT_EQ(failure.operation(), calls[i].operation) << i;
      EXPECT_EQ(failure.file(), "") << i;
    }
  }
  // The failed calls changed nothing; the limits themselves are fine.
  EXPECT_EQ(CursorColumn(), 1);
  SetColour(0);
  SetColour(31);
  MoveCursor(25, 80, 1);
  MoveCursor(1, 1, 0);
  EXPECT_EQ(console.Transcript(), "");
}

TEST(FinishTest, EmitsTheLastRowOnce) {
  CapturedConsole console;
  PrintText("ab", kNoLineEnd);
  EXPECT_EQ(console.Transcript(), "ab\n");
  EXPECT_EQ(console.Emitted(), "");
  FinishConsole();
  FinishConsole();
  EXPECT_EQ(console.Emitted(), "ab\n");
  EXPECT_EQ(console.Transcript(), "ab\n");
}

TEST(FinishTest, EmptyRowEmitsNothing) {
  CapturedConsole console;
  PrintText("ab", kLineEnd);
  FinishConsole();
  EXPECT_EQ(console.Emitted(), "ab\n");
}

TEST(KeysTest, CapturedKeysComeOneBytePerPoll) {
  CapturedConsole console("\x1b" "a");
  EXPECT_EQ(PollKey(), "\x1b");
  EXPECT_EQ(PollKey(), "a");
  EXPECT_EQ(PollKey(), "");
  EXPECT_EQ(PollKey(), "");
}

// The terminal mode.

TEST(TerminalTest, BannerSequences) {
  CapturedConsole console(kTerminal);
  ClearScreen();
  MoveCursor(1, 1, 0);
  SetColour(3);
  PrintText("TORVIK", kNoLineEnd);
  SetColour(7);
  TabTo(10);
  PrintText("BY", kLineEnd);
  EXPECT_EQ(console.Emitted(),
            "\x1b[H\x1b[2J"
            "\x1b[H\x1b[?25l"
            "\x1b[36mTORVIK\x1b[37m   BY\r\n");
}

TEST(TerminalTest, ColourCodes) {
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "30"},  {1, "34"},  {2, "32"},  {3, "36"},  {4, "31"},  {5, "35"},  {6, "33"},
      {7, "37"},  {8, "90"},  {9, "94"},  {10, "92"}, {11, "96"}, {12, "91"}, {13, "95"},
      {14, "93"}, {15, "97"}, {16, "30"}, {19, "36"}, {22, "33"}, {23, "37"}, {31, "97"},
  };
  for (const auto& [colour, code] : cases) {
    CapturedConsole console(kTerminal);
    SetColour(colour);
    EXPECT_EQ(console.Emitted(), "\x1b[" + code + "m") << colour;
  }
}

TEST(TerminalTest, MovesWithinTheRowByColumn) {
  CapturedConsole console(kTerminal);
  PrintText("progress", kLineEnd);
  PrintText("ab", kNoLineEnd);
  MoveCursor(CursorRow(), 1);
  PrintText("row", kNoLineEnd);
  MoveCursor(2, 42);
  EXPECT_EQ(console.Emitted(), "progress\r\nab\x1b[1Grow\x1b[42G");
}

TEST(TerminalTest, WrapsWithCrLf) {
  CapturedConsole console(kTerminal);
  PrintText(std::string(81, 'a'), kNoLineEnd);
  PrintText(std::string(79, 'a') + "\x83\x41", kNoLineEnd);
  EXPECT_EQ(console.Emitted(),
            kA80 + "\r\na" + std::string(79, 'a') + "\r\n\x83\x41");
}

TEST(TerminalTest, CursorRowPastColumn80SendsTheLineEnd) {
  CapturedConsole console(kTerminal);
  PrintText(kA80, kNoLineEnd);
  EXPECT_EQ(CursorRow(), 2);
  EXPECT_EQ(console.Emitted(), kA80 + "\r\n");
}

TEST(TerminalTest, BeepAndControlBytes) {
  CapturedConsole console(kTerminal);
  PrintText("a", kNoLineEnd);
  Beep();
  PrintText("\x1b[31m", kNoLineEnd);  // from data: never reaches the terminal raw
  EXPECT_EQ(console.Emitted(), "a\x07?[31m");
}

struct EndCase {
  const char* name;
  ConsoleSettings settings;
  std::function<void()> actions;
  std::string end;  // what the end of the run adds
};

void PrintTo(const EndCase& end_case, std::ostream* out) { *out << end_case.name; }

class TerminalEndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(TerminalEndTest, RestoresTheScreen) {
  CapturedConsole console(GetParam().settings);
  GetParam().actions();
  const std::string before = console.Emitted();
  EXPECT_EQ(console.Transcript(), before + GetParam().end);
  FinishConsole();
  EXPECT_EQ(console.Emitted(), before + GetParam().end);
  FinishConsole();  // a second end adds nothing
  EXPECT_EQ(console.Emitted(), before + GetParam().end);
}

INSTANTIATE_TEST_SUITE_P(
    Console, TerminalEndTest,
    ::testing::Values(
        EndCase{"PlainLineOnlyGetsNoSequence", kTerminal,
                [] { PrintText("TORVIK.EXE Ver.2.20", kLineEnd); }, ""},
        EndCase{"PlainTextGetsItsLineEnd", kTerminal, [] { PrintText("ab", kNoLineEnd); },
                "\r\n"},
        EndCase{"PastColumn80GetsItsLineEnd", kTerminal, [] { PrintText(kA80, kNoLineEnd); },
                "\r\n"},
        EndCase{"ColourIsReset", kTerminal, [] { SetColour(7); PrintText("ab", kLineEnd); },
                "\x1b[0m\x1b[?25h"},
        EndCase{"ColourAndLineEnd", kTerminal,
                [] {
                  MoveCursor(1, 1, 0);
                  PrintText("ab", kNoLineEnd);
                },
                "\x1b[0m\x1b[?25h\r\n"},
        EndCase{"NoColourResetUnderNoColor", kTerminalNoColour,
                [] {
                  ClearScreen();
                  SetColour(3);
                  PrintText("ab", kNoLineEnd);
                },
                "\x1b[?25h\r\n"},
        EndCase{"NoColorSetColourSendsNothing", kTerminalNoColour,
                [] {
                  SetColour(3);
                  PrintText("ab", kLineEnd);
                },
                ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalTest, NoColorSendsNoColourSequence) {
  CapturedConsole console(kTerminalNoColour);
  SetColour(3);
  PrintText("ab", kNoLineEnd);
  SetColour(6);
  EXPECT_EQ(console.Emitted(), "ab");
}

// UTF-8 output: the row is converted as the cells hold it.

TEST(Utf8Test, TranscriptRowsAreConvertedByCharacter) {
  CapturedConsole console(kTranscriptUtf8);
  PrintText("\x83\x41\\\xa5", kLineEnd);            // ア, backslash, half-width middle dot
  PrintText("ab\x83", kNoLineEnd);                  // a lone lead byte is a character of its own
  PrintText("A", kLineEnd);
  PrintText("\x83\x41\x83\x41", kNoLineEnd);        // アア, then the second half of the first cut
  MoveCursor(3, 2);
  PrintText("B", kLineEnd);
  PrintText("\x80\xa0\xfd", kLineEnd);
  EXPECT_EQ(console.Transcript(),
            "\xe3\x82\xa2\\\xef\xbd\xa5\n"
            "ab?A\n"
            "?B\xe3\x82\xa2\n"
            "???\n");
}

TEST(Utf8Test, TerminalConvertsEachCharacter) {
  CapturedConsole console(ConsoleSettings{.terminal = true, .utf8 = true, .colour = true});
  PrintText("\x83\x41" "a\x83", kNoLineEnd);
  EXPECT_EQ(console.Emitted(), "\xe3\x82\xa2" "a?");
}

// Buffering: a device that counts its writes.

class CountingDevice : public ConsoleDevice {
 public:
  explicit CountingDevice(std::vector<std::string>* writes) : writes_(writes) {}
  void Write(std::string_view bytes) override { writes_->emplace_back(bytes); }
  std::string PollKey() override { return ""; }

 private:
  std::vector<std::string>* writes_;
};

TEST(BufferingTest, TranscriptGoesOutInLargeBlocks) {
  std::vector<std::string> writes;
  StartConsole(ConsoleSettings{}, std::make_unique<CountingDevice>(&writes));
  for (int i = 0; i < 2000; ++i) PrintText("row", kLineEnd);
  EXPECT_TRUE(writes.empty());
  PollKey();
  EXPECT_TRUE(writes.empty());
  FinishConsole();
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].size(), 8000u);
  StartDefaultConsole();
}

TEST(BufferingTest, TerminalFlushesWhileItPrintsAndBeforeAPoll) {
  std::vector<std::string> writes;
  StartConsole(kTerminal, std::make_unique<CountingDevice>(&writes));
  for (int i = 0; i < 1000; ++i) PrintText(".", kNoLineEnd);
  EXPECT_LE(writes.size(), 1u);  // not one write per character
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  PrintText("x", kNoLineEnd);  // more than 100 ms since the last flush
  ASSERT_FALSE(writes.empty());
  EXPECT_EQ(writes.back().back(), 'x');
  PrintText("y", kNoLineEnd);
  PollKey();
  EXPECT_EQ(writes.back(), "y");
  StartDefaultConsole();
}

}  // namespace
}  // namespace torvik
