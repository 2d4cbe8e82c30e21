// The tool against inputs and outputs chosen to hurt: outputs that are the
// inputs, scripts asking for endless work, names with control characters,
// and pictures that do not fit on the disk.
#include <sys/mount.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/scratch_dir.h"
#include "support/tool_runner.h"

namespace wellory {
namespace {

namespace fs = std::filesystem;
using testing::RunTool;
using testing::ScratchDir;
using testing::ShellQuote;
using testing::SlurpText;
using Bytes = std::vector<std::uint8_t>;

std::string Text(const fs::path& p) {
  return SlurpText(p);
}

class HostileInputs : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RunTool(dir_.path(), {"demo", "a.118"}).exit_code, 0);
    ASSERT_EQ(RunTool(dir_.path(), {"demo", "b.118"}).exit_code, 0);
    ASSERT_EQ(RunTool(dir_.path(), {"export", "a.118", "--out", "a.json"}).exit_code, 0);
    ASSERT_EQ(RunTool(dir_.path(), {"convert", "a.118", "a.tld"}).exit_code, 0);
    ASSERT_EQ(RunTool(dir_.path(), {"patch", "a.118", "b.118", "--out", "p.ips"}).exit_code, 0);
    fs::create_directory(dir_.path() / "sub");
    fs::create_symlink("../a.118", dir_.path() / "sub" / "link.118");
    fs::create_hard_link(dir_.path() / "b.118", dir_.path() / "hard.118");
  }
  fs::path P(const std::string& name) const { return dir_.path() / name; }
  ScratchDir dir_;
};

// Every verb that writes refuses to write over one of its inputs, by any
// name: the same name, ./, a link, a hard link. Nothing is written.
TEST_F(HostileInputs, AnOutputThatIsAnInputIsRefused) {
  struct Case {
    std::vector<std::string> args;
    std::string output;  // as given
    std::string input;   // as given
  };
  const Case cases[] = {
      {{"export", "a.118", "--out", "a.118"}, "a.118", "a.118"},
      {{"export", "a.118", "--out", "./a.118"}, "./a.118", "a.118"},
      {{"export", "sub/link.118", "--out", "a.118"}, "a.118", "sub/link.118"},
      {{"patch", "a.118", "b.118", "--out", "b.118"}, "b.118", "b.118"},
      {{"patch", "a.118", "b.118", "--out", "hard.118"}, "hard.118", "b.118"},
      {{"apply", "a.118", "p.ips", "--out", "p.ips"}, "p.ips", "p.ips"},
      {{"apply", "a.118", "p.ips", "--out", "sub/link.118"}, "sub/link.118", "a.118"},
      {{"convert", "a.118", "a.118"}, "a.118", "a.118"},
      {{"convert", "a.tld", "b.118", "--base", "b.118"}, "b.118", "b.118"},
      {{"import", "a.json", "--out", "a.118", "--base", "a.118"}, "a.118", "a.118"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.output);
    const std::string before_a = Text(P("a.118")), before_b = Text(P("b.118")),
                      before_p = Text(P("p.ips"));
    const testing::ToolRun run = RunTool(dir_.path(), c.args);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.err,
              "wellory-tool: cannot write " + c.output + ": it is the input " + c.input + "\n");
    EXPECT_EQ(Text(P("a.118")), before_a);
    EXPECT_EQ(Text(P("b.118")), before_b);
    EXPECT_EQ(Text(P("p.ips")), before_p);
  }
  // render writes pictures; a picture over its input is refused too.
  fs::copy_file(P("a.118"), P("x.png"));
  const std::string rom = Text(P("x.png"));
  const testing::ToolRun self = RunTool(dir_.path(), {"render", "x.png", "--out", "x.png"});
  EXPECT_EQ(self.exit_code, 2);
  EXPECT_EQ(self.err, "wellory-tool: cannot write x.png: it is the input x.png\n");
  EXPECT_EQ(Text(P("x.png")), rom);
}

// A replay's dump and save answer never reach the script or its log.
TEST_F(HostileInputs, AReplayNeverWritesOverItsScriptOrLog) {
  struct Case {
    std::string line;
    std::string error;
  };
  const Case cases[] = {
      {"dump state s.txt", "line 1: cannot dump the state: s.txt is the script or its log"},
      {"dump frame ./s.txt", "line 1: cannot dump the frame: ./s.txt is the script or its log"},
      {"dump state log.txt", "line 1: cannot dump the state: log.txt is the script or its log"},
      {"answer save s.txt\ncommand 40003",
       "line 1: cannot answer the save: s.txt is the script or its log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    dir_.Write("s.txt", Bytes(c.line.begin(), c.line.end()));
    const testing::ToolRun run = RunTool(dir_.path(), {"replay", "s.txt", "--log", "log.txt"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "wellory-tool: replay: s.txt: " + c.error + "\n");
    EXPECT_EQ(Text(P("s.txt")), c.line);
  }
}

// An answer nothing asked for fails the run instead of passing silently.
TEST_F(HostileInputs, AnAnswerNothingAskedForFailsTheReplay) {
  const std::string script = "answer open a.118\ncommand 40099\n";
  dir_.Write("s.txt", Bytes(script.begin(), script.end()));
  const testing::ToolRun run = RunTool(dir_.path(), {"replay", "s.txt"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err,
            "wellory-tool: replay: s.txt: at end: an answer open that nothing asked for\n");
}

// The frames of one run are limited as a whole, refused before anything
// runs, with the line where the total passes the limit.
TEST_F(HostileInputs, TheFramesOfAReplayAreLimited) {
  struct Case {
    std::string script;
    int exit_code;
    std::string err;
  };
  const Case cases[] = {
      {"frame 100000000\n", 2,
       "wellory-tool: replay: s.txt: line 1: the frames of the script add up to more than "
       "10000000\n"},
      {"frame 6000000\nframe 3000000\nframe 1000001\n", 2,
       "wellory-tool: replay: s.txt: line 3: the frames of the script add up to more than "
       "10000000\n"},
      {"frame 100\nframe 200\n", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    dir_.Write("s.txt", Bytes(c.script.begin(), c.script.end()));
    const testing::ToolRun run = RunTool(dir_.path(), {"replay", "s.txt"});
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.err, c.err);
  }
}

// A 16 MiB script of short lines runs in memory near the script's size.
TEST_F(HostileInputs, AReplayOfManyLinesStaysSmall) {
  std::string script;
  while (script.size() + 8 <= (16u << 20)) script += "frame 0\n";
  dir_.Write("s.txt", Bytes(script.begin(), script.end()));
  const testing::ToolRun run = RunTool(dir_.path(), {"replay", "s.txt"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  rusage usage{};
  ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &usage), 0);
  // The text itself is 16 MiB; a record per line took 325 MB.
  EXPECT_LT(usage.ru_maxrss, 64 * 1024) << "peak RSS in KiB";
}

// Names and script text reach the terminal with control characters escaped
// and cut short.
TEST_F(HostileInputs, ControlCharactersInNamesAndScriptsAreEscaped) {
  const testing::ToolRun info = RunTool(dir_.path(), {"info", "a\nb\x1b[31mc\rd"});
  EXPECT_EQ(info.exit_code, 2);
  EXPECT_EQ(info.err, "wellory-tool: cannot open a\\nb\\e[31mc\\rd: No such file or directory\n");
  const std::string title = "\x1b]0;TITLE\a\x1b[2J\n";
  dir_.Write("t.txt", Bytes(title.begin(), title.end()));
  const testing::ToolRun bad = RunTool(dir_.path(), {"replay", "t.txt"});
  EXPECT_EQ(bad.exit_code, 2);
  EXPECT_EQ(bad.err,
            "wellory-tool: replay: t.txt: line 1: unknown line '\\e]0;TITLE\\x07\\e[2J'\n");
  const std::string word(16u << 20, 'w');
  dir_.Write("w.txt", Bytes(word.begin(), word.end()));
  const testing::ToolRun huge = RunTool(dir_.path(), {"replay", "w.txt"});
  EXPECT_EQ(huge.exit_code, 2);
  EXPECT_EQ(huge.err, "wellory-tool: replay: w.txt: line 1: unknown line '" +
                          std::string(199, 'w') + "\xE2\x80\xA6'\n");
  const testing::ToolRun rom = RunTool(dir_.path(), {"replay", "a.118"});
  EXPECT_EQ(rom.exit_code, 2);
  EXPECT_EQ(rom.err.find('\0'), std::string::npos);
  EXPECT_LT(rom.err.size(), 1100u);
}

// render --all checks its input before it makes the folder, and on a disk
// that fills up leaves nothing behind.
TEST_F(HostileInputs, RenderAllLeavesNothingOnFailure) {
  dir_.Write("empty", {});
  const testing::ToolRun empty = RunTool(dir_.path(), {"render", "empty", "--all", "new/pics"});
  EXPECT_EQ(empty.exit_code, 2);
  EXPECT_FALSE(fs::exists(P("new")));

  const testing::ToolRun good = RunTool(dir_.path(), {"render", "a.118", "--all", "new/pics"});
  EXPECT_EQ(good.exit_code, 0) << good.err;
  EXPECT_TRUE(fs::exists(P("new/pics/level-16.png")));
  EXPECT_TRUE(fs::exists(P("new/pics/grid.png")));
  EXPECT_EQ(testing::LineCount(good.err), 0);

  if (::geteuid() != 0) GTEST_SKIP() << "a small full disk needs root to mount a tmpfs";
  const fs::path disk = P("disk");
  fs::create_directory(disk);
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here";
  const testing::ToolRun full =
      RunTool(dir_.path(), {"render", "a.118", "--scale", "4", "--all", "disk/deep/pics"});
  const std::vector<fs::path> left(fs::directory_iterator(disk), fs::directory_iterator{});
  ::umount(disk.c_str());
  EXPECT_EQ(full.exit_code, 2);
  EXPECT_NE(full.err.find("the disk is full"), std::string::npos) << full.err;
  EXPECT_TRUE(left.empty()) << left.front();
}

}  // namespace
}  // namespace wellory
