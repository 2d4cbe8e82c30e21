// Saves that fail: at each step of the safe write, part way through the
// bytes, into a directory the user may not write, and a process killed in
// the middle. The previous file is always left whole, and the user is told.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/file_commands.h"
#include "app/frame_loop.h"
#include "core/command_list.h"
#include "reliability/reliability_support.h"
#include "support/rom_fixture.h"

namespace wellory::testing {
namespace {

namespace fs = std::filesystem;

const char* StepName(WriteStep step) {
  switch (step) {
    case WriteStep::Create:
      return "create";
    case WriteStep::Write:
      return "write";
    case WriteStep::SyncFile:
      return "sync file";
    case WriteStep::Rename:
      return "rename";
    case WriteStep::SyncFolder:
      return "sync folder";
  }
  return "?";
}

TEST(SaveFaults, AFailureAtAnyStepLeavesThePreviousFileWhole) {
  ScratchDir dir;
  const Bytes old_bytes = MakeRomBytes();
  Bytes new_bytes = old_bytes;
  for (std::size_t i = 100; i < new_bytes.size(); ++i) new_bytes[i] ^= 0x5A;

  for (WriteStep failing :
       {WriteStep::Create, WriteStep::Write, WriteStep::SyncFile, WriteStep::Rename}) {
    for (bool existed : {true, false}) {
      SCOPED_TRACE(std::string(StepName(failing)) + (existed ? ", over a file" : ", new file"));
      const fs::path path = dir.path() / "levels.118";
      fs::remove(path);
      if (existed) dir.Write("levels.118", old_bytes);
      std::string error;
      const bool ok = SafeWriteFile(path, new_bytes, error,
                                    [failing](WriteStep step) { return step != failing; });
      EXPECT_FALSE(ok);
      EXPECT_NE(error.find(path.string()), std::string::npos) << error;
      if (existed)
        EXPECT_EQ(ReadAll(path), old_bytes);
      else
        EXPECT_FALSE(fs::exists(path));
      EXPECT_EQ(OtherFiles(dir.path(), {"levels.118"}), std::vector<std::string>{});
    }
  }
  // With no failure the same write goes through.
  std::string error;
  ASSERT_TRUE(SafeWriteFile(dir.path() / "levels.118", new_bytes, error)) << error;
  EXPECT_EQ(ReadAll(dir.path() / "levels.118"), new_bytes);
}

// Save targets that cannot be written, chosen in the save dialog.
TEST(SaveFaults, TargetsThatCannotBeWrittenAreReportedAndLeftAlone) {
  ScratchDir dir;
  const fs::path good = dir.Write("good.118", MakeRomBytes());
  const fs::path folder = dir.path() / "folder.118";
  fs::create_directory(folder);
  dir.Write("folder.118/inside.txt", {1, 2, 3});
  const fs::path plain = dir.Write("plain.txt", {4, 5, 6});
  struct Target {
    const char* name;
    fs::path path;
    int command;
  };
  const Target targets[] = {
      {"a directory, Save ROM", folder, cmd::kSaveRom},
      {"a directory, Save TLD", folder, cmd::kSaveTld},
      {"in a missing directory", dir.path() / "missing" / "x.118", cmd::kSaveRom},
      {"below a plain file", plain / "x.TLD", cmd::kSaveTld},
  };
  for (const Target& t : targets) {
    SCOPED_TRACE(t.name);
    ReplayRun run("answer open " + Q(good) + "\ncommand LoadRom\nanswer save " + Q(t.path) +
                  "\ncommand " + std::to_string(t.command) + "\n");
    ASSERT_EQ(run.outcome.exit_code, 0) << run.outcome.error;
    ASSERT_FALSE(run.log.empty());
    EXPECT_EQ(WithoutReason(run.log.back()), CouldNotSave(t.path));
    EXPECT_EQ(run.editor.mode, EditorMode::LevelSelect);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(ReadAll(folder / "inside.txt"), Bytes({1, 2, 3}));
    EXPECT_EQ(ReadAll(plain), Bytes({4, 5, 6}));
    EXPECT_EQ(OtherFiles(dir.path(), {"good.118", "folder.118", "plain.txt"}),
              std::vector<std::string>{});
    EXPECT_EQ(OtherFiles(folder, {"inside.txt"}), std::vector<std::string>{});
  }
}

// Runs a replay in a child process with a limit on the size of any file it
// writes (a disk that fills up part way through the save). Returns the log.
std::vector<std::string> ReplayWithFileSizeLimit(const std::string& script, rlim_t limit) {
  int fds[2];
  if (::pipe(fds) != 0) return {"pipe failed"};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::signal(SIGXFSZ, SIG_IGN);  // writes past the limit fail with EFBIG instead
    const rlimit r{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &r);
    const ReplayOutcome out = RunReplayText(script, [&](const std::string& line) {
      const std::string l = line + "\n";
      (void)!::write(fds[1], l.data(), l.size());
    });
    ::_exit(out.exit_code);
  }
  ::close(fds[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
    text.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
    lines.push_back(text.substr(at, nl - at));
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) lines.push_back("child failed");
  return lines;
}

TEST(SaveFaults, AWriteThatStopsPartWayIsReportedAndKeepsTheOldFile) {
  ScratchDir dir;
  const fs::path good = dir.Write("good.118", MakeRomBytes());
  const Bytes old_rom(kImageSize, 0x11);
  const Bytes old_tld(kTldSize, 0x22);
  const fs::path rom_target = dir.Write("target.118", old_rom);
  const fs::path tld_target = dir.Write("target.TLD", old_tld);
  const std::string script = "answer open " + Q(good) +
                             "\ncommand LoadRom\n"
                             "answer save " +
                             Q(rom_target) +
                             "\ncommand SaveRom\n"
                             "answer save " +
                             Q(tld_target) + "\ncommand SaveTld\n";
  // 1024 bytes: the first half of an image reaches the disk, then no more.
  const std::vector<std::string> log = ReplayWithFileSizeLimit(script, 1024);
  const std::vector<std::string> expected = {
      "open \"Load ROM 118 File\" -> " + good.string(),
      "save \"Save ROM 118 File\" -> " + rom_target.string(),
      CouldNotSave(rom_target),
      "save \"Save TLD File\" -> " + tld_target.string(),
      CouldNotSave(tld_target),
  };
  EXPECT_EQ(WithoutReasons(log), expected);
  EXPECT_EQ(ReadAll(rom_target), old_rom);
  EXPECT_EQ(ReadAll(tld_target), old_tld);
  EXPECT_EQ(OtherFiles(dir.path(), {"good.118", "target.118", "target.TLD"}),
            std::vector<std::string>{});
}

// The permission cases run the replay tool as a user the file modes apply
// to: the test user itself, or nobody when the tests run as root.
struct Unprivileged {
  std::string prefix;
  std::string skip_reason;
  bool available = false;
  Unprivileged() {
    if (auto p = UnprivilegedPrefix(&skip_reason)) {
      prefix = *p;
      available = Shell(prefix + ShellQuote(WELLORY_TOOL_PATH) + " --help >/dev/null 2>&1") == 0;
      if (!available) skip_reason = "the tool cannot be run as an unprivileged user from here";
    }
  }
};

TEST(PermissionFaults, UnreadableFileAndReadOnlyDirectoryAreReported) {
  Unprivileged user;
  if (!user.available) GTEST_SKIP() << user.skip_reason;
  ScratchDir dir;
  // dir: readable by all, writable only by its owner (root, for nobody).
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  const fs::path good = dir.Write("good.118", MakeRomBytes());
  fs::permissions(good, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read);
  const Bytes locked_bytes = MakeRomBytes();
  const fs::path locked = dir.Write("locked.118", locked_bytes);
  fs::permissions(locked, fs::perms::none);
  const Bytes old_bytes(kImageSize, 0x33);
  const fs::path old_file = dir.Write("old.118", old_bytes);
  fs::permissions(old_file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read);
  const fs::path new_file = dir.path() / "new.TLD";

  const bool as_nobody = !user.prefix.empty();
  if (!as_nobody) {
    // An ordinary user owns dir: make it read-only for them.
    fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::remove);
  }
  {
    std::ifstream probe(locked);
    if (!as_nobody && probe) GTEST_SKIP() << "this user reads files of mode 000";
  }
  const std::string script_text = "answer open " + Q(good) +
                                  "\ncommand LoadRom\n"
                                  "answer open " +
                                  Q(locked) +
                                  "\ncommand LoadRom\n"
                                  "answer save " +
                                  Q(old_file) +
                                  "\ncommand SaveRom\n"
                                  "answer save " +
                                  Q(new_file) + "\ncommand SaveTld\n";
  // The script lives in /tmp beside dir, readable by all.
  ScratchDir scripts;
  fs::permissions(scripts.path(), fs::perms::others_read | fs::perms::others_exec,
                  fs::perm_options::add);
  const fs::path script = scripts.WriteText("script.txt", script_text);
  fs::permissions(script, fs::perms::others_read, fs::perm_options::add);
  const fs::path log_path = scripts.path() / "log.txt";
  const fs::path err_path = scripts.path() / "err.txt";

  const int code =
      Shell(user.prefix + ShellQuote(WELLORY_TOOL_PATH) + " replay " + ShellQuote(script.string()) +
            " >" + ShellQuote(log_path.string()) + " 2>" + ShellQuote(err_path.string()));
  if (!as_nobody) fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(code, 0) << ReadText(log_path);

  const std::string expected = "open \"Load ROM 118 File\" -> " + good.string() +
                               "\n"
                               "open \"Load ROM 118 File\" -> " +
                               locked.string() + "\n" + CouldNotOpen(locked) +
                               "\n"
                               "save \"Save ROM 118 File\" -> " +
                               old_file.string() + "\n" + CouldNotSave(old_file) +
                               "\n"
                               "save \"Save TLD File\" -> " +
                               new_file.string() + "\n" + CouldNotSave(new_file) + "\n";
  EXPECT_EQ(WithoutReasons(ReadText(log_path)), expected);
  // The reasons of the refused load and the failed saves, beside the warnings.
  const std::string old_file_reason =
      as_nobody ? "cannot write " + old_file.string() + ": the file is not writable by this user"
                : "cannot create a temporary file beside " + old_file.string() +
                      ": the folder is not writable by this user";
  EXPECT_EQ(ReadText(err_path), "wellory: locked.118: cannot open " + locked.string() +
                                    ": Permission denied\n"
                                    "wellory: " +
                                    old_file_reason +
                                    "\n"
                                    "wellory: cannot create a temporary file beside " +
                                    new_file.string() +
                                    ": the folder is not writable by this user\n");
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadAll(locked), locked_bytes);
  EXPECT_EQ(ReadAll(old_file), old_bytes);
  EXPECT_FALSE(fs::exists(new_file));
  EXPECT_EQ(OtherFiles(dir.path(), {"good.118", "locked.118", "old.118"}),
            std::vector<std::string>{});
}

// A child saves two different images over one file, one after the other,
// until it is killed at a random moment. Whenever it dies the file is one of
// the two images, never a mix, a shorter file or no file.
TEST(KilledSave, TheFileIsAlwaysTheOldOrTheNewImage) {
  for (bool tld : {false, true}) {
    SCOPED_TRACE(tld ? "Save TLD" : "Save ROM");
    ScratchDir dir;
    LevelData a = RomData();
    LevelData b = a;
    for (int s = 0; s < kShapeCount; ++s)
      for (int p = 0; p < kPointCount; ++p) b.coords.shape_x[s][p] = 255.0 - a.coords.shape_x[s][p];
    b = SavedForm(b);
    const auto bytes_of = [tld](const LevelData& d) {
      return tld ? SerializeTldFile(d.coords, d.image.tables) : SerializeRomImage(d.image);
    };
    const Bytes a_bytes = bytes_of(a);
    const Bytes b_bytes = bytes_of(b);
    ASSERT_NE(a_bytes, b_bytes);
    const std::string name = tld ? "levels.TLD" : "levels.118";
    const fs::path target = dir.Write(name, a_bytes);

    std::mt19937 rng(tld ? 11u : 7u);
    int saw_a = 0, saw_b = 0, mid_save = 0;
    for (int round = 0; round < 30; ++round) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        HeadlessPlatform platform;
        Editor editor(platform);
        StartEditor(editor);
        for (unsigned i = 0;; ++i) {
          editor.data = (i % 2 == 0) ? b : a;
          platform.QueueFileAnswer(true, target.string());
          tld ? SaveTldFile(editor) : SaveRomFile(editor);
          platform.ClearLog();
        }
      }
      std::this_thread::sleep_for(
          std::chrono::microseconds(std::uniform_int_distribution<int>(200, 20000)(rng)));
      ::kill(pid, SIGKILL);
      int status = 0;
      ::waitpid(pid, &status, 0);
      ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself";
      const Bytes now = ReadAll(target);
      ASSERT_TRUE(now == a_bytes || now == b_bytes)
          << "round " << round << ": the file is neither image (" << now.size() << " bytes)";
      (now == a_bytes ? saw_a : saw_b)++;
      // A killed save may leave its temporary file; it never has the
      // target's name, and is cleared away here.
      for (const std::string& other : OtherFiles(dir.path(), {name})) {
        EXPECT_EQ(other.rfind("." + name + ".wellory-", 0), 0u) << other;
        fs::remove(dir.path() / other);
        ++mid_save;
      }
    }
    std::cout << name << ": 30 kills, old image " << saw_a << " times, new image " << saw_b
              << " times, " << mid_save << " killed with a temporary file open\n";
  }
}

}  // namespace
}  // namespace wellory::testing

namespace wellory::testing {
namespace {

// A pipe chosen as the file is neither read (it would block) nor replaced
// by a save (the pipe would become a plain file).
TEST(SpecialTargets, APipeIsNeitherReadNorReplaced) {
  ScratchDir dir;
  const fs::path pipe = dir.path() / "levels.118";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0) << std::strerror(errno);

  Bytes bytes;
  std::string error;
  EXPECT_FALSE(ReadFileBytes(pipe, bytes, error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;

  error.clear();
  EXPECT_FALSE(SafeWriteFile(pipe, MakeRomBytes(), error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(pipe)));
  EXPECT_EQ(OtherFiles(dir.path(), {"levels.118"}), std::vector<std::string>{});
}

// A file the user made read-only stays as it is, even in a folder the user
// may write: the save is refused instead of renamed over it.
TEST(PermissionFaults, ReadOnlyFileInWritableFolderIsNotReplaced) {
  Unprivileged user;
  if (!user.available) GTEST_SKIP() << user.skip_reason;
  ScratchDir dir;
  fs::permissions(dir.path(), fs::perms::all);  // writable by the test user
  const Bytes old_bytes(kImageSize, 0x44);
  const fs::path target = dir.Write("kept.118", old_bytes);
  fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const fs::path good = dir.Write("good.118", MakeRomBytes());
  fs::permissions(good, fs::perms::owner_read | fs::perms::others_read, fs::perm_options::add);

  const std::string script_text = "answer open " + Q(good) + "\ncommand LoadRom\nanswer save " +
                                  Q(target) + "\ncommand SaveRom\n";
  const fs::path script = dir.WriteText("script.txt", script_text);
  fs::permissions(script, fs::perms::others_read, fs::perm_options::add);
  const fs::path log_path = dir.path() / "log.txt";
  const int code =
      Shell(user.prefix + ShellQuote(WELLORY_TOOL_PATH) + " replay " + ShellQuote(script.string()) +
            " >" + ShellQuote(log_path.string()) + " 2>&1");
  EXPECT_EQ(code, 0) << ReadText(log_path);
  EXPECT_NE(WithoutReasons(ReadText(log_path)).find(CouldNotSave(target)), std::string::npos)
      << ReadText(log_path);
  fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(ReadAll(target), old_bytes);
}

}  // namespace
}  // namespace wellory::testing
