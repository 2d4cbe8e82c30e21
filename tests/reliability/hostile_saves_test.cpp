// Saves where others can write, and saves that fail for reasons of the
// system: links planted by another user in a shared folder, owners and
// modes, hard links, read-only and immutable files, folders that take no
// files, the order of the steps, and saves killed part way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/safe_write.h"
#include "reliability/reliability_support.h"
#include "support/rom_fixture.h"

namespace wellory::testing {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 4242;

struct stat Stat(const fs::path& p) {
  struct stat st {};
  ::lstat(p.c_str(), &st);
  return st;
}

// A link in a shared sticky folder (like /tmp) is followed only where the
// kernel would follow it: when it belongs to the saver or to the folder's
// owner. In a shared folder without the sticky bit links are followed.
TEST(HostileSaves, ALinkOfAnotherUserInASharedStickyFolderIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give a link to another user";
  ScratchDir dir;
  const fs::path sticky = dir.path() / "shared";
  const fs::path open_folder = dir.path() / "open";
  fs::create_directory(sticky);
  fs::create_directory(open_folder);
  ASSERT_EQ(::chmod(sticky.c_str(), 01777), 0);
  ASSERT_EQ(::chmod(open_folder.c_str(), 0777), 0);
  struct Case {
    const char* name;
    fs::path folder;
    uid_t folder_owner;
    uid_t link_owner;
    bool followed;
  };
  const Case cases[] = {
      {"another user's link in a sticky folder", sticky, 0, kOtherUser, false},
      {"the saver's own link", sticky, 0, 0, true},
      {"a link of the folder's owner", sticky, kOtherUser, kOtherUser, true},
      {"another user's link, folder not sticky", open_folder, 0, kOtherUser, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(::chown(c.folder.c_str(), c.folder_owner, 0), 0);
    const fs::path victim = dir.Write("victim.cfg", kOld);
    const fs::path link = c.folder / "level.118";
    fs::remove(link);
    fs::create_symlink(victim, link);
    ASSERT_EQ(::lchown(link.c_str(), c.link_owner, c.link_owner), 0);
    WriteFailure failure;
    EXPECT_EQ(SafeWriteFile(link, kNew, failure), c.followed) << failure.text;
    EXPECT_EQ(ReadAll(victim), c.followed ? kNew : kOld);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    if (!c.followed) {
      EXPECT_EQ(failure.text, "cannot write " + link.string() +
                                  ": it is a symbolic link of another user in a shared folder");
      EXPECT_EQ(OtherFiles(c.folder, {"level.118"}), std::vector<std::string>{});
    }
  }
}

// A file that exists keeps its mode, and its owner and group where the
// saver may set them; a new file gets 0666 less the umask.
TEST(HostileSaves, OwnerGroupAndModeAreKeptAndNewFilesFollowTheUmask) {
  ScratchDir dir;
  const bool root = ::geteuid() == 0;
  struct Case {
    const char* name;
    bool exists;
    mode_t mode;  // of the existing file
    uid_t owner;  // of the existing file; the saver's own when not root
    mode_t umask;
    mode_t expected_mode;
  };
  const uid_t me = ::geteuid();
  const Case cases[] = {
      {"another user's private file", true, 0600, root ? kOtherUser : me, 022, 0600},
      {"a group-readable file", true, 0640, me, 077, 0640},
      {"a world-writable file", true, 0666, me, 077, 0666},
      {"a new file, umask 077", false, 0, me, 077, 0600},
      {"a new file, umask 022", false, 0, me, 022, 0644},
      {"a new file, umask 002", false, 0, me, 002, 0664},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir.path() / "u.118";
    fs::remove(path);
    if (c.exists) {
      dir.Write("u.118", kOld);
      ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
      ASSERT_EQ(::chown(path.c_str(), c.owner, c.owner == me ? ::getegid() : c.owner), 0);
    }
    const mode_t before = ::umask(c.umask);
    WriteFailure failure;
    const bool ok = SafeWriteFile(path, kNew, failure);
    ::umask(before);
    ASSERT_TRUE(ok) << failure.text;
    const struct stat st = Stat(path);
    EXPECT_EQ(st.st_mode & 07777, c.expected_mode);
    EXPECT_EQ(st.st_uid, c.owner);
    EXPECT_EQ(st.st_gid, c.owner == me ? ::getegid() : c.owner);
    EXPECT_EQ(ReadAll(path), kNew);
  }
}

// A save replaces the file by a new one: another hard link to the old file
// keeps the old bytes (as the guide and the tool's help say).
TEST(HostileSaves, AHardLinkKeepsTheOldBytes) {
  ScratchDir dir;
  const fs::path path = dir.Write("a.118", kOld);
  fs::create_hard_link(path, dir.path() / "b.118");
  std::string error;
  ASSERT_TRUE(SafeWriteFile(path, kNew, error)) << error;
  EXPECT_EQ(ReadAll(path), kNew);
  EXPECT_EQ(ReadAll(dir.path() / "b.118"), kOld);
  EXPECT_EQ(fs::hard_link_count(path), 1u);
}

// Each failure gets a reason the user understands, as one short line.
TEST(HostileSaves, EachFailureSaysWhy) {
  ScratchDir dir;
  struct Case {
    std::string name;
    fs::path path;
    std::string reason;
  };
  std::vector<Case> cases = {
      {"a missing folder", dir.path() / "missing" / "x.118", "the folder does not exist"},
      {"a folder that takes no files", "/proc/x.118", "this folder does not take new files"},
      {"a folder", dir.path(), "it is a folder"},
      {"below a plain file", dir.Write("plain", kOld) / "x.118",
       "a part of the path is not a folder"},
  };
  const fs::path read_only = dir.path() / "ro";
  fs::create_directory(read_only);
  bool mounted = false;
  if (::geteuid() == 0) {
    dir.Write("ro/old.118", kOld);
    mounted = ::mount(read_only.c_str(), read_only.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
              ::mount(nullptr, read_only.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                      nullptr) == 0;
    if (mounted) {
      cases.push_back({"a file on a read-only file system", read_only / "old.118",
                       "the file system is read-only"});
      cases.push_back({"a new file on a read-only file system", read_only / "new.118",
                       "the file system is read-only"});
    }
  }
  const fs::path immutable = dir.Write("immutable.118", kOld);
  const bool chattr = Shell("chattr +i " + ShellQuote(immutable.string()) + " 2>/dev/null") == 0;
  if (chattr)
    cases.push_back(
        {"an immutable file", immutable, "the file is marked immutable or append-only"});
  if (!mounted) std::printf("skipped the read-only file system: it needs root and bind mounts\n");
  if (!chattr) std::printf("skipped the immutable file: chattr +i needs root on ext2/3/4\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFailure failure;
    EXPECT_FALSE(SafeWriteFile(c.path, kNew, failure));
    EXPECT_EQ(failure.reason, c.reason);
    EXPECT_NE(failure.text.find(c.path.string()), std::string::npos) << failure.text;
    EXPECT_EQ(failure.text.find('\n'), std::string::npos);
  }
  if (chattr) Shell("chattr -i " + ShellQuote(immutable.string()));
  if (mounted) ::umount(read_only.c_str());
  EXPECT_EQ(ReadAll(immutable), kOld);
}

// The steps in the order the save takes them: the bytes reach the disk
// before the rename, and the rename before the save returns.
TEST(HostileSaves, TheStepsComeInOrder) {
  ScratchDir dir;
  for (bool exists : {false, true}) {
    SCOPED_TRACE(exists ? "over a file" : "a new file");
    if (exists) dir.Write("s.118", kOld);
    std::vector<WriteStep> steps;
    std::string error;
    ASSERT_TRUE(SafeWriteFile(dir.path() / "s.118", kNew, error, [&](WriteStep step) {
      steps.push_back(step);
      return true;
    })) << error;
    EXPECT_EQ(steps,
              (std::vector<WriteStep>{WriteStep::Create, WriteStep::Write, WriteStep::SyncFile,
                                      WriteStep::Rename, WriteStep::SyncFolder}));
  }
}

// The same order seen by the kernel: the file's fsync comes before the
// rename that puts it in place, and the folder's fsync after it.
TEST(HostileSaves, TheSystemSeesTheSyncBeforeTheRename) {
  if (Shell("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  ScratchDir dir;
  const fs::path trace = dir.path() / "trace.txt";
  const fs::path rom = dir.path() / "d.118";
  ASSERT_EQ(
      // (LeakSanitizer cannot run under ptrace.)
      Shell("ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace -f -qq -o " +
            ShellQuote(trace.string()) + " -e trace=fsync,fdatasync,rename,renameat,renameat2 " +
            ShellQuote(WELLORY_TOOL_PATH) + " demo " + ShellQuote(rom.string()) +
            " >/dev/null 2>&1"),
      0);
  std::vector<std::string> calls;
  std::istringstream in(ReadText(trace));
  for (std::string line; std::getline(in, line);) {
    for (const char* call : {"fsync(", "fdatasync(", "rename"}) {
      if (line.find(call) != std::string::npos && line.find(" = 0") != std::string::npos)
        calls.push_back(line.find("rename") != std::string::npos ? "rename" : "sync");
    }
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"sync", "rename", "sync"})) << ReadText(trace);
}

// Saves killed at random points leave temporaries at most for a moment;
// any that are left are removed by the editor's next save into the folder.
TEST(HostileSaves, LeftoversOfKilledSavesAreRemovedByTheNextSave) {
  ScratchDir dir;
  const fs::path target = dir.path() / "k.118";
  const Bytes big(1 << 20, 0x5A);
  std::size_t left = 0;
  for (int i = 0; i < 20; ++i) {
    const pid_t child = ::fork();
    if (child == 0) {
      std::string error;
      for (;;) (void)SafeWriteFile(target, big, error);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(3000 + 700 * i));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    left = OtherFiles(dir.path(), {"k.118"}).size();
  }
  std::printf("temporaries left by 20 killed saves: %zu\n", left);
  const fs::path good = dir.Write("good.118", MakeRomBytes());
  ReplayRun run("answer open " + Q(good) + "\ncommand LoadRom\nanswer save " +
                Q(dir.path() / "n.118") + "\ncommand SaveRom\n");
  ASSERT_EQ(run.outcome.exit_code, 0) << run.outcome.error;
  EXPECT_EQ(OtherFiles(dir.path(), {"k.118", "good.118", "n.118"}), std::vector<std::string>{});
}

}  // namespace
}  // namespace wellory::testing
