// wellory-tool under hostile conditions: standard output and the replay log
// that cannot be written, JSON nested without end, inputs past their size
// limits. Every failure exits with its status and one line saying why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "support/tool_runner.h"

namespace wellory::testing {
namespace {

namespace fs = std::filesystem;

// These two are the system's own texts for a full device and for a file past its size limit. They
// are compared whole with the tool's error line, so the tests hold only where the system words
// them this way.
const std::string kNoSpace = "No space left on device";
const std::string kTooLarge = "File too large";

// GoogleTest builds a new fixture object for each test, so every test starts with its own folder
// and its own copies of the demo files. A failed ASSERT in SetUp keeps the test body from running
// on missing input.
class ToolOutputs : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RunTool(dir_, {"demo", "demo.118"}).exit_code, 0);
    ASSERT_EQ(RunTool(dir_, {"convert", "demo.118", "demo.TLD"}).exit_code, 0);
    // The answer has to stand before close, which asks a question. With no answer queued the
    // question is logged as cancelled and the replay exits 1.
    WriteText("close.txt", "answer box ok\nclose\n");
  }

  // Binary mode keeps the bytes as given, which the size tests need. The temporary stream is
  // closed at the end of the statement, so the file is complete before the tool reads it.
  void WriteText(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  std::string Text(const std::string& name) { return SlurpText(dir_ / name); }

  ScratchDir scratch_;
  // Initialised from scratch_, which must therefore stay declared above it: members are
  // initialised in the order of their declaration.
  const fs::path& dir_ = scratch_.path();
};

// args must not be empty, since the test reads args[0] to choose the failure status.
struct VerbCase {
  std::vector<std::string> args;
  int exit_code;  // when everything can be written
};

const VerbCase kVerbs[] = {
    {{"export", "demo.118"}, 0},  {{"export", "demo.TLD"}, 0},
    {{"info", "demo.118"}, 0},    {{"info", "demo.118", "--json"}, 0},
    {{"check", "demo.118"}, 0},   {{"diff", "demo.118", "demo.TLD"}, 0},
    {{"replay", "close.txt"}, 0}, {{"export", "--help"}, 0},
};

// Gives a failing case its name in the trace: {"info", "demo.118"} becomes "info demo.118".
std::string Joined(const std::vector<std::string>& args) {
  std::string out;
  for (const std::string& a : args) out += (out.empty() ? "" : " ") + a;
  return out;
}

// The whole output reaches a file that can take it; output to /dev/full or
// past a file-size limit is reported, with exit 2 (1 for replay, whose 2
// means a bad script line).
TEST_F(ToolOutputs, OutputThatCannotBeWrittenIsReported) {
  for (const VerbCase& c : kVerbs) {
    SCOPED_TRACE(Joined(c.args));
    // An ordinary run comes first and serves as the reference for the text and status of the runs
    // below.
    const ToolRun normal = RunTool(dir_, c.args);
    ASSERT_EQ(normal.exit_code, c.exit_code) << normal.err;
    const ToolRun to_file = RunToolTo(dir_, c.args, dir_ / "out.txt");
    EXPECT_EQ(to_file.exit_code, c.exit_code) << to_file.err;
    EXPECT_EQ(Text("out.txt"), normal.out);

    // A verb that prints nothing has no write that could fail, so it must keep its usual status
    // and an empty error text even on a full device.
    const bool writes_stdout = !normal.out.empty();
    const int failed = c.args[0] == "replay" ? 1 : 2;
    const ToolRun full = RunToolTo(dir_, c.args, "/dev/full");
    EXPECT_EQ(full.exit_code, writes_stdout ? failed : c.exit_code);
    EXPECT_EQ(full.err, writes_stdout
                            ? "wellory-tool: cannot write standard output: " + kNoSpace + "\n"
                            : "");

    // The limit is 8 bytes, so any verb that prints at all must print more than that for the
    // expected failure to occur.
    const ToolRun limited = RunToolTo(dir_, c.args, dir_ / "cut.txt", 8);
    EXPECT_EQ(limited.exit_code, writes_stdout ? failed : c.exit_code);
    EXPECT_EQ(limited.err, writes_stdout
                               ? "wellory-tool: cannot write standard output: " + kTooLarge + "\n"
                               : "");
  }
}

TEST_F(ToolOutputs, ABadScriptLeavesTheLogFileAlone) {
  WriteText("levels.118", "the user's file");
  // The first line is valid and only the second is bad, so a tool that opened the log before
  // checking the whole script would be caught here.
  WriteText("bad.txt", "answer box ok\nbogus line\n");
  const ToolRun run = RunTool(dir_, {"replay", "bad.txt", "--log", "levels.118"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.err, "wellory-tool: replay: bad.txt: line 2: unknown line 'bogus'\n");
  EXPECT_EQ(Text("levels.118"), "the user's file");
  // Checked before the run as well, so that the same check afterwards proves this run did not
  // create the file.
  EXPECT_FALSE(fs::exists(dir_ / "missing.log"));
  EXPECT_EQ(RunTool(dir_, {"replay", "bad.txt", "--log", "missing.log"}).exit_code, 2);
  EXPECT_FALSE(fs::exists(dir_ / "missing.log"));
}

TEST_F(ToolOutputs, ALogThatNamesTheScriptIsRefusedAndNothingRuns) {
  // The dump line would leave state.json behind, so the absence of that file below shows that no
  // line ran.
  const std::string script = "answer open demo.118\ncommand LoadRom\ndump state state.json\n";
  WriteText("s.txt", script);
  fs::create_symlink("s.txt", dir_ / "link.txt");
  // The same file under three spellings: comparing the names as text would catch only the first.
  for (const std::string log : {"s.txt", "./s.txt", "link.txt"}) {
    SCOPED_TRACE(log);
    const ToolRun run = RunTool(dir_, {"replay", "s.txt", "--log", log});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.err, "wellory-tool: replay: --log " + log + " names the script itself\n");
    EXPECT_EQ(Text("s.txt"), script);
    EXPECT_FALSE(fs::exists(dir_ / "state.json"));
  }
}

// The log holds what ran before a replay failed.
TEST_F(ToolOutputs, TheLogIsWrittenAsTheScriptRuns) {
  // No answer is queued for the box that close opens, so the replay ends with 1 after both events
  // have been logged.
  WriteText("s.txt", "answer open demo.118\ncommand LoadRom\nclose\n");
  const ToolRun run = RunTool(dir_, {"replay", "s.txt", "--log", "run.log"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(Text("run.log"),
            "open \"Load ROM 118 File\" -> demo.118\n"
            "box question \"Exit Wellory?\" -> cancel\n");
}

TEST_F(ToolOutputs, ALogThatCannotBeWrittenExitsOne) {
  struct Case {
    std::string log;
    std::optional<rlim_t> limit;
    std::string reason;
  };
  // The first two cases fail while writing, the last already when opening, since its folder does
  // not exist. All three must give the same form of message and the same status.
  const Case cases[] = {
      {"/dev/full", std::nullopt, kNoSpace},
      {"run.log", 8, kTooLarge},
      {"no-such-folder/run.log", std::nullopt, "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    const ToolRun run =
        RunToolTo(dir_, {"replay", "close.txt", "--log", c.log}, dir_ / "out.txt", c.limit);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err,
              "wellory-tool: replay: cannot write the log " + c.log + ": " + c.reason + "\n");
  }
}

// Nested(2, '[', ']', "1") gives "[[1]]"; depth counts only the brackets added here.
std::string Nested(std::size_t depth, char open, char close, const std::string& inner) {
  return std::string(depth, open) + inner + std::string(depth, close);
}

// Text nested without end is refused before it is parsed or quoted, at any
// depth past 64 (it used to overflow the stack quoting the value).
TEST_F(ToolOutputs, JsonNestedDeeperThan64LevelsIsRefused) {
  const std::string demo = RunTool(dir_, {"export", "demo.118"}).out;
  const std::string version = "\"version\": 1";
  // Without this check a changed export format would make the replace below throw instead of
  // failing with a clear message.
  ASSERT_NE(demo.find(version), std::string::npos);
  const auto with_version = [&](const std::string& value) {
    std::string text = demo;
    return text.replace(text.find(version), version.size(), "\"version\": " + value);
  };
  const std::string deep_message = "nested deeper than 64 levels";
  struct Case {
    std::string name;
    std::string text;
    std::string message;
  };
  // The top-level object counts as a level: 64 arrays inside "version" make 65 and are refused,
  // while 63 make 64 and get as far as the type check. Objects nested directly in each other are
  // not valid JSON, yet the depth message is expected, so depth must be checked before syntax.
  // Brackets inside a string do not count, so a thousand of them give only the type error, with
  // the value cut after its quote and 36 brackets.
  const Case cases[] = {
      {"arrays 65", Nested(65, '[', ']', ""), deep_message},
      {"arrays 100000", Nested(100000, '[', ']', ""), deep_message},
      {"arrays 1000000", Nested(1000000, '[', ']', ""), deep_message},
      {"objects 100000", Nested(100000, '{', '}', ""), deep_message},
      {"version 100000", with_version(Nested(100000, '[', ']', "1")), deep_message},
      {"version 64", with_version(Nested(64, '[', ']', "")), deep_message},
      {"version 63", with_version(Nested(63, '[', ']', "")),
       "version: expected a whole number, got array [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[..."},
      {"arrays 64", Nested(64, '[', ']', ""),
       "(top level): expected an object, got array [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[..."},
      {"brackets in a string", with_version("\"" + std::string(1000, '[') + "\""),
       "version: expected a whole number, got string \"" + std::string(36, '[') + "..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteText("in.json", c.text);
    const ToolRun run = RunTool(dir_, {"import", "in.json", "--out", "out.TLD"});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.err, "wellory-tool: in.json: " + c.message + "\n");
    EXPECT_FALSE(fs::exists(dir_ / "out.TLD"));
  }
}

// A larger input is refused for its size whatever it holds; one at the limit
// is taken.
TEST_F(ToolOutputs, InputsPastTheirLimitsAreRefusedForTheirSize) {
  const std::string demo = RunTool(dir_, {"export", "demo.118"}).out;
  const std::size_t mib = std::size_t{1} << 20;
  // Trailing spaces are valid JSON whitespace, so the padded file still imports, and the
  // one-byte-longer file below can be refused only for its size.
  WriteText("at-limit.json", demo + std::string(64 * mib - demo.size(), ' '));
  EXPECT_EQ(RunTool(dir_, {"import", "at-limit.json", "--out", "a.TLD"}).exit_code, 0);
  WriteText("larger.json", demo + std::string(64 * mib + 1 - demo.size(), ' '));
  ToolRun run = RunTool(dir_, {"import", "larger.json", "--out", "b.TLD"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.err, "wellory-tool: larger.json: larger than 64 MiB\n");

  // A patch of whole records that rewrite the image with its own bytes.
  const std::string rom = Text("demo.118");
  // Builds an IPS patch of exactly size bytes; the 8 taken off are "PATCH" and "EOF". Each record
  // is a 5-byte header and up to 2043 data bytes, 2048 in all. For 16 MiB, 16777208 bytes remain:
  // 8191 full records and a last one of 2040 bytes, 2035 of them data. A size leaving a last piece
  // of 5 bytes or fewer would break the subtraction or give a record without data.
  const auto patch_of = [&](std::size_t size) {
    std::string patch = "PATCH";
    std::size_t left = size - 8;
    while (left > 0) {
      const std::size_t data = std::min<std::size_t>(left, 2048) - 5;
      // Three zero bytes of offset, then the length with its high byte first: 2043 becomes 07 FB.
      // The braces build the string from single characters, so the zero bytes are kept, where a
      // plain literal would end at the first one.
      patch += std::string{'\0', '\0', '\0', static_cast<char>(data >> 8), static_cast<char>(data)};
      patch += rom.substr(0, data);
      left -= data + 5;
    }
    return patch + "EOF";
  };
  WriteText("at-limit.ips", patch_of(16 * mib));
  EXPECT_EQ(RunTool(dir_, {"apply", "demo.118", "at-limit.ips", "--out", "a.118"}).exit_code, 0);
  EXPECT_EQ(Text("a.118"), rom);
  WriteText("larger.ips", patch_of(18 * mib));
  run = RunTool(dir_, {"apply", "demo.118", "larger.ips", "--out", "b.118"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.err, "wellory-tool: larger.ips: larger than 16 MiB\n");

  // The help texts repeat the limits, so changing a limit means changing the help, the error
  // messages and these tests together.
  EXPECT_NE(RunTool(dir_, {"import", "--help"}).out.find("at most 64 MiB"), std::string::npos);
  EXPECT_NE(RunTool(dir_, {"apply", "--help"}).out.find("at most 16 MiB"), std::string::npos);
  EXPECT_NE(RunTool(dir_, {"replay", "--help"}).out.find("at most 16 MiB"), std::string::npos);
}

}  // namespace
}  // namespace wellory::testing
