// One replay script, run again and again, gives the same files, frames,
// state dumps and log: in separate processes and twice in one process.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "reliability/reliability_support.h"
#include "support/rom_fixture.h"

namespace wellory::testing {
namespace {

namespace fs = std::filesystem;

// A session touching most of the editor. Every path is relative, so that
// runs in different directories log the same lines.
const char* const kScript = R"(# start-up animation, then a load
frame 5
clock 1000
frame 3
answer open "levels.118"
command LoadRom
mouse lup 0 0
mouse move 196 128
frame 2
dump frame "select.png"
mouse ldown 196 128
frame
mouse lup 196 128
key tap Z
frame
key down LEFT
frame 3
key up LEFT
command Rotate45
command Rotate22
answer dialog set 1000 "7.5" enter
command AngleStep
key tap X
frame
command AccurateValues
command View2d
frame
dump frame "flat.pgm"
command EditLevel
key tap RIGHT
frame
key tap RIGHT
frame
key tap UP
frame
answer menu Centre
mouse rdown 260 325
frame
mouse rup 260 325
frame
dump state "edit.json"
command EditLevel
command Copy
command SelectLevel
frame
mouse move 68 256
mouse ldown 68 256
frame
mouse lup 68 256
command Paste
frame
dump frame "pasted.png"
answer save "out.118"
command SaveRom
answer save "out.TLD"
command SaveTld
answer open "out.TLD"
command LoadTld
mouse lup 0 0
frame 2
dump state "reloaded.json"
dump frame "reloaded.pgm"
answer box cancel
close
)";

// Both tests read these names back, and each must stand in kScript in double quotes exactly as
// here: the in-process test finds a name by its quoted form to turn it into a full path.
const char* const kOutputs[] = {"select.png", "flat.pgm", "edit.json",     "pasted.png",
                                "out.118",    "out.TLD",  "reloaded.json", "reloaded.pgm"};

// Files are keyed by bare output name, not by path, so that results from different directories can
// be compared entry by entry.
struct RunResult {
  std::string log;
  std::map<std::string, Bytes> files;
};

RunResult RunToolIn(const fs::path& dir) {
  const fs::path script = dir / "script.txt";
  const std::string text = kScript;
  {
    // The inner scope closes the stream, so the whole script is on disk before another process
    // reads it.
    std::ofstream out(script, std::ios::binary);
    out << text;
  }
  // Both temporaries live until the end of the statement: the bytes stay valid during the write,
  // and the stream is closed before the tool starts.
  std::ofstream(dir / "levels.118", std::ios::binary)
      .write(reinterpret_cast<const char*>(MakeRomBytes().data()), kImageSize);
  // The cd makes the script's relative paths resolve inside dir; if it fails, the && passes its
  // non-zero code on.
  const int code = Shell("cd " + ShellQuote(dir.string()) + " && " + ShellQuote(WELLORY_TOOL_PATH) +
                         " replay script.txt --log run.log >/dev/null 2>&1");
  // An ASSERT here would not compile, as it returns without a value; after a failure the outputs
  // are still read.
  EXPECT_EQ(code, 0);
  RunResult r;
  r.log = ReadText(dir / "run.log");
  for (const char* name : kOutputs) r.files[name] = ReadAll(dir / name);
  return r;
}

TEST(Determinism, SeparateProcessesWriteTheSameFilesAndLog) {
  ScratchDir one, two, three;
  const RunResult a = RunToolIn(one.path());
  const RunResult b = RunToolIn(two.path());
  const RunResult c = RunToolIn(three.path());
  ASSERT_FALSE(a.log.empty());
  // The box comes from the script's last command, so finding it shows that the run got to the end.
  // Equal logs alone would not show that.
  EXPECT_NE(a.log.find("box question \"Exit Wellory?\" -> cancel"), std::string::npos) << a.log;
  EXPECT_NE(a.log.find("dialog close"), std::string::npos) << a.log;
  EXPECT_NE(a.log.find("menu popup 260 325 -> 40028"), std::string::npos) << a.log;
  for (const char* name : kOutputs) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(a.files.at(name).empty());
    EXPECT_EQ(a.files.at(name), b.files.at(name));
    EXPECT_EQ(a.files.at(name), c.files.at(name));
  }
  EXPECT_EQ(a.log, b.log);
  EXPECT_EQ(a.log, c.log);
}

TEST(Determinism, TwoRunsInOneProcessAgree) {
  ScratchDir dir;
  const fs::path rom = dir.Write("levels.118", MakeRomBytes());
  // The same script with absolute paths into dir, each output read and
  // removed before the second run.
  std::string text = kScript;
  // The search includes the opening quote, which ends the loop: "out.TLD" becomes "<dir>/out.TLD",
  // where a slash precedes the name, so it is not found again. The loop is needed because
  // "out.TLD" occurs twice, saved and then opened.
  const auto absolute = [&](const std::string& name) {
    const std::string from = "\"" + name + "\"";
    for (std::size_t at; (at = text.find(from)) != std::string::npos;)
      text.replace(at, from.size(), Q(dir.path() / name));
  };
  absolute("levels.118");
  for (const char* name : kOutputs) absolute(name);

  std::vector<std::string> logs[2];
  std::map<std::string, Bytes> files[2];
  for (int run = 0; run < 2; ++run) {
    // A fresh run in the same process: state left behind by the first would show as a difference
    // in the second.
    ReplayRun r(text);
    ASSERT_EQ(r.outcome.exit_code, 0) << r.outcome.error;
    logs[run] = r.log;
    for (const char* name : kOutputs) {
      files[run][name] = ReadAll(dir.path() / name);
      // Without this, a file that the second run failed to write would still be there from the
      // first and compare equal.
      fs::remove(dir.path() / name);
    }
  }
  EXPECT_EQ(logs[0], logs[1]);
  for (const char* name : kOutputs) {
    SCOPED_TRACE(name);
    // Two empty results would also be equal, so the content is checked first.
    EXPECT_FALSE(files[0][name].empty());
    EXPECT_EQ(files[0][name], files[1][name]);
  }
}

}  // namespace
}  // namespace wellory::testing
