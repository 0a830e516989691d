// SPDX-License-Identifier: MIT
// What the tool writes, where the entry it writes is not an ordinary file of the user's: a
// read-only list stays as it is, a list replaced by root keeps its owner, its ACL and extended
// attributes, another user's symbolic link is not followed nor another user's list in a sticky
// directory replaced, the user's own hidden files stay, and a PILOT.TXT that is a FIFO is refused
// rather than waited for, while a symbolic link to a file is written through.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ended_process.h"
#include "support/file_attributes.h"
#include "support/read_all.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace torvik::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr unsigned kOtherUser = 65534;  // nobody, for the checks that root would pass
// ＱＶ：ランキング, the head of the list's title
const std::string kTitleHead = "\x82p\x82u\x81" "F\x83\x89\x83\x93\x83L\x83\x93\x83O";

std::string LastLine(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text.substr(text.rfind('\n') + 1);
}

// A directory with the example logs and list, owned by `user` when the test runs as root.
void LayOut(const TempDir& dir, bool as_other_user) {
  for (const char* name : {"930815.LOG", "930816.LOG", "TORVIK.LST"}) {
    dir.Write(name, Example(name));
  }
  if (!as_other_user) return;
  fs::permissions(dir.path(), fs::perms(0755));
  for (const fs::path& path : {dir.path(), dir.path() / "930815.LOG", dir.path() / "930816.LOG",
                               dir.path() / "TORVIK.LST"}) {
    ASSERT_EQ(::chown(path.c_str(), kOtherUser, kOtherUser), 0);
  }
}

// The user may not write the list (access(W_OK) fails): the run fails at the open for writing,
// before the title is shown, and the list stays. Root passes that check, so then the test runs as
// another user.
TEST(OutputFiles, AReadOnlyListIsNotReplaced) {
  const bool root = ::geteuid() == 0;
  TempDir dir;
  LayOut(dir, root);
  fs::permissions(dir.path() / "TORVIK.LST", fs::perms(0444));
  BinaryRun run = BinaryRunIn(dir, {"/A"});
  if (root) run.user_id = kOtherUser;
  const BinaryResult result = RunTorvikBinary(run);
  EXPECT_EQ(result.exit_status, 255) << result.standard_output;
  EXPECT_EQ(LastLine(result.standard_output),
            "Path/File access error in module TORVIK   at OpenOutput TORVIK.LST");
  EXPECT_EQ(result.standard_output.find(kTitleHead), std::string::npos);
  EXPECT_EQ(dir.Read("TORVIK.LST"), Example("TORVIK.LST"));
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"930815.LOG", "930816.LOG", "TORVIK.LST"}));
}

// Root updating a player's list: the new list is the player's, as the old one was.
TEST(OutputFiles, AListReplacedByRootKeepsItsOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root replaces another user's list";
  TempDir dir;
  LayOut(dir, true);
  fs::permissions(dir.path() / "TORVIK.LST", fs::perms(0640));
  const BinaryResult result = RunIn(dir, {"/A"});
  EXPECT_EQ(result.exit_status, 0) << result.standard_output;
  EXPECT_NE(dir.Read("TORVIK.LST"), Example("TORVIK.LST"));
  struct stat info;
  ASSERT_EQ(::stat(dir.File("TORVIK.LST").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, kOtherUser);
  EXPECT_EQ(info.st_gid, kOtherUser);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A player's symbolic link, in the player's directory, pointing where only root may write: root's
// run refuses it at the open for writing, before the title is shown, and creates nothing there.
// The player's own run writes through the same kind of link.
TEST(OutputFiles, APlayersLinkDoesNotPointRootsRunElsewhere) {
  if (::geteuid() != 0) GTEST_SKIP() << "a run as root in another user's directory needs root";
  struct Job {
    const char* what;
    std::string written;
    std::vector<std::string> arguments;
  };
  const Job jobs[] = {{"list", "TORVIK.LST", {"/A"}}, {"pilot file", "PILOT.TXT", {"ZEBO.DAT"}}};
  for (const Job& job : jobs) {
    SCOPED_TRACE(job.what);
    TempDir root_only;
    fs::permissions(root_only.path(), fs::perms(0700));
    TempDir dir;
    LayOut(dir, true);
    dir.Write("ZEBO.DAT", Example("ZEBO.DAT"));
    fs::remove(dir.path() / job.written);
    const fs::path link = dir.path() / job.written;
    fs::create_symlink(root_only.path() / "created-by-root", link);
    ASSERT_EQ(::lchown(link.c_str(), kOtherUser, kOtherUser), 0);

    const BinaryResult refused = RunIn(dir, job.arguments);
    EXPECT_EQ(refused.exit_status, 255) << refused.standard_output;
    EXPECT_EQ(LastLine(refused.standard_output),
              "Path/File access error in module TORVIK   at OpenOutput " + job.written);
    EXPECT_EQ(refused.standard_output.find(kTitleHead), std::string::npos);
    EXPECT_EQ(root_only.List(), std::vector<std::string>{});

    dir.Write("mine/" + job.written, "");
    ASSERT_EQ(::chown((dir.path() / "mine").c_str(), kOtherUser, kOtherUser), 0);
    ASSERT_EQ(::chown((dir.path() / "mine" / job.written).c_str(), kOtherUser, kOtherUser), 0);
    fs::remove(link);
    fs::create_symlink("mine/" + job.written, link);
    ASSERT_EQ(::lchown(link.c_str(), kOtherUser, kOtherUser), 0);
    BinaryRun own = BinaryRunIn(dir, job.arguments);
    own.user_id = kOtherUser;
    const BinaryResult written = RunTorvikBinary(own);
    EXPECT_EQ(written.exit_status, 0) << written.standard_output;
    EXPECT_NE(dir.Read("mine/" + job.written), "");
    EXPECT_TRUE(fs::is_symlink(link));
  }
}

// In a sticky directory (such as /tmp) a user may not replace another user's file, even one they
// may write: the run, and the dry run, fail at the open for writing, before the title, rather
// than at the rename after the whole list was shown.
TEST(OutputFiles, AnotherUsersListInAStickyDirectoryIsRefusedAtTheOpen) {
  if (::geteuid() != 0) GTEST_SKIP() << "lists of two users need root to lay out";
  constexpr unsigned kRunner = 65533;  // a second player, beside kOtherUser
  struct Case {
    const char* what;
    fs::perms directory;
    unsigned list_owner;
    std::vector<std::string> arguments;
    int status;
  };
  const Case cases[] = {
      {"sticky, another user's list", fs::perms(01777), kOtherUser, {"/A"}, 255},
      {"sticky, dry run", fs::perms(01777), kOtherUser, {"--dry-run", "/A"}, 255},
      {"sticky, the runner's list", fs::perms(01777), kRunner, {"/A"}, 0},
      {"not sticky, another user's list", fs::perms(0777), kOtherUser, {"/A"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    LayOut(dir, false);
    fs::permissions(dir.path() / "TORVIK.LST", fs::perms(0666));
    ASSERT_EQ(::chown(dir.File("TORVIK.LST").c_str(), c.list_owner, c.list_owner), 0);
    fs::permissions(dir.path(), c.directory);
    BinaryRun run = BinaryRunIn(dir, c.arguments);
    run.user_id = kRunner;
    const BinaryResult result = RunTorvikBinary(run);
    EXPECT_EQ(result.exit_status, c.status) << result.standard_output;
    if (c.status == 0) {
      if (c.arguments.size() == 1) {
        EXPECT_NE(dir.Read("TORVIK.LST"), Example("TORVIK.LST"));
      }
      continue;
    }
    EXPECT_EQ(LastLine(result.standard_output),
              "Path/File access error in module TORVIK   at OpenOutput TORVIK.LST");
    EXPECT_EQ(result.standard_output.find(kTitleHead), std::string::npos);
    EXPECT_EQ(dir.Read("TORVIK.LST"), Example("TORVIK.LST"));
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"930815.LOG", "930816.LOG", "TORVIK.LST"}));
  }
}

// A list with an ACL (set through its extended attribute) comes back with the same ACL, and with
// the mode's group bits, its mask, as they were: the owning group gains no right to write it.
TEST(OutputFiles, AListKeepsItsAclAndExtendedAttributes) {
  TempDir dir;
  LayOut(dir, false);
  const std::string list = dir.File("TORVIK.LST");
  fs::permissions(list, fs::perms(0640));
  if (!SetAttribute(list, kAccessAcl, SampleAcl()) ||
      !SetAttribute(list, "user.origin", "season 1993")) {
    GTEST_SKIP() << "the file system keeps no ACL or extended attributes";
  }
  const std::string acl = AttributeOf(list, kAccessAcl);
  const BinaryResult result = RunIn(dir, {"/A"});
  EXPECT_EQ(result.exit_status, 0) << result.standard_output;
  EXPECT_NE(dir.Read("TORVIK.LST"), Example("TORVIK.LST"));
  EXPECT_EQ(AttributeOf(list, kAccessAcl), acl);
  EXPECT_EQ(AttributeOf(list, "user.origin"), "season 1993");
  struct stat info;
  ASSERT_EQ(::stat(list.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0660u);
}

// The user's own hidden copies beside the list stay, however much their names look like process
// ids and counters; only what a killed run of the tool left is removed.
TEST(OutputFiles, TheUsersHiddenBackupsSurviveTheCleanUp) {
  TempDir dir;
  LayOut(dir, false);
  const std::string leftover = ".TORVIK.LST.torvik-" + std::to_string(EndedProcess()) + "-1.tmp";
  const std::vector<std::string> backups = {".TORVIK.LST.1993-08", ".TORVIK.LST.930815-1",
                                            ".PILOT.TXT.2-1"};
  for (const std::string& name : backups) dir.Write(name, Example("TORVIK.LST"));
  dir.Write(leftover, "half a list");
  const BinaryResult result = RunIn(dir, {"/A"});
  EXPECT_EQ(result.exit_status, 0) << result.standard_output;
  EXPECT_FALSE(dir.Exists(leftover));
  for (const std::string& name : backups) {
    EXPECT_EQ(dir.Read(name), Example("TORVIK.LST")) << name;
  }
}

TEST(OutputFiles, APilotFileThatIsAFifoIsRefusedNotWaitedFor) {
  TempDir dir;
  dir.Write("ZEBO.DAT", Example("ZEBO.DAT"));
  ASSERT_EQ(::mkfifo(dir.File("PILOT.TXT").c_str(), 0644), 0);
  const BinaryResult result = RunIn(dir, {"ZEBO.DAT"});
  ASSERT_FALSE(result.timed_out) << "the run waits for a reader of the FIFO";
  EXPECT_EQ(result.exit_status, 255);
  EXPECT_EQ(LastLine(result.standard_output),
            "Path/File access error in module TORVIK   at OpenOutput PILOT.TXT");
  EXPECT_TRUE(fs::is_fifo(dir.path() / "PILOT.TXT"));
}

TEST(OutputFiles, APilotFileThatLinksToAFileIsWrittenThrough) {
  TempDir dir;
  dir.Write("ZEBO.DAT", Example("ZEBO.DAT"));
  dir.Write("OUT/ROWS.TXT", "old");
  fs::create_symlink("OUT/ROWS.TXT", dir.path() / "PILOT.TXT");
  const BinaryResult result = RunIn(dir, {"ZEBO.DAT"});
  EXPECT_EQ(result.exit_status, 0) << result.standard_output;
  EXPECT_TRUE(fs::is_symlink(dir.path() / "PILOT.TXT"));
  const std::string rows = dir.Read("OUT/ROWS.TXT");
  EXPECT_EQ(rows.substr(0, 5), "|   |");
  EXPECT_EQ(rows.substr(rows.size() - 2), "\r\n");
}

}  // namespace
}  // namespace torvik::testing
