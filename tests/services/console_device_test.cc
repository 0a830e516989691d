// The console device on a descriptor: everything written arrives; a reader that has gone makes
// the output disappear without ending the run.
#include "services/console_device.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "services/console.h"
#include "support/read_all.h"
#include "support/standard_error.h"

namespace torvik {
namespace {

using testing::ReadAll;
using testing::StandardErrorOf;

TEST(DescriptorDeviceTest, WritesEverything) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  DescriptorDevice device(ends[1]);
  device.Write("abc");
  device.Write(std::string(1000, 'x'));
  EXPECT_EQ(device.PollKey(), "");  // no keyboard
  close(ends[1]);
  EXPECT_EQ(ReadAll(ends[0]), "abc" + std::string(1000, 'x'));
  close(ends[0]);
}

TEST(DescriptorDeviceTest, NonBlockingDescriptorStillGetsEverything) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  fcntl(ends[1], F_SETFL, O_NONBLOCK);
  const std::string big(200000, 'y');  // more than a pipe holds at once
  const pid_t reader = fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    close(ends[1]);
    _exit(ReadAll(ends[0]) == big ? 0 : 1);
  }
  close(ends[0]);
  DescriptorDevice(ends[1]).Write(big);
  close(ends[1]);
  int status = 0;
  ASSERT_EQ(waitpid(reader, &status, 0), reader);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// What a signal handler writes: a descriptor that takes nothing (a full pipe, a terminal whose
// output is stopped) makes the write give up instead of waiting, and the descriptor's flags,
// which the shell shares, are put back afterwards.
TEST(DescriptorDeviceTest, WritingWithoutWaitingGivesUpAndRestoresTheFlags) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  fcntl(ends[1], F_SETFL, O_NONBLOCK);
  const std::string block(4096, 'f');
  while (write(ends[1], block.data(), block.size()) > 0) {
  }
  fcntl(ends[1], F_SETFL, 0);  // full, and blocking again as a terminal would be
  DescriptorDevice device(ends[1]);
  const int flags = BeginWritingWithoutWaiting(ends[1]);
  device.Write("\x1b[0m\x1b[?25h");  // returns: the pipe takes nothing
  EndWritingWithoutWaiting(ends[1], flags);
  EXPECT_EQ(fcntl(ends[1], F_GETFL) & O_NONBLOCK, 0);

  // Afterwards the device waits again and delivers everything.
  const pid_t reader = fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    close(ends[1]);
    const std::string got = ReadAll(ends[0]);
    _exit(got.size() > 4 && got.substr(got.size() - 4) == "done" ? 0 : 1);
  }
  close(ends[0]);
  device.Write("done");
  close(ends[1]);
  int status = 0;
  ASSERT_EQ(waitpid(reader, &status, 0), reader);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(DescriptorDeviceTest, ReaderGoneDropsTheOutputAndTheRunGoesOn) {
  std::signal(SIGPIPE, SIG_IGN);  // as the process start-up does
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  StartConsole(ConsoleSettings{.terminal = true, .utf8 = false, .colour = true},
               std::make_unique<DescriptorDevice>(ends[1]));
  SetColour(7);
  PrintText(std::string(100000, 'z'), kLineEnd);
  FlushConsole();
  PrintText("more", kLineEnd);
  FinishConsole();
  EXPECT_EQ(CursorColumn(), 1);
  StartDefaultConsole();
  close(ends[1]);
  std::signal(SIGPIPE, SIG_DFL);
}

TEST(DescriptorDeviceTest, AFullDiskIsNotedOnceAndTheRunGoesOn) {
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  const std::string noted = StandardErrorOf([&] {
    DescriptorDevice device(full);
    for (int i = 0; i < 3; ++i) {
      device.Write("abc");
      device.Flush();
    }
  });
  close(full);
  EXPECT_EQ(noted,
            "torvik: cannot write to standard output: No space left on device; the run goes on "
            "without console output\n");
}

TEST(DescriptorDeviceTest, AReaderThatHasGoneIsNotNoted) {
  std::signal(SIGPIPE, SIG_IGN);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  const std::string noted = StandardErrorOf([&] {
    DescriptorDevice device(ends[1]);
    device.Write("abc");
    device.Flush();
  });
  close(ends[1]);
  std::signal(SIGPIPE, SIG_DFL);
  EXPECT_EQ(noted, "");
}

}  // namespace
}  // namespace torvik
