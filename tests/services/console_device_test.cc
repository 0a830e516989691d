// SPDX-License-Identifier: MIT
// The console device on a descriptor: everything written arrives; a reader that has gone makes
// the output disappear without ending the run.
#include "services/console_device.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "services/console.h"
#include "support/read_all.h"
#include "support/standard_error.h"

namespace torvik {
namespace {

using testing::ReadAll;
using testing::ReadSome;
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
// output is stopped) is waited for at most 200 ms in all, then the bytes are given up; one whose
// reader comes back within that time gets them. The descriptor's flags, which the shell shares,
// are put back afterwards.
TEST(DescriptorDeviceTest, BoundedWritingWaitsAtMost200MsAndRestoresTheFlags) {
  using namespace std::chrono_literals;
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  fcntl(ends[1], F_SETFL, O_NONBLOCK);
  const std::string block(4096, 'f');
  std::size_t full = 0;
  for (ssize_t n; (n = write(ends[1], block.data(), block.size())) > 0;) full += n;
  fcntl(ends[1], F_SETFL, 0);  // full, and blocking again as a terminal would be
  DescriptorDevice device(ends[1]);
  const auto started = std::chrono::steady_clock::now();
  int flags = BeginBoundedWriting(ends[1]);
  device.Write("\x1b[0m\x1b[?25h");  // returns: nobody takes it
  device.Write("more");               // the time is up: given up at once
  EndBoundedWriting(ends[1], flags);
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_GE(took, 190ms);
  EXPECT_LT(took, 400ms);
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

  // A reader that comes back 50 ms after the handler began: the handler's bytes arrive.
  ASSERT_EQ(pipe(ends), 0);
  fcntl(ends[1], F_SETFL, O_NONBLOCK);
  while (write(ends[1], block.data(), block.size()) > 0) {
  }
  fcntl(ends[1], F_SETFL, 0);
  std::thread reader_within([&] {
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(ReadSome(ends[0], full, 1000).size(), full);
  });
  DescriptorDevice slow(ends[1]);
  flags = BeginBoundedWriting(ends[1]);
  slow.Write("\x1b[0m");
  EndBoundedWriting(ends[1], flags);
  reader_within.join();
  EXPECT_EQ(ReadSome(ends[0], 64, 100), "\x1b[0m");
  close(ends[0]);
  close(ends[1]);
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
