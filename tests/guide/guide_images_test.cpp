// The user guide's pictures are made by scripts/make-guide-images.sh from the
// current build. These tests run the script into a scratch directory and
// compare with what is committed, so the guide cannot go stale silently.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "support/tool_runner.h"

namespace wellory {
namespace {

namespace fs = std::filesystem;
using testing::ShellQuote;
using testing::SlurpText;

const fs::path kSource = WELLORY_SOURCE_DIR;

std::set<std::string> PngNames(const fs::path& dir) {
  std::set<std::string> names;
  if (!fs::is_directory(dir)) return names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == ".png") names.insert(entry.path().filename().string());
  }
  return names;
}

// Without the pictures of the editor's window, which
// scripts/make-window-screenshot.py makes: they show the fonts and theme
// installed, so they are kept, not remade and compared.
std::set<std::string> WithoutWindowPictures(std::set<std::string> names) {
  std::erase_if(names, [](const std::string& name) { return name.rfind("qt-window-", 0) == 0; });
  return names;
}

// The pictures that docs/user-guide.md shows, by file name.
std::set<std::string> PicturesInGuide() {
  const std::string text = SlurpText(kSource / "docs" / "user-guide.md");
  const std::regex picture(R"(!\[[^\]]*\]\(images/([A-Za-z0-9._-]+\.png)\))");
  std::set<std::string> names;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), picture);
       it != std::sregex_iterator(); ++it) {
    names.insert((*it)[1].str());
  }
  return names;
}

// One command shown in the guide with the lines of its output that it quotes.
struct QuotedRun {
  std::string args;  // what follows "$ wellory-tool "
  std::vector<std::string> lines;
};

// The "$ wellory-tool ..." commands of the guide's text blocks.
std::vector<QuotedRun> QuotedRuns() {
  const std::string text = SlurpText(kSource / "docs" / "user-guide.md");
  std::vector<QuotedRun> runs;
  bool in_block = false;
  bool run_in_block = false;  // the last run's prompt is in this block
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line.rfind("```", 0) == 0) {
      in_block = !in_block;
      run_in_block = false;
      continue;
    }
    if (!in_block) continue;
    const std::string prompt = "$ wellory-tool ";
    if (line.rfind(prompt, 0) == 0) {
      runs.push_back({line.substr(prompt.size()), {}});
      run_in_block = true;
    } else if (run_in_block && !line.empty()) {
      runs.back().lines.push_back(line);
    }
  }
  return runs;
}

bool HasLine(const std::string& text, const std::string& line) {
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (text.compare(at, end - at, line) == 0) return true;
    at = end + 1;
  }
  return false;
}

class GuideImages : public ::testing::Test {
 protected:
  testing::ScratchDir scratch_dir_;
  const fs::path& scratch_ = scratch_dir_.path();
};

TEST_F(GuideImages, ScriptReproducesTheCommittedPicturesByteForByte) {
  const fs::path out = scratch_ / "images";
  const fs::path log = scratch_ / "script.log";
  const fs::path kept_files = scratch_ / "files";
  const std::string cmd = "WELLORY_TOOL=" + ShellQuote(WELLORY_TOOL_PATH) +
                          " WELLORY_GUIDE_KEEP=" + ShellQuote(kept_files.string()) + " bash " +
                          ShellQuote((kSource / "scripts" / "make-guide-images.sh").string()) +
                          " " + ShellQuote(out.string()) + " >" + ShellQuote(log.string()) +
                          " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << SlurpText(log);

  const fs::path committed = kSource / "docs" / "images";
  const std::set<std::string> made = PngNames(out);
  const std::set<std::string> kept = WithoutWindowPictures(PngNames(committed));
  ASSERT_FALSE(made.empty());
  EXPECT_EQ(made, kept) << "the pictures the script makes and the ones in docs/images differ; "
                           "run scripts/make-guide-images.sh";
  for (const std::string& name : made) {
    if (!kept.count(name)) continue;
    EXPECT_TRUE(SlurpText(out / name) == SlurpText(committed / name))
        << "docs/images/" << name
        << " is not what the current build makes; run scripts/make-guide-images.sh "
           "and look at the picture before committing it";
  }

  // The tool's output that the guide quotes, run on the files the
  // workflows end with.
  const std::vector<QuotedRun> runs = QuotedRuns();
  ASSERT_FALSE(runs.empty());
  for (const QuotedRun& run : runs) {
    const fs::path run_out = scratch_ / "run.out";
    const std::string line = "cd " + ShellQuote(kept_files.string()) + " && " +
                             ShellQuote(WELLORY_TOOL_PATH) + " " + run.args + " >" +
                             ShellQuote(run_out.string()) + " 2>&1";
    const int status = std::system(line.c_str());
    (void)status;  // check exits 1 on a file that is not clean; the output tells
    const std::string output = SlurpText(run_out);
    for (const std::string& quoted : run.lines) {
      EXPECT_TRUE(HasLine(output, quoted))
          << "the guide quotes \"" << quoted << "\" from 'wellory-tool " << run.args
          << "', which now prints:\n"
          << output;
    }
  }
}

// The first workflow as a person carries it out: keys held for several frames,
// pauses between presses, the pointer moving between the grid and the menus.
// It must save the same file as the guide's own script.
std::string NewShapeAsAPersonDoesIt() {
  std::string s;
  int beat = 0;
  const auto frames = [&](int n) { s += "frame " + std::to_string(n) + "\n"; };
  const auto press = [&](const std::string& key, int times) {
    for (int i = 0; i < times; ++i, ++beat) {
      s += "key down " + key + "\n";
      frames(2 + beat % 6);
      s += "key up " + key + "\n";
      frames(1 + beat % 4);
    }
  };
  const auto move_to = [&](int x, int y) {
    for (int i = 4; i >= 0; --i) {
      s += "mouse move " + std::to_string(x - 9 * i) + " " + std::to_string(y - 5 * i) + "\n";
      frames(1);
    }
  };
  const auto click = [&](int x, int y) {
    s += "mouse ldown " + std::to_string(x) + " " + std::to_string(y) + "\n";
    frames(4);
    s += "mouse lup " + std::to_string(x) + " " + std::to_string(y) + "\n";
    frames(7);
  };
  s += "answer open demo.118\ncommand LoadRom\n";
  frames(25);
  move_to(452, 256);
  click(452, 256);  // only wakes the mouse up after the load
  click(452, 256);
  move_to(60, 30);  // up towards the menu bar
  s += "command NewLevel\n";
  frames(12);
  press("PRIOR", 4);
  press("Z", 4);
  press("SPACE", 4);
  press("X", 4);
  press("SPACE", 7);
  press("X", 4);
  press("SPACE", 4);
  move_to(90, 30);
  s += "command Centre\n";
  frames(9);
  s += "answer save by-hand.118\ncommand SaveRom\n";
  frames(3);
  return s;
}

TEST_F(GuideImages, NewShapeStepsGiveTheSameFileAtAPersonsPace) {
  ASSERT_EQ(testing::RunTool(scratch_, {"demo", "demo.118"}).exit_code, 0);
  fs::create_directories(scratch_ / "images");
  const testing::ToolRun scripted = testing::RunTool(
      scratch_, {"replay", (kSource / "docs" / "guide" / "new-shape.replay").string()});
  ASSERT_EQ(scripted.exit_code, 0) << scripted.out << scripted.err;
  { std::ofstream(scratch_ / "by-hand.replay") << NewShapeAsAPersonDoesIt(); }
  const testing::ToolRun by_hand = testing::RunTool(scratch_, {"replay", "by-hand.replay"});
  ASSERT_EQ(by_hand.exit_code, 0) << by_hand.out << by_hand.err;
  const std::string guide_file = SlurpText(scratch_ / "my-levels.118");
  ASSERT_EQ(guide_file.size(), 2048u);
  EXPECT_TRUE(SlurpText(scratch_ / "by-hand.118") == guide_file);
}

TEST(GuideText, ShowsEveryCommittedPictureAndNoMissingOne) {
  const std::set<std::string> shown = PicturesInGuide();
  const std::set<std::string> kept = PngNames(kSource / "docs" / "images");
  ASSERT_FALSE(shown.empty());
  for (const std::string& name : shown) {
    EXPECT_TRUE(kept.count(name)) << "the guide shows images/" << name << ", which is missing";
  }
  for (const std::string& name : kept) {
    EXPECT_TRUE(shown.count(name)) << "docs/images/" << name << " is shown nowhere in the guide";
  }
}

}  // namespace
}  // namespace wellory
