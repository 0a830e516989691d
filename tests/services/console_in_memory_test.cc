// SPDX-License-Identifier: MIT
// The console kept in memory for a run whose standard output carries an export.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/console.h"

namespace torvik {
namespace {

TEST(ConsoleInMemoryTest, KeepsTheLinesWithoutBellsOrEmptyLines) {
  KeepConsoleInMemory();
  ClearScreen();
  SetColour(3);
  PrintText("announcement", kLineEnd);
  PrintText("", kLineEnd);
  Beep();
  PrintText("message", kLineEnd);
  PrintText("row being built", kNoLineEnd);
  EXPECT_EQ(TakeConsoleLines(),
            (std::vector<std::string>{"announcement", "message", "row being built"}));
  EXPECT_EQ(TakeConsoleLines(), std::vector<std::string>{});  // the record is emptied
  PrintText("later", kLineEnd);
  EXPECT_EQ(TakeConsoleLines(), std::vector<std::string>{"later"});
  StartDefaultConsole();
}

TEST(ConsoleInMemoryTest, KeepsAtMostItsBufferAndDropsTheRest) {
  KeepConsoleInMemory();
  for (int i = 0; i < 1000; ++i) PrintText(std::string(79, 'x'), kLineEnd);
  size_t bytes = 0;
  for (const std::string& line : TakeConsoleLines()) bytes += line.size();  // line ends not counted
  EXPECT_LE(bytes, 16384u);
  EXPECT_GT(bytes, 15000u);
  StartDefaultConsole();
}

}  // namespace
}  // namespace torvik
