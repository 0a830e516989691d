// SPDX-License-Identifier: MIT
// The screen model in both modes: wrapping, overwriting, rows, tabs, colours and the end.
#include "services/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "failure/failure.h"
#include "services/sjis_to_utf8.h"
#include "support/captured_console.h"
#include "text/sjis.h"

namespace torvik {
namespace {

using testing::CapturedConsole;

// Fills one row exactly, which leaves the cursor past column 80 with the move to the next row
// still owed. Many cases below turn on who carries out that move.
const std::string kA80(80, 'a');

constexpr ConsoleSettings kTerminal{.terminal = true, .utf8 = false, .colour = true};
constexpr ConsoleSettings kTerminalNoColour{.terminal = true, .utf8 = false, .colour = false};
constexpr ConsoleSettings kTranscriptUtf8{.terminal = false, .utf8 = true, .colour = true};

struct ScreenCase {
  // Also serves as the test's name suffix through the lambda at the end of the instantiation, so
  // it has to be unique in its list and made of letters and digits, as GoogleTest requires.
  const char* name;
  // Run after the test has set up its CapturedConsole, so the calls inside act on that console and
  // start at row 1, column 1.
  std::function<void()> actions;
  std::string transcript;
};

// GoogleTest finds this overload by the type of its argument and uses it to show the parameter;
// otherwise it would dump the struct's bytes. It has to stay in the namespace of ScreenCase.
void PrintTo(const ScreenCase& screen_case, std::ostream* out) { *out << screen_case.name; }

// Each text gets a PrintText call of its own. Joining them first would turn a lead byte at the end
// of one and the byte opening the next into a pair, which is what the split-pair case must avoid.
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
                     // The 80th character does not wrap by itself. The "b" of the second call
                     // finds the cursor past column 80 and moves to the next row first, so there
                     // is one line end between the two and no empty row.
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
                     // Columns count from 1, so column 3 is the "2". The two characters replace
                     // "23", and the rest of the row stays although the line end comes at column
                     // 5.
                     PrintText("0123456789", kNoLineEnd);
                     MoveCursor(1, 3);
                     PrintText("xy", kLineEnd);
                   },
                   "01xy456789\n"},
        ScreenCase{"MoveCursorPastTheEndFillsWithBlanks",
                   [] {
                     // "ab" fills columns 1 and 2 and "c" lands in column 6, so columns 3 to 5
                     // become blanks.
                     PrintText("ab", kNoLineEnd);
                     MoveCursor(1, 6);
                     PrintText("c", kLineEnd);
                   },
                   "ab   c\n"},
        ScreenCase{"PrintedBlanksStay", [] { PrintText("ab   ", kNoLineEnd); }, "ab   \n"},
        ScreenCase{"ProgressLineOverwrittenByARowAppearsOnce",
                   [] {
                     // The move back does not erase anything: "ROW" covers only "(1/", and the
                     // tail of the longer progress text remains in the finished row.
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
                     // The line end has already put "abc" out and left the row empty, so neither
                     // ClearScreen has a row to emit and no blank line appears between "abc" and
                     // "d".
                     PrintText("abc", kLineEnd);
                     ClearScreen();
                     ClearScreen();
                     MoveCursor(1, 1, 0);
                     PrintText("d", kLineEnd);
                   },
                   "abc\nd\n"},
        ScreenCase{"BeepGoesAheadOfTheRowBeingBuilt",
                   [] {
                     // The bell goes straight to the output while "abc" is still held as an
                     // unfinished row, hence the bell byte stands before the whole row "abcd".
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
                     // The lead byte has no second byte within this call, so it counts as a single
                     // character in column 3 and the cursor reports column 4.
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
  const char* name;
  int printed;  // columns printed before
  int tab;
  std::string shown;  // what follows the printed columns, before the "X" printed after the tab
};

void PrintTo(const TabCase& tab_case, std::ostream* out) { *out << tab_case.name; }

class TabToTest : public ::testing::TestWithParam<TabCase> {};

// The "X" marks where the tab stopped. Without it a tab that prints nothing could not be told from
// one that only moved the cursor.
TEST_P(TabToTest, PrintsBlanksUpToTheColumn) {
  CapturedConsole console;
  PrintText(std::string(GetParam().printed, 'p'), kNoLineEnd);
  TabTo(GetParam().tab);
  PrintText("X", kNoLineEnd);
  EXPECT_EQ(console.Transcript(), std::string(GetParam().printed, 'p') + GetParam().shown + "X\n");
}

// With 19 columns printed the cursor is in column 20, so a tab to 52 takes 32 blanks. Beyond 80
// the remainder counts: 132 gives 52, and 160 gives 0, which is taken as column 1. A cursor
// already past the target starts a new row first: after 59 columns, a tab to 52 is a line end and
// 51 blanks.
INSTANTIATE_TEST_SUITE_P(
    Console, TabToTest,
    ::testing::Values(TabCase{"TheBanner", 19, 52, std::string(32, ' ')},
                      TabCase{"AlreadyPastTheColumn", 59, 52, "\n" + std::string(51, ' ')},
                      TabCase{"AlreadyThere", 51, 52, ""},
                      TabCase{"Column1", 0, 1, ""},
                      TabCase{"Column80", 0, 80, std::string(79, ' ')},
                      TabCase{"BeyondTheWidthModulo80", 19, 132, std::string(32, ' ')},
                      TabCase{"PastColumn80", 80, 10, "\n" + std::string(9, ' ')},
                      TabCase{"PastColumn80To80", 80, 80, "\n" + std::string(79, ' ')},
                      TabCase{"Column160IsColumn1", 0, 160, ""},
                      TabCase{"Column0", 5, 0, "\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// CursorColumn reports the owed move as column 1 without performing it, while CursorRow does
// perform it and so emits the full row. The order of the checks matters, since asking for the row
// changes the state.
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

// 24 line ends lead from row 1 to row 25. The ten full rows after that scroll, and the row number
// stays at the bottom until ClearScreen sets it back to 1.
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
  // A call that returns normally is reported by ADD_FAILURE, and the loop goes on, so one run
  // shows the result for each call in the list.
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
  // Colours run from 0 to 31, rows to 25, columns to 80, and the third argument of MoveCursor is 0
  // or 1. As none of these calls prints a character, the transcript stays empty even after the
  // move to column 80.
  SetColour(0);
  SetColour(31);
  MoveCursor(25, 80, 1);
  MoveCursor(1, 1, 0);
  EXPECT_EQ(console.Transcript(), "");
}

TEST(FinishTest, EmitsTheLastRowOnce) {
  CapturedConsole console;
  PrintText("ab", kNoLineEnd);
  EXPECT_EQ(console.Emitted(), "");  // the row waits for its end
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
  // The literal is in two parts because "a" is a hexadecimal digit and would otherwise be read as
  // part of the \x escape. Other literals in these tests are split for the same reason.
  CapturedConsole console("\x1b" "a");
  EXPECT_EQ(PollKey(), "\x1b");
  EXPECT_EQ(PollKey(), "a");
  EXPECT_EQ(PollKey(), "");
  EXPECT_EQ(PollKey(), "");
}

// The terminal mode.

TEST(TerminalTest, BannerSequences) {
  // The 0 given to MoveCursor hides the cursor, seen as \x1b[?25l after the move home. "TORVIK"
  // ends in column 6, so the tab to column 10 sends three blanks. Colour 7 is sent as 39, the
  // terminal's default foreground, and not as white.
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
            "\x1b[36mTORVIK\x1b[39m   BY\r\n");
}

TEST(TerminalTest, ColourCodes) {
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "30"},  {1, "34"},  {2, "32"},  {3, "36"},  {4, "31"},  {5, "35"},  {6, "33"},
      {7, "39"},  {8, "90"},  {9, "94"},  {10, "92"}, {11, "96"}, {12, "91"}, {13, "95"},
      {14, "93"}, {15, "97"}, {16, "30"}, {19, "36"}, {22, "33"}, {23, "39"}, {31, "97"},
  };
  // Colours 16 to 31 repeat the codes of 0 to 15, as 19 gives 36 like colour 3. Each pair gets a
  // new console, so the output holds nothing but the one sequence under test.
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
  // Row 2 is the row the cursor is already in, because "progress" ended row 1. That is why the
  // move is sent as a column alone, without a row number.
  MoveCursor(2, 42);
  EXPECT_EQ(console.Emitted(), "progress\r\nab\x1b[1Grow\x1b[42G");
}

TEST(TerminalTest, WrapsWithCrLf) {
  CapturedConsole console(kTerminal);
  PrintText(std::string(81, 'a'), kNoLineEnd);
  // The lone "a" left on the second row and these 79 fill it to column 80. The pair then finds the
  // cursor past the edge, so it wraps without the blank that a pair starting in column 80 would
  // need.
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
  // The escape byte becomes a question mark, and the printable rest of the sequence goes out as
  // ordinary text.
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

// The actions may send output themselves, so the end is checked as what FinishConsole adds to the
// state before it.
TEST_P(TerminalEndTest, RestoresTheScreen) {
  CapturedConsole console(GetParam().settings);
  GetParam().actions();
  const std::string before = console.Emitted();
  FinishConsole();
  EXPECT_EQ(console.Emitted(), before + GetParam().end);
  FinishConsole();  // a second end adds nothing
  EXPECT_EQ(console.Emitted(), before + GetParam().end);
}

// The restoring sequences are sent only if the run sent a sequence before: plain text gets at most
// its line end. They come ahead of that line end, and without colour only the cursor is shown
// again. SetColour under that setting sends nothing, so it leaves nothing to restore.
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
  // Two pairs fill columns 1 to 4. The "B" replaces the second half of the first pair, whose first
  // half is then alone and converts to a question mark; the pair in columns 3 and 4 stays whole.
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
  // Keeps each call as an element of its own, so the vector shows both how many writes there were
  // and how the bytes were divided among them.
  void Write(std::string_view bytes) override { writes_->emplace_back(bytes); }
  std::string PollKey() override { return ""; }

 private:
  // Not owned: the vector belongs to the test and has to outlive the console's use of this device.
  std::vector<std::string>* writes_;
};

TEST(BufferingTest, TranscriptGoesOutInLargeBlocks) {
  std::vector<std::string> writes;
  StartConsole(ConsoleSettings{}, std::make_unique<CountingDevice>(&writes));
  // Each row is three letters and a line end, so 2000 rows make the 8000 bytes expected in the
  // single write at the end. Polling a key does not flush a transcript.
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
  // The thousand dots cross twelve row ends, and even the line ends sent there must not cause a
  // write each. One write is allowed, since the loop itself may run into a timed flush.
  for (int i = 0; i < 1000; ++i) PrintText(".", kNoLineEnd);
  EXPECT_LE(writes.size(), 1u);  // not one write per character
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  PrintText("x", kNoLineEnd);  // more than 100 ms since the last flush
  ASSERT_FALSE(writes.empty());
  EXPECT_EQ(writes.back().back(), 'x');
  PrintText("y", kNoLineEnd);
  // A poll sends what is waiting, so a user sees the text before the program looks for a key. The
  // last write holds only "y" because "x" had already gone out.
  PollKey();
  EXPECT_EQ(writes.back(), "y");
  StartDefaultConsole();
}

// Printing whole runs of characters at once against the rules applied one character at a time.

// The screen as the rules state it, character by character and cell by cell: what a console
// must show for the same calls.
class ModelScreen {
 public:
  explicit ModelScreen(const ConsoleSettings& settings)
      : terminal_(settings.terminal), utf8_(settings.utf8) {}

  // Characters are cut within this one text, so a lead byte at its end is passed on alone and does
  // not join the first byte of the next call.
  void Print(std::string_view text, bool line_end) {
    for (size_t i = 0; i < text.size();) {
      const size_t length = CharBytesAt(text, i);
      Character(text.substr(i, length));
      i += length;
    }
    if (line_end) NewRow();
  }

  void Tab(int column) {
    if (column > kScreenColumns) column %= kScreenColumns;
    if (column < 1) column = 1;
    // A full row has column_ at 81, above any target, so the owed move happens here too: a tab to
    // 80 gives a new row and 79 blanks.
    if (column_ > column) NewRow();
    while (column_ < column) Character(" ");
  }

  // MoveCursor(CursorRow(), column).
  void MoveInRow(int column) {
    // Carries out an owed move to the next row before the column is set; otherwise a full row
    // would be overwritten instead of a new one begun.
    Row();
    column_ = column;
    if (terminal_) output_ += "\x1b[" + std::to_string(column) + "G";
  }

  int Row() {
    if (column_ > kScreenColumns) NewRow();
    return row_;
  }
  // Only reports: the owed move stays owed, unlike in Row().
  int Column() const { return column_ > kScreenColumns ? 1 : column_; }
  void Bell() { output_ += '\x07'; }

  // What was emitted, and in a transcript the row being built as the end of the run emits it.
  std::string Shown() const {
    // Only a transcript holds back a row. With length_ at 0, as after a line end or a mere cursor
    // move, there is nothing to add.
    return output_ + (terminal_ || length_ == 0 ? "" : Row(cells_) + "\n");
  }

 private:
  struct Cell {
    char byte = ' ';
    int part = 0;  // 0 a character of its own, 1 the first byte of a pair, 2 its second
  };

  void Character(std::string_view character) {
    std::string shown(character);
    for (char& byte : shown) {
      const auto value = static_cast<unsigned char>(byte);
      if (value < 0x20 || value == 0x7F) byte = '?';
    }
    // Has to come before the check for column 80: it brings the cursor from 81 to 1, where a pair
    // fits. A pair that does start in column 80 leaves a blank there and goes whole to the next
    // row.
    if (column_ > kScreenColumns) NewRow();
    if (shown.size() == 2 && column_ == kScreenColumns) {
      Store(" ");
      NewRow();
    }
    Store(shown);
  }

  void Store(const std::string& shown) {
    if (terminal_) {
      output_ += utf8_ ? encoder_.Convert(shown) : shown;
    } else {
      for (size_t k = 0; k < shown.size(); ++k) {
        cells_[column_ - 1 + k] = {shown[k], shown.size() == 2 ? static_cast<int>(k) + 1 : 0};
      }
      // Blanks the columns skipped by a cursor move. NewRow does not clear cells_, so these could
      // still hold characters of an earlier row. With "ab" printed and the cursor in column 6,
      // cells 2 to 4 are blanked. Doing it here and not at the move keeps a row empty if nothing
      // is printed after the move.
      for (int k = length_; k < column_ - 1; ++k) cells_[k] = Cell{};
      // The larger value wins, so overwriting the start of a row does not cut off its tail.
      length_ = std::max(length_, column_ - 1 + static_cast<int>(shown.size()));
    }
    column_ += static_cast<int>(shown.size());
  }

  void NewRow() {
    output_ += terminal_ ? "\r\n" : Row(cells_) + "\n";
    length_ = 0;
    row_ = std::min(row_ + 1, kScreenRows);
    column_ = 1;
  }

  std::string Row(const std::vector<Cell>& cells) const {
    std::string row;
    for (int k = 0; k < length_;) {
      // Two cells form one character only if a first half is directly followed by a second half
      // within the row. A half whose partner was overwritten is converted alone.
      const bool pair = cells[k].part == 1 && k + 1 < length_ && cells[k + 1].part == 2;
      const std::string character =
          pair ? std::string{cells[k].byte, cells[k + 1].byte} : std::string(1, cells[k].byte);
      row += utf8_ ? encoder_.Convert(character) : character;
      k += pair ? 2 : 1;
    }
    return row;
  }

  bool terminal_;
  bool utf8_;
  // Mutable because Row(cells) converts characters and is const, as Shown requires.
  mutable SjisToUtf8 encoder_;
  std::vector<Cell> cells_ = std::vector<Cell>(kScreenColumns);
  // Columns of cells_ that belong to the current row; whatever lies beyond is left over. It stays
  // 0 in terminal mode, where characters go straight to output_.
  int length_ = 0;
  int row_ = 1;
  // Runs from 1 to 81, where 81 means a full row whose move to the next one is still owed.
  int column_ = 1;
  std::string output_;
};

// Random texts of the bytes that matter: plain ones, blanks, control bytes, lead bytes, second
// bytes of every kind, bytes that do not convert.
std::string RandomText(std::mt19937& random) {
  static constexpr char kBytes[] =
      "aZ09 ~\\"                                              // plain bytes
      "\x00\x09\x0a\x0d\x1a\x1b\x7f"                          // control bytes
      "\x81\x83\x88\x9f\xe0\xea\xfc"                          // lead bytes
      "\x40\x41\x5b\x5c\x7e\x80\x9e\xa0\xa5\xb1\xdf\xfd\xff"  // second bytes, kana, unconvertible
      "\x81\x40\x83\x41\x83\x5c";                             // whole characters
  // Half the texts are short, so that many calls meet within one row; the others reach up to 200
  // bytes and can wrap more than once in a single call.
  const size_t length = std::uniform_int_distribution<size_t>(0, 1)(random) == 0
                            ? std::uniform_int_distribution<size_t>(0, 12)(random)
                            : std::uniform_int_distribution<size_t>(0, 200)(random);
  std::string text;
  // The size comes from sizeof because the table holds a NUL byte of its own, at which a string
  // length would stop. Bytes are drawn singly, so pairs arise by chance, and listing some bytes
  // twice makes them likelier.
  std::uniform_int_distribution<size_t> pick(0, sizeof kBytes - 2);  // not the final NUL
  for (size_t i = 0; i < length; ++i) text += kBytes[pick(random)];
  return text;
}

TEST(RunPrintingTest, RandomCallsShowWhatTheCharacterByCharacterRulesShow) {
  // Colour is off in the terminal modes because the model knows no colours.
  const std::vector<std::pair<const char*, ConsoleSettings>> modes = {
      {"transcript", ConsoleSettings{}},
      {"transcript UTF-8", kTranscriptUtf8},
      {"terminal", kTerminalNoColour},
      {"terminal UTF-8", ConsoleSettings{.terminal = true, .utf8 = true, .colour = false}},
  };
  for (const auto& [mode, settings] : modes) {
    // The seeds are fixed, so a failure can be repeated from the mode and seed in the trace.
    for (unsigned seed = 1; seed <= 150; ++seed) {
      SCOPED_TRACE(std::string(mode) + ", seed " + std::to_string(seed));
      std::mt19937 random(seed);
      CapturedConsole console(settings);
      ModelScreen model(settings);
      for (int step = 0; step < 60; ++step) {
        switch (std::uniform_int_distribution<int>(0, 9)(random)) {
          case 0: {
            const int column = std::uniform_int_distribution<int>(1, kScreenColumns)(random);
            MoveCursor(CursorRow(), column);
            model.MoveInRow(column);
            break;
          }
          case 1: {
            // Reaches from 0 past 160, so it covers the column below 1, the remainders after 80
            // and 160 itself.
            const int column = std::uniform_int_distribution<int>(0, 170)(random);
            TabTo(column);
            model.Tab(column);
            break;
          }
          case 2:
            // Asking for the row performs an owed move, so this must be done on both sides, and it
            // is a step of its own rather than a check after each step.
            ASSERT_EQ(CursorRow(), model.Row()) << "step " << step;
            break;
          case 3:
            Beep();
            model.Bell();
            break;
          // Six of the ten values print text, and about a quarter of those prints end the row.
          default: {
            const std::string text = RandomText(random);
            const bool line_end = std::uniform_int_distribution<int>(0, 3)(random) == 0;
            PrintText(text, line_end);
            model.Print(text, line_end);
            break;
          }
        }
        // Reading the column changes neither side, so it can follow each step without hiding a
        // difference in when the row wraps. ASSERT stops at the first mismatch, since later steps
        // would only repeat it.
        ASSERT_EQ(CursorColumn(), model.Column()) << "step " << step;
      }
      if (settings.terminal) {
        EXPECT_EQ(console.Emitted(), model.Shown());
      } else {
        EXPECT_EQ(console.Transcript(), model.Shown());
      }
    }
  }
}

}  // namespace
}  // namespace torvik
