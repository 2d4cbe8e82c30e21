// Each command of the menus runs the operation it names: the command, run
// through the table, leaves the editor exactly as the operation called
// directly does (shapes, tables, state, menus, what the user saw), from a
// level whose shape has no symmetry, so that a neighbour's operation shows.
#include <cmath>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/file_commands.h"
#include "app/frame_loop.h"
#include "app/main_window.h"
#include "core/command_list.h"
#include "core/menu_model.h"
#include "data/level_files.h"
#include "dialog_resources.h"
#include "edit/dialogs.h"
#include "edit/kaleidoscope.h"
#include "edit/modes.h"
#include "edit/segment_edit.h"
#include "edit/snapshots.h"
#include "edit/transforms.h"
#include "platform/headless/replay.h"
#include "support/rom_fixture.h"
#include "support/scratch_dir.h"
#include "support/test_editor.h"

namespace wellory {
namespace {

using testing::MakeRomBytes;
using testing::ReadAll;
using testing::ScratchDir;
using testing::TestEditor;
using Kind = DialogAction::Kind;

constexpr int kLevel = 4;

// What the user answers while the command runs; the same for both runs.
struct Answers {
  std::vector<std::pair<bool, std::string>> files;  // (save, path)
  std::vector<BoxAnswer> boxes;
  std::vector<DialogAction> dialog;
};

struct Row {
  int command;
  std::function<void(Editor&)> operation;
  Answers answers;
};

// A ROM loaded, level 7's shape copied, then level 4 opened and its shape
// edited into a spiral (no mirror or rotation maps it onto itself), so that
// Undo, Paste and every transform change something of their own.
void Prepare(TestEditor& t, const std::filesystem::path& rom) {
  Editor& e = t.editor;
  StartEditor(e);
  t.platform.QueueFileAnswer(false, rom.string());
  LoadRomFile(e);
  e.current_level = 7;
  EnterShapeView(e);
  CopyShape(e);
  EnterLevelSelect(e);
  e.current_level = kLevel;
  EnterShapeView(e);
  TakeSnapshot(e, e.undo_snapshot);
  const int shape = e.tables().level_shape[kLevel];
  for (int p = 0; p < kPointCount; ++p) {
    const double r = 30.0 + 4.0 * p, a = 2.0 * 3.14159265358979 * p / 16.0 + 0.1;
    e.data.coords.shape_x[shape][p] = 128.0 + r * std::cos(a);
    e.data.coords.shape_y[shape][p] = 120.0 + 0.8 * r * std::sin(a);
  }
  SyncShapeBytes(e.data);
  t.platform.ClearLog();
}

void Answer(HeadlessPlatform& platform, const Answers& answers) {
  for (const auto& [save, path] : answers.files) platform.QueueFileAnswer(save, path);
  for (BoxAnswer box : answers.boxes) platform.QueueBoxAnswer(box);
  if (!answers.dialog.empty()) platform.QueueDialogActions(answers.dialog);
}

// Everything a command can change, as one text per part.
struct Outcome {
  std::string state, log, error;
  std::vector<std::uint8_t> tld, rom, saved;
  std::vector<double> clipboard;
  bool destroyed = false;
  bool operator==(const Outcome&) const = default;
};

Outcome RunFromPrepared(const std::function<void(Editor&)>& run, const Answers& answers,
                        const std::filesystem::path& rom, const std::filesystem::path& saved) {
  TestEditor t;
  Prepare(t, rom);
  Answer(t.platform, answers);
  run(t.editor);
  Outcome out;
  out.state = EditorStateJson(t.editor, t.platform.title());
  for (const std::string& line : t.platform.log()) out.log += line + "\n";
  out.error = t.platform.error();
  out.tld = SerializeTldFile(t.editor.data.coords, t.editor.tables());
  out.rom = SerializeRomImage(t.editor.data.image);
  if (std::filesystem::exists(saved)) {
    out.saved = ReadAll(saved);
    std::filesystem::remove(saved);
  }
  const ShapeSnapshot& copied = t.editor.clipboard;
  out.clipboard.assign(std::begin(copied.x), std::end(copied.x));
  out.clipboard.insert(out.clipboard.end(), std::begin(copied.y), std::end(copied.y));
  out.destroyed = t.platform.destroyed();
  return out;
}

// A radio group of the menu bar: its items in order, and for each the value
// its variable takes.
struct RadioGroup {
  std::vector<int> items;
  std::function<int(Editor&)> variable;
  std::vector<int> values;
};

std::vector<RadioGroup> RadioGroups() {
  return {
      {{cmd::kView3d, cmd::kView2d}, [](Editor& e) { return int{e.flat_view}; }, {0, 1}},
      {{cmd::kRomValues, cmd::kAccurateValues},
       [](Editor& e) { return int{e.use_rom_values}; },
       {1, 0}},
      {{cmd::kOpen, cmd::kClosed},
       [](Editor& e) { return int{e.tables().open_flag[e.tables().level_shape[kLevel]]}; },
       {0xFF, 0}},
  };
}

// A check item, its variable, and whether the context menu holds it too.
struct CheckItem {
  int item;
  std::function<bool(Editor&)> variable;
  bool in_popup;
};

std::vector<CheckItem> CheckItems() {
  return {
      {cmd::kSafeFrame, [](Editor& e) { return e.show_safe_frame; }, false},
      {cmd::kBoundingBox, [](Editor& e) { return e.show_bounding_box; }, false},
      {cmd::kClaw, [](Editor& e) { return e.show_claw; }, false},
      {cmd::kBend, [](Editor& e) { return e.bend_enabled; }, true},
  };
}

TEST(CommandTable, EachCommandRunsTheOperationItNames) {
  ScratchDir dir;
  const auto rom = dir.Write("levels.118", MakeRomBytes());
  // A TLD file whose shapes differ from the ROM's.
  std::vector<std::uint8_t> tld;
  {
    TestEditor t;
    Prepare(t, rom);
    tld = SerializeTldFile(t.editor.data.coords, t.editor.tables());
  }
  const auto tld_path = dir.Write("levels.tld", tld);
  const auto saved = dir.path() / "saved";
  const Answers none;
  const Answers one_number{{}, {}, {{Kind::Set, kIdEdit, "7"}, {Kind::Enter, 0, ""}}};
  const std::vector<Row> rows = {
      {cmd::kLoadRom, LoadRomFile, {{{false, tld_path.string()}}, {BoxAnswer::Ok}, {}}},
      {cmd::kLoadTld, LoadTldFile, {{{false, tld_path.string()}}, {BoxAnswer::Ok}, {}}},
      {cmd::kSaveRom, SaveRomFile, {{{true, saved.string()}}, {BoxAnswer::Ok}, {}}},
      {cmd::kSaveTld, SaveTldFile, {{{true, saved.string()}}, {BoxAnswer::Ok}, {}}},
      {cmd::kExit, ConfirmExit, {{}, {BoxAnswer::Ok}, {}}},
      {cmd::kSelectLevel, EnterLevelSelect, none},
      {cmd::kUndo, UndoShapeEdits, {{}, {BoxAnswer::Yes}, {}}},
      {cmd::kCopy, CopyShape, none},
      {cmd::kPaste, PasteShape, none},
      {cmd::kEditLevel, EditLevelCommand, none},
      {cmd::kNewLevel, NewLevelCommand, none},
      {cmd::kFlipVertically, FlipVertically, none},
      {cmd::kFlipHorizontally, FlipHorizontally, none},
      {cmd::kCentre, CentreShape, none},
      {cmd::kRotate22, [](Editor& e) { RotateShape(e, 22.5); }, none},
      {cmd::kRotate45, [](Editor& e) { RotateShape(e, 45.0); }, none},
      {cmd::kRotate90, [](Editor& e) { RotateShape(e, 90.0); }, none},
      {cmd::kRotate180, [](Editor& e) { RotateShape(e, 180.0); }, none},
      {cmd::kRotate270, [](Editor& e) { RotateShape(e, 270.0); }, none},
      {cmd::kScalePoints, ShowScalePointsDialog, one_number},
      {cmd::kScaleLevel, ShowScaleLevelDialog, one_number},
      {cmd::kReverse, ReverseShape, none},
      {cmd::kOneAxisRotate, OneAxisRotate, none},
      {cmd::kTwoAxisRotate, TwoAxisRotate, none},
      {cmd::kOneAxisMirror, OneAxisMirror, none},
      {cmd::kTwoAxisMirror, TwoAxisMirror, none},
      {cmd::kAngleStep, ShowAngleStepDialog, one_number},
      {cmd::kAbout, ShowAboutDialog, {{}, {}, {{Kind::Enter, 0, ""}}}},
      {cmd::kTbd, [](Editor&) {}, none},
  };
  // Every command is in a row here or in a mark test below.
  std::set<int> covered;
  for (const Row& row : rows) covered.insert(row.command);
  for (const RadioGroup& group : RadioGroups())
    covered.insert(group.items.begin(), group.items.end());
  for (const CheckItem& check : CheckItems()) covered.insert(check.item);
  for (const Command& c : Commands()) EXPECT_TRUE(covered.count(c.id)) << c.name;
  const Outcome untouched = RunFromPrepared([](Editor&) {}, none, rom, saved);
  for (const Row& row : rows) {
    SCOPED_TRACE(CommandName(row.command));
    const Outcome direct = RunFromPrepared(row.operation, row.answers, rom, saved);
    const Outcome command =
        RunFromPrepared([&row](Editor& e) { RunCommand(e, row.command); }, row.answers, rom, saved);
    EXPECT_TRUE(direct.error.empty()) << direct.error;
    EXPECT_EQ(command.state, direct.state);
    EXPECT_EQ(command.log, direct.log);
    EXPECT_EQ(command.error, direct.error);
    EXPECT_TRUE(command == direct);
    // The fixture is one where the operation does something (TBD aside).
    if (row.command != cmd::kTbd) {
      EXPECT_FALSE(direct == untouched);
    }
  }
}

bool Marked(const Menu& menu, int command) {
  return FindMenuItem(menu, command)->checked;
}

// From every item of a group to every item (itself included), forwards and
// backwards: exactly the chosen item is marked, and the variable follows.
TEST(MenuMarks, EveryRadioMoveLeavesExactlyTheChosenItemMarked) {
  ScratchDir dir;
  const auto rom = dir.Write("levels.118", MakeRomBytes());
  for (const RadioGroup& group : RadioGroups()) {
    for (std::size_t from = 0; from < group.items.size(); ++from) {
      for (std::size_t to = 0; to < group.items.size(); ++to) {
        SCOPED_TRACE(std::string(CommandName(group.items[from])) + " then " +
                     CommandName(group.items[to]));
        TestEditor t;
        Prepare(t, rom);
        RunCommand(t.editor, group.items[from]);
        RunCommand(t.editor, group.items[to]);
        for (std::size_t i = 0; i < group.items.size(); ++i) {
          EXPECT_EQ(Marked(t.editor.main_menu, group.items[i]), i == to)
              << CommandName(group.items[i]);
          if (i == to) {
            EXPECT_TRUE(FindMenuItem(t.editor.main_menu, group.items[i])->radio);
          }
        }
        EXPECT_EQ(group.variable(t.editor), group.values[to]);
      }
    }
  }
}

// Each choice of a check item flips its variable, and the mark follows in
// every menu that holds the item, over a round trip.
TEST(MenuMarks, EveryCheckItemsMarkFollowsItsVariable) {
  ScratchDir dir;
  const auto rom = dir.Write("levels.118", MakeRomBytes());
  for (const CheckItem& check : CheckItems()) {
    SCOPED_TRACE(CommandName(check.item));
    TestEditor t;
    Prepare(t, rom);
    const bool start = check.variable(t.editor);
    for (int choice = 1; choice <= 2; ++choice) {
      RunCommand(t.editor, check.item);
      EXPECT_EQ(check.variable(t.editor), choice == 1 ? !start : start);
      EXPECT_EQ(Marked(t.editor.main_menu, check.item), check.variable(t.editor));
      if (check.in_popup) {
        EXPECT_EQ(Marked(t.editor.popup_menu, check.item), check.variable(t.editor));
      }
    }
  }
}

}  // namespace
}  // namespace wellory
