// Random runs of the whole editor on the headless platform: keys held and
// pressed, mouse messages, posted commands (grayed or not), context-menu,
// message-box, file and dialog answers, loads of refused files. After every
// step the editor's invariants must hold. The seeds are fixed, so every run
// tests the same steps; WELLORY_RANDOM_SEED=N runs seed N alone, and
// WELLORY_RANDOM_SEED=random a fresh one. Each run prints its seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands.h"
#include "app/frame_loop.h"
#include "app/main_window.h"
#include "core/command_list.h"
#include "core/editor.h"
#include "core/keys.h"
#include "core/menu_model.h"
#include "data/level_files.h"
#include "edit/modes.h"
#include "platform/headless/headless_platform.h"
#include "support/rom_fixture.h"
#include "support/scratch_dir.h"

namespace wellory::testing {
namespace {

namespace fs = std::filesystem;

// Every menu command, or now and then a number that no menu offers.
int RandomCommand(std::size_t pick) {
  // A pick equal to Commands().size() is valid input and selects the number outside the menus.
  return pick < Commands().size() ? Commands()[pick].id : 12345;
}
// The extra pick makes the unknown number exactly as likely as each single command.
const std::size_t kCommandPicks = Commands().size() + 1;

const int kKeys[] = {vk::kLeft,    vk::kRight,   vk::kUp,   vk::kDown,  'Z',         'X',
                     vk::kNumpad4, vk::kNumpad6, vk::kF1,   vk::kF2,    vk::kAdd,    vk::kSubtract,
                     'W',          'S',          'Q',       'A',        vk::kInsert, vk::kDelete,
                     vk::kApps,    vk::kSpace,   vk::kBack, vk::kPrior, vk::kNext,   vk::kReturn};

// Input for the dialogs' edit fields: plain numbers, numbers with trailing letters, text that is
// no number, blanks, signs and extremes. 1e400 is too large for a double, 1e-400 too small, and
// the last entry has 40 digits.
const char* const kTexts[] = {"abc", "12abc",    "",
                              "   ", "7.5",      "-15",
                              "0",   "300",      "nan",
                              "inf", "1e400",    "0x10",
                              "50",  "200",      "-100",
                              "100", " 3.25xyz", "24",
                              "-0",  "1e-400",   "1234567890123456789012345678901234567890"};

// The headless platform, answering every modal interaction from the run's
// random generator at the moment the core asks.
class RandomPlatform : public HeadlessPlatform {
 public:
  // The generator is held by reference, so the platform's answers and the steps draw from one
  // sequence. Adding or reordering a single draw changes everything that follows for a given seed.
  RandomPlatform(std::mt19937& rng, std::vector<fs::path> open_files, fs::path save_dir)
      : rng_(rng), open_files_(std::move(open_files)), save_dir_(std::move(save_dir)) {}

  // Raised by TrackContextMenu and cleared by RandomSteps::Run before each step. CheckInvariants
  // reads it to know that a command may have run after the frame's own work.
  bool context_command_chosen = false;

  BoxAnswer ShowMessageBox(const MessageBoxRequest& request) override {
    // The answer is queued just before the base class call that uses it. For button sets other
    // than the two handled here nothing is queued.
    if (request.buttons == BoxButtons::YesNo)
      QueueBoxAnswer(Chance(50) ? BoxAnswer::Yes : BoxAnswer::No);
    // "Exit Wellory?" is always cancelled: the run goes on.
    if (request.buttons == BoxButtons::OkCancel) QueueBoxAnswer(BoxAnswer::Cancel);
    return HeadlessPlatform::ShowMessageBox(request);
  }

  std::optional<std::string> ShowFileDialog(const FileDialogRequest& request) override {
    // Stays empty when no file is chosen. That happens in 30 of 100 save dialogs and in 10 of 100
    // open dialogs.
    std::optional<std::string> path;
    if (request.save) {
      if (Chance(70))
        path = (save_dir_ /
                ("saved." + (request.default_extension.empty() ? std::string("bin")
                                                               : request.default_extension)))
                   .string();
    } else if (Chance(50)) {
      // A file of the kind the dialog asks for, so that loads succeed often.
      const bool rom = request.filter_pattern.find("118") != std::string::npos;
      path = open_files_[rom ? 0 : 1].string();
    } else if (Chance(80)) {
      // Reached in half of the open dialogs, so 0.5 * 0.8 = 40 of 100 take a file from the whole
      // list, good or refused.
      path = open_files_[Pick(open_files_.size())].string();
    }
    QueueFileAnswer(request.save, path);
    return HeadlessPlatform::ShowFileDialog(request);
  }

  void RunDialog(const DialogTemplate& dialog, const DialogHandler& handler) override {
    std::vector<DialogAction> actions;
    // Zero to four random actions come before the closing click, so a dialog may also be closed at
    // once.
    const int count = static_cast<int>(Pick(5));
    for (int i = 0; i < count; ++i) {
      // Of six equal picks two set a text, one clicks, one escapes, and the remaining two press
      // Enter.
      switch (Pick(6)) {
        case 0:
        case 1:
          actions.push_back(
              {DialogAction::Kind::Set, Chance(70) ? 1000 : 1004, kTexts[Pick(std::size(kTexts))]});
          break;
        case 2:
          actions.push_back({DialogAction::Kind::Click, 1007, ""});
          break;
        case 3:
          actions.push_back({DialogAction::Kind::Escape, 0, ""});
          break;
        default:
          actions.push_back({DialogAction::Kind::Enter, 0, ""});
          break;
      }
    }
    // Every dialog is sure to close: About with OK, the others with Cancel.
    actions.push_back({DialogAction::Kind::Click, dialog.id == 104 ? 1001 : 1003, ""});
    QueueDialogActions(actions);
    HeadlessPlatform::RunDialog(dialog, handler);
  }

  std::optional<int> TrackContextMenu(int client_x, int client_y) override {
    std::optional<int> chosen;
    if (Chance(60)) chosen = RandomCommand(Pick(kCommandPicks));
    // Raised for whatever number was chosen, even one that no menu offers, so the check that
    // depends on it is skipped slightly more often than strictly needed.
    context_command_chosen = chosen.has_value();
    QueueMenuAnswer(chosen);
    return HeadlessPlatform::TrackContextMenu(client_x, client_y);
  }

  // Pick(100) gives 0 to 99, so Chance(15) holds for 0 to 14, Chance(0) never holds and
  // Chance(100) always does.
  bool Chance(int percent) { return static_cast<int>(Pick(100)) < percent; }
  std::size_t Pick(std::size_t n) {
    // n must be at least 1, since n - 1 wraps around for an unsigned zero. The standard leaves the
    // distribution's algorithm open, so a seed repeats its steps only with the same standard
    // library.
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
  }

 private:
  std::mt19937& rng_;
  std::vector<fs::path> open_files_;
  fs::path save_dir_;
};

void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  // Binary mode keeps bytes that look like line ends from being translated on Windows. An empty
  // vector still creates a file, of length zero.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Good and refused files to load, all made here: the good ROM image first,
// the good TLD file second.
std::vector<fs::path> MakeFiles(const fs::path& dir) {
  fs::create_directories(dir);
  LevelImage image = MakeFixtureImage();
  const std::vector<std::uint8_t> rom = SerializeRomImage(image);
  WriteFile(dir / "good.118", rom);

  LevelData data;
  data.image = image;
  LoadShapeCoords(data);
  // Adds 0, 0.375 or 0.75 by point number, so the TLD file holds fractions that the coordinate
  // bytes alone could not carry.
  for (int s = 0; s < kShapeCount; ++s)
    for (int p = 0; p < kPointCount; ++p) data.coords.shape_x[s][p] += 0.375 * (p % 3);
  // The doubles were just changed, so the bytes must be derived again before both are written to
  // the file.
  SyncShapeBytes(data);
  WriteFile(dir / "good.tld", SerializeTldFile(data.coords, data.image.tables));

  std::vector<std::uint8_t> bad_rom = rom;
  bad_rom[0] ^= 0xFF;
  WriteFile(dir / "bad_signature.118", bad_rom);
  WriteFile(dir / "short.118", std::vector<std::uint8_t>(rom.begin(), rom.begin() + 3));
  std::vector<std::uint8_t> bad_tld = SerializeTldFile(data.coords, data.image.tables);
  bad_tld[0] = 't';
  WriteFile(dir / "bad.tld", bad_tld);
  WriteFile(dir / "empty.tld", {});
  // The order is relied on: ShowFileDialog takes entries 0 and 1 as the good files. The good ROM
  // is listed twice and so gets 2 of 11 random picks. The missing file is never created, the saved
  // ones exist only once the run has written them, and the last entry is a directory.
  return {dir / "good.118",
          dir / "good.tld",
          dir / "good.118",
          dir / "bad_signature.118",
          dir / "short.118",
          dir / "bad.tld",
          dir / "empty.tld",
          dir / "missing.118",
          dir / "saved.118",
          dir / "saved.TLD",
          dir};
}

// Drives one editor through a seeded sequence of steps. Run alternates Step, which acts on the
// editor, with CheckInvariants, which only reads it, and counts the mode each step ended in for
// Coverage.
class RandomSteps {
 public:
  RandomSteps(unsigned seed, const fs::path& dir)
      : rng_(seed), platform_(rng_, MakeFiles(dir), dir), editor_(platform_) {
    editor_.exact_keys = true;  // the steps press and release keys as a script does
  }

  void Run(int steps) {
    StartEditor(editor_);
    for (int step = 0; step < steps; ++step) {
      platform_.context_command_chosen = false;
      last_ = Step();
      // Attaches the step's number and description to whatever failure CheckInvariants reports.
      SCOPED_TRACE("step " + std::to_string(step) + ": " + last_);
      CheckInvariants();
      // A failed ASSERT leaves only CheckInvariants, so the loop has to look for the failure
      // itself and stop.
      if (::testing::Test::HasFatalFailure()) return;
      ++steps_in_mode_[static_cast<int>(editor_.mode)];
      if (std::getenv("WELLORY_RANDOM_VERBOSE")) {
        std::cout << step << ": " << last_ << std::endl;
        for (const std::string& line : platform_.log()) std::cout << "    " << line << std::endl;
        platform_.ClearLog();
      }
      // The clock moves once per step, not per frame, so the frames of a step with several of them
      // share one time.
      platform_.SetClock(platform_.TimeMs() + 16);
    }
  }

 private:
  void Frame() {
    // Read before RunFrame, because the frame itself can change the mode. Only the last frame of a
    // step counts, as each call overwrites the flag.
    const bool polls = platform_.IsForeground() && editor_.mode == EditorMode::SegmentEdit;
    RunFrame(editor_);
    frame_polled_segment_edit_ = polls;
  }

  // One random step; returns what it did.
  std::string Step() {
    // Steps that run no frame, such as releasing a key or posting a command, leave this false, and
    // the upper limit on shown segments is then not checked.
    frame_polled_segment_edit_ = false;
    std::ostringstream what;
    // Ten equal picks: plain frames and posted commands have two each, the other kinds of step one
    // each.
    switch (platform_.Pick(10)) {
      case 0:
      case 1: {
        const int n = 1 + static_cast<int>(platform_.Pick(3));
        for (int i = 0; i < n; ++i) Frame();
        what << n << " frames";
        break;
      }
      case 2: {
        // F1 held for long keeps every opened level from staying open, so it
        // is held only now and then (it is pressed for a frame more often).
        int key = kKeys[platform_.Pick(std::size(kKeys))];
        if (key == vk::kF1 && platform_.Chance(75)) key = vk::kF2;
        PressKey(editor_.keys, key);
        // Remembers that the key stays down across steps; holding the same key again adds no
        // second entry.
        held_.insert(key);
        Frame();
        what << "hold key " << key << " and a frame";
        break;
      }
      case 3: {
        // Pick needs a count of at least 1, so an empty set has to leave here.
        if (held_.empty()) return "no key to release";
        auto it = held_.begin();
        std::advance(it, static_cast<long>(platform_.Pick(held_.size())));
        const int key = *it;
        ReleaseKey(editor_.keys, key);
        held_.erase(it);
        what << "release key " << key;
        break;
      }
      case 4: {
        const int key = kKeys[platform_.Pick(std::size(kKeys))];
        // A quarter of these steps press two keys; the rest split evenly into 37.5 percent pressed
        // for a frame and 37.5 percent tapped between frames.
        if (platform_.Chance(25)) {
          // Two keys together; F1 with a key that acts later in the frame
          // comes up often, as it is where leaving the mode matters.
          int other = kKeys[platform_.Pick(std::size(kKeys))];
          int first = key;
          if (platform_.Chance(40)) {
            first = vk::kF1;
            other = platform_.Chance(50) ? vk::kF2 : vk::kApps;
          }
          PressKey(editor_.keys, first);
          PressKey(editor_.keys, other);
          Frame();
          // A key that an earlier step holds must stay down, or held_ would no longer match the
          // editor's key state.
          if (!held_.count(first)) ReleaseKey(editor_.keys, first);
          if (!held_.count(other)) ReleaseKey(editor_.keys, other);
          what << "press keys " << first << " and " << other << " for a frame";
        } else if (platform_.Chance(50)) {
          PressKey(editor_.keys, key);
          Frame();
          if (!held_.count(key)) ReleaseKey(editor_.keys, key);
          what << "press key " << key << " for a frame";
        } else {
          TapKey(editor_.keys, key);
          Frame();
          what << "tap key " << key << " between frames";
        }
        break;
      }
      case 5: {
        // The + 1 makes the client width itself a possible value, one past the last column; y is
        // drawn the same way.
        const int x =
            static_cast<int>(platform_.Pick(static_cast<std::size_t>(editor_.client_width) + 1));
        const int y =
            static_cast<int>(platform_.Pick(static_cast<std::size_t>(editor_.client_height) + 1));
        const MouseMessage messages[] = {MouseMessage::Move,        MouseMessage::LButtonDown,
                                         MouseMessage::RButtonDown, MouseMessage::LButtonUp,
                                         MouseMessage::RButtonUp,   MouseMessage::MButtonDown};
        // Runs parallel to messages: entry m holds the button flags sent with message m, so both
        // lists must keep the same order and length.
        const unsigned flags[] = {0, kMkLButton, kMkRButton, 0, 0, kMkMButton};
        if (editor_.mode == EditorMode::LevelSelect && platform_.Chance(50)) {
          // A whole left click, as a user opens a level.
          HandleMouseMessage(editor_, MouseMessage::LButtonUp, x, y, 0);
          HandleMouseMessage(editor_, MouseMessage::LButtonDown, x, y, kMkLButton);
          Frame();
          what << "left click at " << x << "," << y << " and a frame";
          break;
        }
        const std::size_t m = platform_.Pick(std::size(messages));
        HandleMouseMessage(editor_, messages[m], x, y, flags[m]);
        Frame();
        what << "mouse message " << m << " at " << x << "," << y << " and a frame";
        break;
      }
      case 6:
      case 7: {
        // Loads come often enough to leave the start-up animation early.
        int command =
            platform_.Chance(15) ? cmd::kLoadRom : RandomCommand(platform_.Pick(kCommandPicks));
        // In shape view one step in five replaces the command, even a chosen LoadRom, evenly with
        // EditLevel or NewLevel.
        if (editor_.mode == EditorMode::ShapeView && platform_.Chance(20))
          command = platform_.Chance(50) ? cmd::kEditLevel : cmd::kNewLevel;
        RunCommandIfReachable(editor_, command);
        what << "post command " << command;
        if (const char* name = CommandName(command)) what << " (" << name << ")";
        break;
      }
      case 8:
        // The state lasts until this case is picked again, so a run can spend several steps in the
        // background.
        platform_.SetForeground(platform_.Chance(85));
        Frame();
        what << (platform_.IsForeground() ? "foreground" : "background") << " and a frame";
        break;
      default:
        for (int key : held_) ReleaseKey(editor_.keys, key);
        held_.clear();
        Frame();
        what << "release all keys and a frame";
        break;
    }
    what << " -> " << ModeName(editor_.mode);
    return what.str();
  }

  void CheckInvariants() {
    const ShapeTables& t = editor_.tables();
    for (int s = 0; s < kShapeCount; ++s)
      for (int p = 0; p < kPointCount; ++p) {
        // The bytes are derived from the doubles, so an edit that changes a coordinate without
        // syncing its byte is caught at the very next check.
        ASSERT_EQ(t.x_bytes[s][p], CoordinateByte(editor_.data.coords.shape_x[s][p]))
            << "x byte of shape " << s << " point " << p;
        ASSERT_EQ(t.y_bytes[s][p], CoordinateByte(editor_.data.coords.shape_y[s][p]))
            << "y byte of shape " << s << " point " << p;
      }

    const EditorMode mode = editor_.mode;
    if (mode == EditorMode::ShapeView) {
      ASSERT_EQ(editor_.visible_segments, 16);
      ASSERT_EQ(editor_.current_segment, 0);
    }
    if (mode == EditorMode::SegmentEdit) {
      ASSERT_GE(editor_.visible_segments, 1);
      ASSERT_GE(editor_.current_segment, 0);
      // Segments count from 0, so with one visible segment the only valid current segment is 0.
      ASSERT_LE(editor_.current_segment, editor_.visible_segments - 1);
      // A foreground frame ends with the shown segments within the shape's
      // count, unless a context-menu command (Open, say) ran after it.
      if (frame_polled_segment_edit_ && !platform_.context_command_chosen) {
        ASSERT_LE(editor_.visible_segments, SegmentCount(t, CurrentShape(editor_)));
      }
    }
    if (mode == EditorMode::ShapeView || mode == EditorMode::SegmentEdit) {
      // Checked only in the two editing modes, because in level select current_level can still be
      // -69, before a level has been hovered.
      ASSERT_GE(editor_.current_level, 0);
      ASSERT_LT(editor_.current_level, kLevelCount);
      const char* text = mode == EditorMode::ShapeView ? "&Edit Level" : "&End Edit";
      ASSERT_EQ(FindMenuItem(editor_.main_menu, cmd::kEditLevel)->text, text);
      ASSERT_EQ(FindMenuItem(editor_.popup_menu, cmd::kEditLevel)->text, text);
    }

    const bool editing = mode == EditorMode::ShapeView || mode == EditorMode::SegmentEdit;
    Menu& bar = editor_.main_menu;
    const int n = GetMenuItemCount(bar);
    // Leaves out the first and last entry of the menu bar, File and Help, which keep their own
    // states. With five entries p runs from 1 to 3.
    for (int p = 1; p <= n - 2; ++p) {
      Menu* sub = GetSubMenu(bar, p);
      ASSERT_NE(sub, nullptr);
      // Looks only at the submenu's direct items; those in nested submenus keep their own state
      // when the entry above them is grayed.
      for (const MenuItem& item : sub->items) {
        // Outside the editing modes every item is grayed; inside them only Paste is, and only
        // until something has been copied.
        const bool expect_grayed =
            !editing || (item.command == cmd::kPaste && !editor_.clipboard_full);
        ASSERT_EQ(item.grayed, expect_grayed)
            << "menu " << p << " item " << item.command << " \"" << item.text << "\"";
      }
    }
  }

 public:
  // Steps that ended in each mode, to show what a run covered.
  std::string Coverage() const {
    std::ostringstream out;
    for (int m = 0; m < 4; ++m)
      out << ModeName(static_cast<EditorMode>(m)) << " " << steps_in_mode_[m] << " ";
    return out.str();
  }

 private:
  // Indexed by the numeric value of EditorMode, so its size and the loop in Coverage must both
  // grow if a mode is added.
  int steps_in_mode_[4] = {};
  // The next three members depend on this order: platform_ keeps a reference to rng_, and editor_
  // is built on platform_.
  std::mt19937 rng_;
  RandomPlatform platform_;
  Editor editor_;
  std::set<int> held_;
  bool frame_polled_segment_edit_ = false;
  std::string last_;
};

TEST(RandomSteps, InvariantsHoldAfterEveryStep) {
  std::vector<unsigned> seeds = {1u, 2u, 3u, 4u};
  if (const char* asked = std::getenv("WELLORY_RANDOM_SEED")) {
    // Text other than "random" goes through strtoul, so "12x" runs seed 12 and text without a
    // leading number runs seed 0.
    seeds = {std::string_view(asked) == "random"
                 ? std::random_device{}()
                 : static_cast<unsigned>(std::strtoul(asked, nullptr, 10))};
  }
  for (unsigned seed : seeds) {
    // Printed and flushed before the run starts, so that a fresh random seed is known even if the
    // run crashes.
    std::cout << "random steps: seed " << seed << " (WELLORY_RANDOM_SEED=" << seed << " replays it)"
              << std::endl;
    SCOPED_TRACE("seed " + std::to_string(seed));
    {
      // A new directory for each seed keeps saved files from reaching the next run. It is declared
      // before run and so outlives it.
      const ScratchDir dir;
      RandomSteps run(seed, dir.path());
      run.Run(800);
      std::cout << "  steps ending in " << run.Coverage() << std::endl;
    }
    // The ASSERTs fail inside the run, not here, so the test checks for them before going on to
    // another seed.
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace wellory::testing
