// Save targets that the plain temporary-and-rename scheme got wrong: names
// at the folder's length limit, temporaries left by killed saves, dangling
// symbolic links, read-only files when the saver is root, and the reason of
// a failed save in the editor.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "reliability/reliability_support.h"
#include "support/rom_fixture.h"

namespace wellory::testing {
namespace {

namespace fs = std::filesystem;

// Names of exactly 255 bytes in several scripts (one to four bytes a letter).
std::vector<std::string> LongestNames() {
  const std::vector<std::string> letters = {"a", "\xC3\xA9", "\xD0\x96", "\xE6\xB0\xB4",
                                            "\xF0\x9F\x8E\xAE"};
  std::vector<std::string> names;
  for (const std::string& letter : letters) {
    std::string name;
    while (name.size() + letter.size() <= 255 - 4) name += letter;
    name += std::string(255 - 4 - name.size(), 'x') + ".118";
    names.push_back(name);
  }
  return names;
}

TEST(SaveTargets, NamesOfTheFolderLimitCanBeSaved) {
  ScratchDir dir;
  for (const std::string& name : LongestNames()) {
    ASSERT_EQ(name.size(), 255u);
    const fs::path path = dir.path() / name;
    std::string error;
    ASSERT_TRUE(SafeWriteFile(path, kOld, error)) << error;
    ASSERT_TRUE(SafeWriteFile(path, kNew, error)) << error;
    EXPECT_EQ(ReadAll(path), kNew);
  }
  EXPECT_EQ(OtherFiles(dir.path(), LongestNames()), std::vector<std::string>{});
}

void Age(const fs::path& path, std::chrono::hours age) {
  const auto when = fs::file_time_type::clock::now() - age;
  fs::last_write_time(path, when);
}

// The process number of a process that has just ended.
unsigned long EndedPid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return static_cast<unsigned long>(child);
}

// Leftovers of killed saves are removed: ours whose process has ended, and
// ours older than a day (the process may be another of the same number);
// nothing else: not fresh ones of a running process (a save may be running),
// not names that only look alike, not folders or links, not other users'.
TEST(SaveTargets, StaleTemporariesOfKilledSavesAreRemoved) {
  ScratchDir dir;
  const auto put = [&](const std::string& name, std::chrono::hours age) {
    const fs::path p = dir.Write(name, kOld);
    Age(p, age);
    return p;
  };
  const std::chrono::hours old(25), fresh(0);
  const std::string ended = std::to_string(EndedPid());
  const std::string running = std::to_string(::getpid());
  put(".levels.118.wellory-Ab3dE9", old);  // an older version's name
  put(".other.TLD.wellory-zzzzzz", old);
  put("..wellory-000000", old);  // a name cut to nothing
  put(".levels.118.wellory-" + ended + "-Ab3dE9", fresh);
  put(".levels.118.wellory-" + running + "-Qw3rty", old);
  const std::vector<std::string> kept = {
      ".levels.118.wellory-Fresh1",
      ".levels.118.wellory-Ab3dE",
      ".levels.118.wellory-Ab3dE99",
      "levels.118.wellory-Ab3dE9",
      ".levels.118.wellory_Ab3dE9",
      ".levels.118.wellory-Ab3d-9",
      ".levels.118.wellory-" + running + "-Fresh2",
      ".levels.118.wellory-" + ended + "x-Ab3dE9",
  };
  put(kept[0], fresh);
  for (std::size_t i = 1; i < 6; ++i) put(kept[i], old);
  put(kept[6], fresh);
  put(kept[7], fresh);
  fs::create_directory(dir.path() / ".dir.wellory-Ab3dE9");
  fs::create_symlink(".levels.118.wellory-Ab3dE", dir.path() / ".link.wellory-Ab3dE9");
  const fs::path theirs = put(".theirs.wellory-" + ended + "-Ab3dE9", old);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
  }
  // Timestamps of the directory and the link are their own, made old too.
  Age(dir.path() / ".dir.wellory-Ab3dE9", old);

  // A save alone reads no folder, so it leaves them all.
  std::string error;
  ASSERT_TRUE(SafeWriteFile(dir.path() / "levels.118", kNew, error)) << error;
  EXPECT_EQ(OtherFiles(dir.path(), {}).size(), 17u);

  RemoveStaleTemporaries(dir.path());
  std::vector<std::string> expected = {"levels.118", ".dir.wellory-Ab3dE9", ".link.wellory-Ab3dE9"};
  expected.insert(expected.end(), kept.begin(), kept.end());
  if (root) expected.push_back(theirs.filename().string());
  EXPECT_EQ(OtherFiles(dir.path(), expected), std::vector<std::string>{});
  for (const std::string& name : expected) EXPECT_TRUE(fs::exists(dir.path() / name)) << name;
}

// A link whose file does not exist yet: the save creates that file, as
// opening the link for writing would, and the link stays a link.
TEST(SaveTargets, ADanglingLinkGetsTheFileItNames) {
  ScratchDir dir;
  fs::create_directory(dir.path() / "sub");
  struct Case {
    std::string link;
    std::string points_to;  // as stored in the link
    fs::path created;       // relative to the scratch folder
  };
  const Case cases[] = {
      {"plain.118", "new.118", "new.118"},
      {"sub/relative.118", "../made.118", "made.118"},
      {"absolute.118", (dir.path() / "sub" / "abs.118").string(), "sub/abs.118"},
      {"chain.118", "plain.118", "new.118"},  // through the first link
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    const fs::path link = dir.path() / c.link;
    if (!fs::is_symlink(fs::symlink_status(link))) fs::create_symlink(c.points_to, link);
    fs::remove(dir.path() / c.created);
    std::string error;
    ASSERT_TRUE(SafeWriteFile(link, kNew, error)) << error;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(ReadAll(dir.path() / c.created), kNew);
  }
  fs::create_symlink("loop-b", dir.path() / "loop-a");
  fs::create_symlink("loop-a", dir.path() / "loop-b");
  std::string error;
  EXPECT_FALSE(SafeWriteFile(dir.path() / "loop-a", kNew, error));
  EXPECT_EQ(error, "cannot write " + (dir.path() / "loop-a").string() +
                       ": too many levels of symbolic links");
}

// A file with no write bit for anyone is refused whoever saves, root too
// (for whom access() always says yes); a write bit for anyone lets the
// owner's rights decide.
TEST(SaveTargets, AFileWithoutWriteBitsIsRefusedEvenForRoot) {
  ScratchDir dir;
  const fs::path path = dir.Write("locked.118", kOld);
  for (const fs::perms mode : {fs::perms(0444), fs::perms(0400), fs::perms(0)}) {
    fs::permissions(path, mode);
    std::string error;
    EXPECT_FALSE(SafeWriteFile(path, kNew, error));
    EXPECT_EQ(error, "cannot write " + path.string() + ": the file is read-only");
    EXPECT_EQ(ReadAll(path), kOld);
    EXPECT_EQ(fs::status(path).permissions(), mode);
  }
  fs::permissions(path, fs::perms(0644));
  std::string error;
  EXPECT_TRUE(SafeWriteFile(path, kNew, error)) << error;
  EXPECT_EQ(ReadAll(path), kNew);
}

// The editor's warning keeps its short text; the reason goes to standard
// error and into the editor's notice for the status line.
TEST(SaveTargets, TheEditorTellsWhyASaveFailed) {
  ScratchDir dir;
  const fs::path good = dir.Write("good.118", MakeRomBytes());
  const fs::path locked = dir.Write("locked.118", kOld);
  fs::permissions(locked, fs::perms(0444));
  ::testing::internal::CaptureStderr();
  ReplayRun run("answer open " + Q(good) + "\ncommand LoadRom\nanswer save " + Q(locked) +
                "\ncommand SaveRom\n");
  const std::string err = ::testing::internal::GetCapturedStderr();
  const std::string reason = "cannot write " + locked.string() + ": the file is read-only";
  EXPECT_TRUE(run.Logged(CouldNotSave(locked))) << run.LogText();
  EXPECT_EQ(run.editor.notice.kind, FileNotice::Kind::Failed);
  EXPECT_EQ(run.editor.notice.file_name, "locked.118");
  EXPECT_EQ(run.editor.notice.reason, "the file is read-only");
  // The terminal gets the full text; the warning's second line the short
  // one that the status line shows.
  EXPECT_EQ(err, "wellory: " + reason + "\n");
  EXPECT_TRUE(run.Logged("box warning \"Could not save \\\"" + LoggedPath(locked) +
                         "\\\"\\nlocked.118: the file is read-only\""))
      << run.LogText();
  EXPECT_EQ(ReadAll(locked), kOld);
}

}  // namespace
}  // namespace wellory::testing
