// SPDX-License-Identifier: MIT
// Replacing a file whole: the new content appears only complete, the old one stays byte for byte
// when any step fails, and no temporary file is ever left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "failure/failure.h"
#include "services/directory_lock.h"
#include "services/disk.h"
#include "services/files.h"
#include "support/ended_process.h"
#include "support/faulty_disk.h"
#include "support/file_attributes.h"
#include "support/files_testing.h"
#include "support/temp_dir.h"

namespace torvik {
namespace {

namespace fs = std::filesystem;
using testing::DiskCall;
using testing::EndedProcess;
using testing::FailureOf;
using testing::AttributeOf;
using testing::FaultyDisk;
using testing::kAccessAcl;
using testing::kDefaultAcl;
using testing::SampleAcl;
using testing::ScopedCurrentDir;
using testing::ScopedDisk;
using testing::ScopedEnv;
using testing::TempDir;
using Names = std::vector<std::string>;

// The bytes above 0x7F are not valid UTF-8 and the lines end in CR LF, so comparing a file read
// back with this text shows a changed encoding or line end as well as lost content.
const std::string kOldList =
    "OLD LIST\r\n\x83\x89\x83\x93\x83\x4C\x83\x93\x83\x4F\r\n";  // ランキング

// The umask belongs to the whole process, so it is put back at the end of the scope. umask()
// returns the mask it replaces, which is why one call both sets the new mask and saves the old.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(previous_); }

 private:
  mode_t previous_;
};

// The mask 07777 keeps the set-id and sticky bits beside the nine permission bits, so a special
// bit left on a file makes a comparison with, say, 0640 fail. stat() follows a symbolic link to
// its target.
uint32_t PermissionsOf(const fs::path& path) {
  struct stat info;
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

// Each test runs inside its own temporary directory, with a disk that passes calls on to the real
// one unless a test has told it to fail some. The open channels outlive a single test, hence the
// closing in TearDown.
class ReplacementTest : public ::testing::Test {
 protected:
  // TearDown runs before the members below are destroyed, so a replacement still pending is
  // abandoned while its directory and disk exist.
  void TearDown() override { CloseAll(); }

  // Writes the list anew through a replacement.
  void Replace(const std::string& name, const std::string& bytes) {
    // A failure in any of the three calls leaves this method at once, and the operation it names
    // tells which step failed. The last argument of WriteText chooses the line end: false writes
    // the bytes alone, true adds CR LF.
    OpenOutput(name, kListChannel);
    WriteText(kListChannel, bytes, false);
    CloseFile(kListChannel);
  }

  // The order of these members matters: each one uses those above it, and they are destroyed from
  // the last to the first. The disk is thus given back before the objects behind it go, and the
  // current directory is left before it is removed.
  TempDir dir_;
  ScopedCurrentDir in_dir_{dir_.path()};
  SystemDisk real_disk_;
  FaultyDisk disk_{&real_disk_};
  ScopedDisk scoped_disk_{&disk_};
};

TEST_F(ReplacementTest, ReplacesTheFileAndKeepsItsPermissionBits) {
  // This mask would cut 0666 to 0640 and 0751 to 0750 if the bits were merely passed when the
  // temporary file is created. The test therefore passes only if they are set on the file apart
  // from its creation.
  ScopedUmask umask(027);
  for (mode_t mode : {0600, 0640, 0666, 0751}) {
    SCOPED_TRACE(mode);
    dir_.Write("TORVIK.LST", kOldList);
    fs::permissions(dir_.path() / "TORVIK.LST", static_cast<fs::perms>(mode));
    Replace("TORVIK.LST", "NEW\r\n");
    EXPECT_EQ(dir_.Read("TORVIK.LST"), "NEW\r\n");
    EXPECT_EQ(PermissionsOf(dir_.path() / "TORVIK.LST"), mode);
    EXPECT_EQ(dir_.List(), Names{"TORVIK.LST"});
  }
}

TEST_F(ReplacementTest, ANewFileGetsTheUsualBits) {
  // A new file is subject to the umask: 0666 without 022 gives 0644.
  ScopedUmask umask(022);
  Replace("TORVIK.LST", "NEW\r\n");
  EXPECT_EQ(dir_.Read("TORVIK.LST"), "NEW\r\n");
  EXPECT_EQ(PermissionsOf(dir_.path() / "TORVIK.LST"), 0644u);
}

TEST_F(ReplacementTest, TheNewContentWaitsInAHiddenFileBesideTheTarget) {
  dir_.Write("TORVIK.LST", kOldList);
  OpenOutput("TORVIK.LST", kListChannel);
  WriteText(kListChannel, std::string(100000, 'n'), true);
  // Read before the close, while both files exist. The dot (0x2E) sorts before 'T' (0x54), so the
  // temporary file is names[0].
  const Names names = dir_.List();
  ASSERT_EQ(names.size(), 2u);
  const std::string own = ".TORVIK.LST.torvik-" + std::to_string(::getpid()) + "-";
  // rfind with position 0 can match only at the very start, so this asks whether the name begins
  // with the prefix. The number after the process id is left open.
  EXPECT_EQ(names[0].rfind(own, 0), 0u) << names[0];
  EXPECT_TRUE(names[0].ends_with(".tmp")) << names[0];
  EXPECT_EQ(names[1], "TORVIK.LST");
  EXPECT_EQ(dir_.Read("TORVIK.LST"), kOldList);
  // The program's own search must not show the temporary file, although the directory holds it at
  // this moment.
  EXPECT_EQ(FindFirst("*.*"), "TORVIK.LST");
  EXPECT_EQ(FindNext(), "");
  CloseFile(kListChannel);
  EXPECT_EQ(dir_.List(), Names{"TORVIK.LST"});
  // 100000 bytes of text and the two of the CR LF that WriteText added.
  EXPECT_EQ(dir_.Read("TORVIK.LST").size(), 100002u);
}

TEST_F(ReplacementTest, ASymbolicLinkIsFollowedToItsFinalTarget) {
  dir_.Write("real/actual.lst", kOldList);
  // A relative link target counts from the directory of the link, and the second link is absolute,
  // so the chain covers both kinds.
  fs::create_symlink("real/actual.lst", dir_.path() / "middle");
  fs::create_symlink(dir_.path() / "middle", dir_.path() / "TORVIK.LST");
  OpenOutput("TORVIK.LST", kListChannel);
  // The old list and the temporary file. A rename does not follow a link at its destination, so
  // renaming onto TORVIK.LST itself would put a plain file in place of the link; the final target
  // has to be found first.
  EXPECT_EQ(dir_.List("real").size(), 2u) << "the temporary file is beside the final target";
  WriteText(kListChannel, "NEW", true);
  CloseFile(kListChannel);
  EXPECT_TRUE(fs::is_symlink(dir_.path() / "TORVIK.LST"));
  EXPECT_TRUE(fs::is_symlink(dir_.path() / "middle"));
  EXPECT_EQ(dir_.Read("real/actual.lst"), "NEW\r\n");
  EXPECT_EQ(dir_.List("real"), Names{"actual.lst"});
}

// A link made by a player, followed by root, would have root create or replace a file anywhere:
// another user's link, at any step of the way, is refused at the open and by the dry run's check.
TEST_F(ReplacementTest, AnotherUsersSymbolicLinkIsNotWrittenThrough) {
  if (::geteuid() != 0) GTEST_SKIP() << "a link of another user needs root to make";
  // Any id other than 0 serves here, and no account with this number needs to exist.
  constexpr uid_t kPlayer = 65534;
  dir_.Write("real/actual.lst", kOldList);
  fs::create_directory(dir_.path() / "empty");
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // name, target; made in order
    std::vector<bool> players;                               // which of them the player owns
  };
  // The case names count links in the order they are followed from the path opened: TORVIK.LST is
  // first and middle second, though middle is created first. So {true, false} makes middle the
  // player's, and {false, true} makes TORVIK.LST the player's.
  const Case cases[] = {
      {"to a file that exists", {{"TORVIK.LST", "real/actual.lst"}}, {true}},
      {"to a file to be created", {{"TORVIK.LST", "empty/created-by-root"}}, {true}},
      {"the second of two", {{"middle", "real/actual.lst"}, {"TORVIK.LST", "middle"}},
       {true, false}},
      {"the first of two", {{"middle", "real/actual.lst"}, {"TORVIK.LST", "middle"}},
       {false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (std::size_t i = 0; i < c.links.size(); ++i) {
      const fs::path link = dir_.path() / c.links[i].first;
      // TORVIK.LST is still there from the case before. fs::remove takes away the link and not its
      // target, and a missing name is no error.
      fs::remove(link);
      fs::create_symlink(c.links[i].second, link);
      if (c.players[i]) {
        // lchown changes the link itself. chown would follow it, and would then change the list's
        // owner or fail where the target does not exist.
        ASSERT_EQ(::lchown(link.c_str(), kPlayer, kPlayer), 0);
      }
    }
    // The unary plus turns each lambda into a plain function pointer; without it the two would
    // have different types and could not share one braced list.
    for (const auto& open : {+[] { OpenOutput("TORVIK.LST", kListChannel); },
                             +[] { CheckOutputOpen("TORVIK.LST"); }}) {
      const auto failure = FailureOf(open);
      ASSERT_TRUE(failure);
      EXPECT_EQ(failure->number(), kPathFileAccessError);
      // The check reports the operation as OpenOutput too, so a dry run names the same failure as
      // the real run.
      EXPECT_EQ(failure->operation(), "OpenOutput");
      EXPECT_EQ(failure->file(), "TORVIK.LST");
    }
    EXPECT_EQ(dir_.Read("real/actual.lst"), kOldList);
    EXPECT_EQ(dir_.List("real"), Names{"actual.lst"});
    // Neither the link's target nor a temporary file may have been created here by the refused
    // open.
    EXPECT_EQ(dir_.List("empty"), Names{});
    fs::remove(dir_.path() / "middle");
  }
  // Root's own link, which is the running user's here, is followed.
  fs::remove(dir_.path() / "TORVIK.LST");
  // The same link as in the second case, but without the change of owner, so ownership alone
  // decides between refusal and success.
  fs::create_symlink("empty/created-by-root", dir_.path() / "TORVIK.LST");
  Replace("TORVIK.LST", "NEW");
  EXPECT_EQ(dir_.Read("empty/created-by-root"), "NEW");
}

TEST_F(ReplacementTest, ALinkToNothingYetCreatesItsTarget) {
  fs::create_directory(dir_.path() / "real");
  // The link dangles until the close, so finding the final target must not depend on that target
  // existing.
  fs::create_symlink("real/new.lst", dir_.path() / "TORVIK.LST");
  Replace("TORVIK.LST", "NEW");
  EXPECT_TRUE(fs::is_symlink(dir_.path() / "TORVIK.LST"));
  EXPECT_EQ(dir_.Read("real/new.lst"), "NEW");
}

TEST_F(ReplacementTest, TheTargetIsFoundWithoutLetterCase) {
  ScopedEnv drive("TORVIK_DRIVE_A", dir_.path().c_str());
  dir_.Write("qv/rank.lst", kOldList);
  // The path is in capitals and the names on disk are in small letters. The single entry rank.lst
  // afterwards shows that the existing file was replaced under its own spelling and no second file
  // appeared beside it.
  Replace("A:\\QV\\RANK.LST", "NEW");
  EXPECT_EQ(dir_.List("qv"), Names{"rank.lst"});
  EXPECT_EQ(dir_.Read("qv/rank.lst"), "NEW");
}

TEST_F(ReplacementTest, ALongNameStillHasRoomForItsTemporaryFile) {
  // Names are usually limited to 255 bytes. A dot, these 250 bytes and ".torvik-" already make 259
  // before the process id, so the temporary name cannot carry the whole target name.
  const std::string name(250, 'L');
  dir_.Write(name, kOldList);
  Replace(name, "NEW");
  EXPECT_EQ(dir_.Read(name), "NEW");
  EXPECT_EQ(dir_.List(), Names{name});
}

TEST_F(ReplacementTest, FailuresOfTheOpenAreRaisedThere) {
  fs::create_directory(dir_.path() / "SUB");
  dir_.Write("FILE", "x");
  // With the variable unset, drive B: leads nowhere, whatever the environment of the test run
  // holds.
  ScopedEnv drive("TORVIK_DRIVE_B", nullptr);
  struct Case {
    const char* what;
    std::string name;
    int number;
  };
  const Case cases[] = {
      {"a directory", "SUB", kPathFileAccessError},
      {"a name ending in a separator", "SUB\\", kPathFileAccessError},
      {"a missing directory", "NODIR\\TORVIK.LST", kPathNotFound},
      {"a file as directory", "FILE\\TORVIK.LST", kPathNotFound},
      {"an unmapped drive", "B:\\TORVIK.LST", kPathNotFound},
      {"an empty name", "", kBadFileName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto failure = FailureOf([&] { OpenOutput(c.name, kListChannel); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->number(), c.number);
    EXPECT_EQ(failure->operation(), "OpenOutput");
    // The failure carries the name as the caller gave it, backslashes and drive letter included,
    // not the path it was turned into.
    EXPECT_EQ(failure->file(), c.name);
    // The refused open must leave nothing behind, neither an empty target nor a temporary file, at
    // the top or inside SUB.
    EXPECT_EQ(dir_.List(), (Names{"FILE", "SUB"}));
    EXPECT_EQ(dir_.List("SUB"), Names{});
  }
  // The name would be accepted here, so the failure can only come from the channel number.
  const auto bad_channel = FailureOf([] { OpenOutput("TORVIK.LST", 3); });
  ASSERT_TRUE(bad_channel);
  EXPECT_EQ(bad_channel->number(), kBadFileNameOrNumber);
}

TEST_F(ReplacementTest, AnyStepFailingLeavesTheOldFileAndNoTemporaryFile) {
  struct Case {
    const char* what;
    DiskCall call;
    int error;
    std::size_t bytes;  // the size of the new content
    int number;
    const char* operation;
  };
  // The size decides where a write error comes out. Ten bytes wait in the buffer until CloseFile
  // writes them, while 200000 overflow it, so the write fails inside WriteText.
  const Case cases[] = {
      {"create, disk full", DiskCall::kCreateExclusive, ENOSPC, 10, kDiskFull, "OpenOutput"},
      {"create, not allowed", DiskCall::kCreateExclusive, EACCES, 10, kPathFileAccessError,
       "OpenOutput"},
      {"create, read-only file system", DiskCall::kCreateExclusive, EROFS, 10, kPathFileAccessError,
       "OpenOutput"},
      {"write while the buffer fills", DiskCall::kWrite, ENOSPC, 200000, kDiskFull, "WriteText"},
      {"write when closing", DiskCall::kWrite, EDQUOT, 10, kDiskFull, "CloseFile"},
      {"fsync", DiskCall::kSync, EIO, 10, kPathFileAccessError, "CloseFile"},
      {"close", DiskCall::kClose, EIO, 10, kPathFileAccessError, "CloseFile"},
      {"rename, not allowed", DiskCall::kRename, EACCES, 10, kPathFileAccessError, "CloseFile"},
      {"rename, disk full", DiskCall::kRename, ENOSPC, 10, kDiskFull, "CloseFile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.Write("TORVIK.LST", kOldList);
    // The fault strikes the next call of this kind, so everything before that step runs on the
    // real disk.
    disk_.FailCall(c.call, 1, c.error);
    const auto failure = FailureOf([&] { Replace("TORVIK.LST", std::string(c.bytes, 'n')); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->number(), c.number);
    EXPECT_EQ(failure->operation(), c.operation);
    EXPECT_EQ(failure->file(), "TORVIK.LST");
    EXPECT_EQ(dir_.Read("TORVIK.LST"), kOldList);
    EXPECT_EQ(dir_.List(), Names{"TORVIK.LST"});
    // After a failure in WriteText, CloseFile was never reached. The temporary file is already
    // gone by now, and this late CloseAll must not move anything over the old list.
    CloseAll();
    EXPECT_EQ(dir_.Read("TORVIK.LST"), kOldList);
    // Disarms the fault so that it cannot reach into the next case.
    disk_.FailCall(c.call, 0, 0);
  }
}

TEST_F(ReplacementTest, ADirectorySyncFailureIsReportedWithTheNewFileInPlace) {
  dir_.Write("TORVIK.LST", kOldList);
  // The directory is synced after the rename, when the old content can no longer be brought back.
  // The caller learns that the change may not survive a crash, but the new file stands.
  disk_.FailCall(DiskCall::kSyncDirectory, 1, EIO);
  const auto failure = FailureOf([&] { Replace("TORVIK.LST", "NEW"); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->number(), kPathFileAccessError);
  EXPECT_EQ(failure->operation(), "CloseFile");
  EXPECT_EQ(dir_.Read("TORVIK.LST"), "NEW");
  EXPECT_EQ(dir_.List(), Names{"TORVIK.LST"});
}

TEST_F(ReplacementTest, AFileSystemThatCannotSyncDirectoriesIsNoFailure) {
  // EINVAL is how a file system says it does not support the call, unlike EIO above, which is a
  // real error and is reported.
  disk_.FailCall(DiskCall::kSyncDirectory, 1, EINVAL);
  Replace("TORVIK.LST", "NEW");
  EXPECT_EQ(dir_.Read("TORVIK.LST"), "NEW");
  // Shows that the sync was attempted and its answer accepted, rather than the step left out.
  EXPECT_EQ(disk_.Calls(DiskCall::kSyncDirectory), 1);
}

TEST_F(ReplacementTest, ATemporaryNameInUseIsPassedOver) {
  dir_.Write("TORVIK.LST", kOldList);
  disk_.FailCall(DiskCall::kCreateExclusive, 1, EEXIST);
  Replace("TORVIK.LST", "NEW");
  // One call for the name reported as taken and one for the next name tried.
  EXPECT_EQ(disk_.Calls(DiskCall::kCreateExclusive), 2);
  EXPECT_EQ(dir_.Read("TORVIK.LST"), "NEW");
  EXPECT_EQ(dir_.List(), Names{"TORVIK.LST"});
}

TEST_F(ReplacementTest, AFileThatMayNotBeWrittenIsNotReplaced) {
  dir_.Write("TORVIK.LST", kOldList);
  // A rename needs write permission on the directory and not on the file it replaces, so without
  // this question a read-only list would be overwritten. The answer is faked because root would be
  // allowed to write even a 0444 file.
  disk_.FailCall(DiskCall::kCheckWritable, 1, EACCES);  // as access(W_OK) answers for 0444
  const auto failure = FailureOf([&] { OpenOutput("TORVIK.LST", kListChannel); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->number(), kPathFileAccessError);
  EXPECT_EQ(failure->operation(), "OpenOutput");
  // The refusal comes before any temporary file is made.
  EXPECT_EQ(disk_.Calls(DiskCall::kCreateExclusive), 0);
  EXPECT_EQ(dir_.Read("TORVIK.LST"), kOldList);
  EXPECT_EQ(dir_.List(), Names{"TORVIK.LST"});
  Replace("NEW.LST", "NEW");  // a file that does not exist yet is not asked about
  EXPECT_EQ(dir_.Read("NEW.LST"), "NEW");
}

TEST_F(ReplacementTest, TheOwnerAndGroupAreKeptWherePossible) {
  dir_.Write("TORVIK.LST", kOldList);
  if (::geteuid() != 0) {
    // Only root may give a file away; the process's own owner stays, and the write goes on.
    disk_.FailCall(DiskCall::kSetOwner, 1, EPERM);
    Replace("TORVIK.LST", "NEW");
    EXPECT_EQ(dir_.Read("TORVIK.LST"), "NEW");
    GTEST_SKIP() << "giving the list to another user needs root";
  }
  const std::string list = dir_.File("TORVIK.LST");
  // chown comes before chmod because changing the owner can clear the set-id bits. The ids are
  // arbitrary and need no accounts.
  ASSERT_EQ(::chown(list.c_str(), 12345, 23456), 0);
  ASSERT_EQ(::chmod(list.c_str(), 02640), 0);  // the set-group-id bit is not kept
  Replace("TORVIK.LST", "NEW");
  struct stat info;
  ASSERT_EQ(::stat(list.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 12345u);
  EXPECT_EQ(info.st_gid, 23456u);
  // 02640 has become 0640: the nine permission bits are carried over and the set-group-id bit is
  // dropped.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(dir_.Read("TORVIK.LST"), "NEW");

  // For root too, a refused change of owner does not stop the write.
  disk_.FailCall(DiskCall::kSetOwner, 1, EPERM);
  Replace("TORVIK.LST", "NEWER");
  EXPECT_EQ(dir_.Read("TORVIK.LST"), "NEWER");
}

// The new file keeps the old one's ACL and extended attributes; with the ACL the group bits of the
// mode (its mask, here read and write) give the owning group no more than it had (read only).
TEST_F(ReplacementTest, TheAclAndTheExtendedAttributesAreCarriedOver) {
  dir_.Write("TORVIK.LST", kOldList);
  const std::string list = dir_.File("TORVIK.LST");
  const std::string acl = SampleAcl();
  // The second attribute is tried only if the first was set, so errno below belongs to the call
  // that failed.
  if (!testing::SetAttribute(list, kAccessAcl, acl) ||
      !testing::SetAttribute(list, "user.origin", "kept")) {
    GTEST_SKIP() << "the file system keeps no ACL or extended attributes: " << strerror(errno);
  }
  const std::string old_acl = AttributeOf(list, kAccessAcl);
  // Setting the ACL has put its mask into the group bits of the mode. The narrowing to 0640
  // further down means something only if the file starts at 0660.
  ASSERT_EQ(PermissionsOf(list), 0660u);

  Replace("TORVIK.LST", "NEW");
  EXPECT_EQ(dir_.Read("TORVIK.LST"), "NEW");
  EXPECT_EQ(AttributeOf(list, kAccessAcl), old_acl);
  EXPECT_EQ(AttributeOf(list, "user.origin"), "kept");
  EXPECT_EQ(PermissionsOf(list), 0660u);

  // Where the ACL cannot be set, the mode alone would give the group the mask: the group bits are
  // narrowed to the group's own rights.
  ASSERT_EQ(::removexattr(list.c_str(), "user.origin"), 0);
  // With user.origin removed, the ACL is the one left of the two attributes set above, so the
  // failing call is the one that copies the ACL.
  disk_.FailCall(DiskCall::kSetAttribute, 1, EPERM);
  Replace("TORVIK.LST", "NEWER");
  EXPECT_EQ(dir_.Read("TORVIK.LST"), "NEWER");
  EXPECT_EQ(AttributeOf(list, kAccessAcl), "");
  // Copied as it stands, 0660 would let the owning group write, since no ACL is left to hold it to
  // reading. Its own right is read only, which gives 0640.
  EXPECT_EQ(PermissionsOf(list), 0640u);

  // A file system without extended attributes is no failure.
  disk_.FailCall(DiskCall::kReadAttributes, 1, ENOTSUP);
  Replace("TORVIK.LST", "NEWEST");
  EXPECT_EQ(dir_.Read("TORVIK.LST"), "NEWEST");
  EXPECT_EQ(PermissionsOf(list), 0640u);
}

// A list without an ACL, in a directory whose default ACL a new file would inherit, stays without
// one: nobody gains access to it by its being rewritten.
TEST_F(ReplacementTest, AnAclInheritedFromTheDirectoryIsNotAdded) {
  dir_.Write("qv/TORVIK.LST", kOldList);
  const std::string list = dir_.File("qv/TORVIK.LST");
  fs::permissions(list, fs::perms(0640));
  const std::string acl = SampleAcl();
  // The default ACL is set after the list was written, so the list has none, while a temporary
  // file created in qv from now on inherits one that the replacement must take off again.
  if (!testing::SetAttribute(dir_.File("qv"), kDefaultAcl, acl)) {
    GTEST_SKIP() << "the file system keeps no ACL: " << strerror(errno);
  }
  Replace("qv/TORVIK.LST", "NEW");
  EXPECT_EQ(dir_.Read("qv/TORVIK.LST"), "NEW");
  EXPECT_EQ(AttributeOf(list, kAccessAcl), "");
  EXPECT_EQ(PermissionsOf(list), 0640u);
}

TEST_F(ReplacementTest, PermissionBitsThatCannotBeSetDoNotStopTheWrite) {
  dir_.Write("TORVIK.LST", kOldList);
  disk_.FailCall(DiskCall::kSetPermissions, 1, EPERM);
  Replace("TORVIK.LST", "NEW");
  EXPECT_EQ(dir_.Read("TORVIK.LST"), "NEW");
}

// CloseFile puts the new content in place; CloseAll throws it away. That makes CloseAll the right
// call after a failure, when the content may be incomplete.
TEST_F(ReplacementTest, CloseAllAbandonsAPendingReplacement) {
  dir_.Write("TORVIK.LST", kOldList);
  OpenOutput("TORVIK.LST", kListChannel);
  WriteText(kListChannel, std::string(200000, 'n'), true);
  CloseAll();
  EXPECT_EQ(dir_.Read("TORVIK.LST"), kOldList);
  EXPECT_EQ(dir_.List(), Names{"TORVIK.LST"});
}

TEST_F(ReplacementTest, TheSignalCleanupRemovesOnlyAPendingTemporaryFile) {
  dir_.Write("TORVIK.LST", kOldList);
  OpenOutput("TORVIK.LST", kListChannel);
  WriteText(kListChannel, "NEW", true);
  // Called as a signal handler would call it, with the channel still open. The CloseAll further
  // down then has to cope with a temporary file that is already gone.
  DiscardReplacementOnSignal();
  EXPECT_EQ(dir_.List(), Names{"TORVIK.LST"});
  EXPECT_EQ(dir_.Read("TORVIK.LST"), kOldList);
  CloseAll();

  Replace("TORVIK.LST", "NEW");
  DiscardReplacementOnSignal();  // after the rename: the new file stands
  EXPECT_EQ(dir_.Read("TORVIK.LST"), "NEW");
}

// Only a file of exactly the tool's own temporary naming, of a process that is gone, is removed:
// the user's own hidden files, whatever they look like, stay.
TEST_F(ReplacementTest, UnderTheLockTemporaryFilesOfEndedRunsAreRemoved) {
  const std::string dead = std::to_string(EndedProcess());
  const std::string alive = std::to_string(::getpid());
  const std::string own = ".TORVIK.LST.torvik-";
  const Names leftovers = {own + dead + "-7.tmp", own + dead + "-12.tmp"};
  // Each name differs from a removable one in a single respect. 2147483648 is 2^31, one more than
  // a signed 32-bit number holds, and 99999999999 is larger still; neither may wrap round to the
  // id of some other process.
  const Names kept = {
      own + alive + "-1.tmp",                    // a run at work (this one)
      own + "1-3.tmp",                           // alive, and another user's
      ".TORVIK.LST.1993-08",                     // the user's backup, "name.digits-digits"
      ".TORVIK.LST." + dead + "-1",              // no mark of the tool
      own + dead + "-1",                         // no ".tmp"
      own + dead + "-1.tmp.bak",                 // something after it
      own + dead + "-.tmp",                      // no counter
      own + "-1.tmp",                            // no process id
      own + "0" + dead + "-1.tmp",               // a number the tool never writes
      own + dead + "-01.tmp",
      own + dead + "-1x.tmp",
      own + "X" + dead + "-1.tmp",
      ".OTHER.LST.torvik-" + dead + "-1.tmp",    // another file's
      ".torvik.lst.torvik-" + dead + "-1.tmp",
      "TORVIK.LST.torvik-" + dead + "-1.tmp",    // not hidden
      own + "0-1.tmp",                           // ids no process has: taken as alive
      own + "2147483648-1.tmp",
      own + "99999999999-1.tmp",
  };
  const std::string directory = own + dead + "-8.tmp";  // not a regular file
  // The name fits, but it is a link to the user's backup, a regular file. A check that followed
  // the link would take it for a leftover.
  const std::string link = own + dead + "-9.tmp";
  auto lay_out = [&] {
    dir_.Write("TORVIK.LST", kOldList);
    for (const std::string& name : kept) dir_.Write(name, "x");
    for (const std::string& name : leftovers) dir_.Write(name, "x");
    fs::create_directory(dir_.path() / directory);
    fs::create_symlink(".TORVIK.LST.1993-08", dir_.path() / link);
  };
  Names expected = kept;
  expected.insert(expected.end(), {"TORVIK.LST", directory, link});
  // dir_.List() is compared as a whole, so the expected names must be in its sorted order.
  std::sort(expected.begin(), expected.end());

  lay_out();
  Replace("TORVIK.LST", "NEW");  // without the lock nothing is removed
  Names all = expected;
  all.insert(all.end(), leftovers.begin(), leftovers.end());
  std::sort(all.begin(), all.end());
  EXPECT_EQ(dir_.List(), all);

  {
    // The lock lasts until the end of this block, so the replacement inside it runs with the lock
    // held and may clear the leftovers.
    const DirectoryLock lock = LockDirectoryOf("TORVIK.LST", 0);
    ASSERT_TRUE(lock.held());
    Replace("TORVIK.LST", "NEWER");
  }
  EXPECT_EQ(dir_.Read("TORVIK.LST"), "NEWER");
  EXPECT_EQ(dir_.List(), expected);
  EXPECT_EQ(dir_.Read(".TORVIK.LST.1993-08"), "x");
}

TEST_F(ReplacementTest, ALeftoverOfAnotherUserIsKept) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  // Its form, its ended process and the lock below all speak for removal, so only the foreign
  // owner can be the reason it stays.
  const std::string leftover = ".TORVIK.LST.torvik-" + std::to_string(EndedProcess()) + "-1.tmp";
  dir_.Write("TORVIK.LST", kOldList);
  dir_.Write(leftover, "x");
  ASSERT_EQ(::chown(dir_.File(leftover).c_str(), 65534, 65534), 0);
  const DirectoryLock lock = LockDirectoryOf("TORVIK.LST", 0);
  ASSERT_TRUE(lock.held());
  Replace("TORVIK.LST", "NEW");
  EXPECT_EQ(dir_.List(), (Names{leftover, "TORVIK.LST"}));
}

TEST_F(ReplacementTest, ADirectoryThatCannotBeLockedGivesNoLockAndNoFailure) {
  disk_.FailCall(DiskCall::kLockDirectory, 1, EACCES);
  // Each lock is a temporary object that ends with its statement, so no lock is carried into the
  // next check.
  EXPECT_FALSE(LockDirectoryOf("TORVIK.LST", 0).held());
  EXPECT_FALSE(LockDirectoryOf("NOWHERE/TORVIK.LST", 0).held());
  const ScopedEnv unmapped("TORVIK_DRIVE_Q", nullptr);
  EXPECT_FALSE(LockDirectoryOf("Q:\\TORVIK.LST", 0).held());
  // The injected error was spent on the first call, so the same directory can now be locked.
  EXPECT_TRUE(LockDirectoryOf("TORVIK.LST", 0).held());
}

TEST_F(ReplacementTest, AFileSizeLimitIsDiskFull) {
  dir_.Write("TORVIK.LST", kOldList);
  // The limit is set in a child process because it applies to the whole process, and a lowered
  // hard limit cannot be raised again without privilege.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // 4096 bytes is less than the 10000 written. With SIGXFSZ ignored, the write returns an error
    // instead of killing the process.
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The exit code tells the parent what happened: 0 for the expected failure, 1 if none was
    // raised, 2 for a different one. The child leaves through _exit so that its copies of the
    // fixture objects are not destroyed, which would remove the directory the parent still checks.
    int code = 1;
    try {
      Replace("TORVIK.LST", std::string(10000, 'n'));
    } catch (const RunFailure& failure) {
      code = failure.number() == kDiskFull && failure.operation() == "CloseFile" ? 0 : 2;
    }
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child ended by a signal has no exit code, so this must hold before the code is read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(dir_.Read("TORVIK.LST"), kOldList);
  EXPECT_EQ(dir_.List(), Names{"TORVIK.LST"});
}

}  // namespace
}  // namespace torvik
