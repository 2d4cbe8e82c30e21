// The tool against inputs and outputs chosen to hurt: outputs that are the
// inputs, scripts asking for endless work, names with control characters,
// and pictures that do not fit on the disk.
#include <sys/mount.h>

#include <cctype>
#include <cstdlib>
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

// Sanitizers multiply a program's memory; bounds on it hold for plain builds.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The tool's own peak resident memory in KiB, through /usr/bin/time (the
// process that forks the tool would count the test's memory too); its
// standard error goes to err. -1 when /usr/bin/time is missing or the
// build is sanitized.
long PeakKiB(const fs::path& dir, const std::vector<std::string>& args, std::string& err) {
  if (kSanitized || !fs::exists("/usr/bin/time")) return -1;
  std::string cmd = "cd " + ShellQuote(dir.string()) + " && /usr/bin/time -f %M -o .peak " +
                    ShellQuote(WELLORY_TOOL_PATH);
  for (const std::string& a : args) cmd += " " + ShellQuote(a);
  cmd += " >/dev/null 2>.err";
  (void)std::system(cmd.c_str());
  err = SlurpText(dir / ".err");
  const std::string peak = SlurpText(dir / ".peak");
  // time adds a line when the command fails; the figure is the last line.
  const std::size_t nl = peak.find_last_of("0123456789");
  if (nl == std::string::npos) return -1;
  std::size_t start = nl;
  while (start > 0 && std::isdigit(static_cast<unsigned char>(peak[start - 1]))) --start;
  return std::stol(peak.substr(start, nl - start + 1));
}

// Runs the tool in dir: its standard error is err and its peak resident
// memory stays below limit_kib. Skipped where the figure cannot be had.
void ExpectRunInLittleMemory(const fs::path& dir, const std::vector<std::string>& args,
                             const std::string& err, long limit_kib) {
  std::string said;
  const long peak = PeakKiB(dir, args, said);
  if (peak < 0) GTEST_SKIP() << "/usr/bin/time is not installed, or a sanitizer build";
  EXPECT_EQ(said, err);
  EXPECT_LT(peak, limit_kib) << "peak RSS in KiB";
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
      {"answer save s.txt\ncommand SaveRom",
       "line 1: cannot answer the save: s.txt is the script or its log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    dir_.WriteText("s.txt", c.line);
    const testing::ToolRun run = RunTool(dir_.path(), {"replay", "s.txt", "--log", "log.txt"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "wellory-tool: replay: s.txt: " + c.error + "\n");
    EXPECT_EQ(Text(P("s.txt")), c.line);
  }
}

// An answer nothing asked for fails the run instead of passing silently.
TEST_F(HostileInputs, AnAnswerNothingAskedForFailsTheReplay) {
  const std::string script = "answer open a.118\ncommand 40099\n";
  dir_.WriteText("s.txt", script);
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
    dir_.WriteText("s.txt", c.script);
    const testing::ToolRun run = RunTool(dir_.path(), {"replay", "s.txt"});
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.err, c.err);
  }
}

// A 16 MiB script of short lines runs in memory near the script's size.
TEST_F(HostileInputs, AReplayOfManyLinesStaysSmall) {
  std::string script;
  while (script.size() + 8 <= (16u << 20)) script += "frame 0\n";
  dir_.WriteText("s.txt", script);
  script = {};
  // The text itself is 16 MiB; a record per line took 325 MB.
  ExpectRunInLittleMemory(dir_.path(), {"replay", "s.txt"}, "", 64 * 1024);
}

// Names and script text reach the terminal with control characters escaped
// and cut short.
TEST_F(HostileInputs, ControlCharactersInNamesAndScriptsAreEscaped) {
  const testing::ToolRun info = RunTool(dir_.path(), {"info", "a\nb\x1b[31mc\rd"});
  EXPECT_EQ(info.exit_code, 2);
  EXPECT_EQ(info.err, "wellory-tool: cannot open a\\nb\\e[31mc\\rd: No such file or directory\n");
  const std::string title = "\x1b]0;TITLE\a\x1b[2J\n";
  dir_.WriteText("t.txt", title);
  const testing::ToolRun bad = RunTool(dir_.path(), {"replay", "t.txt"});
  EXPECT_EQ(bad.exit_code, 2);
  EXPECT_EQ(bad.err,
            "wellory-tool: replay: t.txt: line 1: unknown line '\\e]0;TITLE\\x07\\e[2J'\n");
  const std::string word(16u << 20, 'w');
  dir_.WriteText("w.txt", word);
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

// JSON import: each fault refused with where it is, before any document is
// built.
TEST_F(HostileInputs, JsonThatIsNotOneCleanDocumentIsRefused) {
  const std::string good = Text(P("a.json"));
  std::string twice = good;
  twice.replace(twice.find("\"version\": 1,"), 13, "\"version\": 1,\n  \"version\": 2,");
  std::string scale = good;
  const std::size_t at = scale.find("\"level_scale\": ");
  scale.insert(at, "\"level_scale\": 300, ");
  struct Case {
    std::string name;
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"a second version", twice, "duplicate key \"version\""},
      {"a second level_scale", scale, "duplicate key \"level_scale\" in shapes[0]"},
      {"a NUL and garbage after it", good + std::string("\0garbage", 8),
       "not valid JSON at line " + std::to_string(testing::LineCount(good) + 1) +
           ", column 1: a NUL byte"},
      {"a second document", good + "{}",
       "not valid JSON at line " + std::to_string(testing::LineCount(good) + 1) +
           ", column 1: unexpected '{'; expected end of input"},
      {"a syntax error", "{\n  \"a\": 1,\n  \"b\": [1, 2,, 3]}",
       "not valid JSON at line 3, column 14: unexpected ','; expected '[', '{', or a literal"},
      {"cut short", "{\"a\": [1, 2",
       "not valid JSON at the end of the text: unexpected end of input; expected ']'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.WriteText("in.json", c.text);
    const testing::ToolRun run = RunTool(dir_.path(), {"import", "in.json", "--out", "x.TLD"});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.err, "wellory-tool: in.json: " + c.error + "\n");
    EXPECT_FALSE(fs::exists(P("x.TLD")));
  }
}

// A wide document within the size limit is refused by its count of values,
// in memory near its size (building it first took 2.16 GB).
TEST_F(HostileInputs, AWideJsonDocumentIsRefusedInLittleMemory) {
  std::string text = "[";
  while (text.size() + 3 < (63u << 20)) text += "{},";
  text += "{}]";
  dir_.WriteText("wide.json", text);
  text = {};
  ExpectRunInLittleMemory(dir_.path(), {"import", "wide.json", "--out", "x.TLD"},
                          "wellory-tool: wide.json: more than 100000 values\n", 128 * 1024);
}

// A file larger than the limit is refused by its size, unread.
TEST_F(HostileInputs, AnInputTooLargeIsRefusedUnread) {
  const fs::path sparse = P("sparse.json");
  dir_.Write("sparse.json", {});
  fs::resize_file(sparse, std::uintmax_t{2} << 30);
  // Reading the first 64 MiB took 135 MB.
  ExpectRunInLittleMemory(dir_.path(), {"import", "sparse.json", "--out", "x.TLD"},
                          "wellory-tool: sparse.json: larger than 64 MiB\n", 32 * 1024);
}

// An option before the verb is named.
TEST_F(HostileInputs, AnUnknownOptionIsNamed) {
  const testing::ToolRun run = RunTool(dir_.path(), {"--bogus"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.err,
            "wellory-tool: unknown option '--bogus' before the verb (see 'wellory-tool --help')\n");
}

}  // namespace
}  // namespace wellory
