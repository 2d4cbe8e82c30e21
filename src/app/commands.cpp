/*
 * Maps command numbers to handlers through one constant table, which the lookups by number and by
 * name search. A choice enters at RunCommandIfReachable, which asks the menu models whether an
 * enabled item offers it, and RunCommand then calls the handler with the editor. The small
 * handlers here change one value in the editor, mirror it in the menu models and call
 * MenusChanged; the others come from the file, window and edit code. Menu state is therefore both
 * display and gate: graying an item also blocks its command on the gated path.
 */
#include "app/commands.h"

#include <cstddef>
#include <iterator>

#include "app/file_commands.h"
#include "app/main_window.h"
#include "core/command_list.h"
#include "core/menu_model.h"
#include "edit/dialogs.h"
#include "edit/kaleidoscope.h"
#include "edit/modes.h"
#include "edit/segment_edit.h"
#include "edit/snapshots.h"
#include "edit/transforms.h"

namespace wellory {

namespace {

// A radio choice of the menu bar: the variable, then the mark.
void ChooseRadio(Editor& editor, bool& variable, bool value, int first, int last, int chosen) {
  // Choosing View2d sets flat_view to true and moves the mark to kView2d within the group kView3d
  // to kView2d. Choosing the marked item again stores the same value and still notifies the
  // platform.
  variable = value;
  CheckMenuRadioItem(editor.main_menu, first, last, chosen);
  editor.platform.MenusChanged();
}

// A display toggle: the variable flips and the item's state is replaced by
// "enabled, checked when the variable is set".
void Toggle(Editor& editor, bool& variable, int command, bool in_popup_too) {
  // The flip comes first because the state is computed from the new value: false becomes true, and
  // the item gets kMfsChecked.
  variable = !variable;
  const unsigned state = variable ? kMfsChecked : 0u;
  SetMenuItemState(editor.main_menu, command, state);
  // The popup menu is a separate model, so a toggle that appears in both needs this second update
  // or the two marks would disagree. Bend is the one that passes true.
  if (in_popup_too) SetMenuItemState(editor.popup_menu, command, state);
  editor.platform.MenusChanged();
}

// The flag belongs to the current shape, not to the whole editor, so the mark describes one shape
// and has to be set again when CurrentShape gives another. CurrentShape must be a valid index into
// open_flag.
void SetOpenFlag(Editor& editor, bool open) {
  editor.tables().open_flag[CurrentShape(editor)] = open ? 0xFF : 0;
  CheckMenuRadioItem(editor.main_menu, cmd::kOpen, cmd::kClosed, open ? cmd::kOpen : cmd::kClosed);
  editor.platform.MenusChanged();
}

}  // namespace

// State 0 means enabled and unchecked. AfterLoad calls this when a ROM was taken; after a TLD file
// it leaves the item as it was.
void EnableSaveRom(Editor& editor) {
  SetMenuItemState(editor.main_menu, cmd::kSaveRom, 0);
  editor.platform.MenusChanged();
}

// AfterLoad calls this after either kind of file, since a loaded ROM can be saved as a TLD file
// too.
void EnableSaveTld(Editor& editor) {
  SetMenuItemState(editor.main_menu, cmd::kSaveTld, 0);
  editor.platform.MenusChanged();
}

namespace {

// Every command the menus offer, in numbering order: its number, its name
// and what it does.
constexpr Command kCommandTable[] = {
    {cmd::kLoadRom, "LoadRom", LoadRomFile},
    {cmd::kExit, "Exit", ConfirmExit},
    {cmd::kSaveRom, "SaveRom", SaveRomFile},
    {cmd::kEditLevel, "EditLevel", EditLevelCommand},
    {cmd::kSelectLevel, "SelectLevel", EnterLevelSelect},
    {cmd::kView3d, "View3d",
     [](Editor& e) {
       ChooseRadio(e, e.flat_view, false, cmd::kView3d, cmd::kView2d, cmd::kView3d);
     }},
    {cmd::kView2d, "View2d",
     [](Editor& e) {
       ChooseRadio(e, e.flat_view, true, cmd::kView3d, cmd::kView2d, cmd::kView2d);
     }},
    {cmd::kSafeFrame, "SafeFrame",
     [](Editor& e) { Toggle(e, e.show_safe_frame, cmd::kSafeFrame, false); }},
    {cmd::kBoundingBox, "BoundingBox",
     [](Editor& e) { Toggle(e, e.show_bounding_box, cmd::kBoundingBox, false); }},
    {cmd::kFlipVertically, "FlipVertically", FlipVertically},
    {cmd::kFlipHorizontally, "FlipHorizontally", FlipHorizontally},
    {cmd::kCentre, "Centre", CentreShape},
    {cmd::kRomValues, "RomValues",
     [](Editor& e) {
       ChooseRadio(e, e.use_rom_values, true, cmd::kRomValues, cmd::kAccurateValues,
                   cmd::kRomValues);
     }},
    {cmd::kAccurateValues, "AccurateValues",
     [](Editor& e) {
       ChooseRadio(e, e.use_rom_values, false, cmd::kRomValues, cmd::kAccurateValues,
                   cmd::kAccurateValues);
     }},
    {cmd::kLoadTld, "LoadTld", LoadTldFile},
    {cmd::kSaveTld, "SaveTld", SaveTldFile},
    {cmd::kRotate90, "Rotate90", [](Editor& e) { RotateShape(e, 90.0); }},
    {cmd::kRotate180, "Rotate180", [](Editor& e) { RotateShape(e, 180.0); }},
    {cmd::kRotate270, "Rotate270", [](Editor& e) { RotateShape(e, 270.0); }},
    {cmd::kRotate45, "Rotate45", [](Editor& e) { RotateShape(e, 45.0); }},
    {cmd::kNewLevel, "NewLevel", NewLevelCommand},
    {cmd::kOpen, "Open", [](Editor& e) { SetOpenFlag(e, true); }},
    {cmd::kClosed, "Closed", [](Editor& e) { SetOpenFlag(e, false); }},
    {cmd::kClaw, "Claw", [](Editor& e) { Toggle(e, e.show_claw, cmd::kClaw, false); }},
    {cmd::kReverse, "Reverse", ReverseShape},
    {cmd::kRotate22, "Rotate22", [](Editor& e) { RotateShape(e, 22.5); }},
    {cmd::kTwoAxisMirror, "TwoAxisMirror", TwoAxisMirror},
    {cmd::kTwoAxisRotate, "TwoAxisRotate", TwoAxisRotate},
    {cmd::kOneAxisMirror, "OneAxisMirror", OneAxisMirror},
    {cmd::kOneAxisRotate, "OneAxisRotate", OneAxisRotate},
    {cmd::kCopy, "Copy", CopyShape},
    {cmd::kPaste, "Paste", PasteShape},
    {cmd::kAngleStep, "AngleStep", ShowAngleStepDialog},
    {cmd::kUndo, "Undo", UndoShapeEdits},
    {cmd::kBend, "Bend", [](Editor& e) { Toggle(e, e.bend_enabled, cmd::kBend, true); }},
    {cmd::kScalePoints, "ScalePoints", ShowScalePointsDialog},
    {cmd::kScaleLevel, "ScaleLevel", ShowScaleLevelDialog},
    {cmd::kTbd, "Tbd", [](Editor&) {}},  // TBD does nothing
    {cmd::kAbout, "About", ShowAboutDialog},
};

// Numbering order keeps the numbers distinct.
constexpr bool NumbersAscend() {
  // Comparing neighbours is enough: if each number exceeds the one before it, no two can be equal.
  // Numbers 5, 7, 7 would fail at the last pair.
  for (std::size_t i = 1; i < std::size(kCommandTable); ++i)
    if (kCommandTable[i - 1].id >= kCommandTable[i].id) return false;
  return true;
}
// A command added out of order or under a number already taken stops the build here. With a
// repeated number, FindCommand would return the first entry and the second could never run by
// number.
static_assert(NumbersAscend());

// The result points into the constant table, so it stays valid for the whole run. Callers must
// test for nullptr, the answer for an unknown number.
constexpr const Command* FindCommand(int id) {
  for (const Command& command : kCommandTable)
    if (command.id == id) return &command;
  return nullptr;
}

}  // namespace

std::span<const Command> Commands() {
  return kCommandTable;
}

const char* CommandName(int id) {
  const Command* command = FindCommand(id);
  return command ? command->name : nullptr;
}

std::optional<int> CommandByName(std::string_view name) {
  // Names match by their full text and case, so "rotate90" does not find "Rotate90" and the caller
  // gets nullopt.
  for (const Command& command : kCommandTable)
    if (name == command.name) return command.id;
  return std::nullopt;
}

void RunCommand(Editor& editor, int command) {
  // A number not in the table is ignored.
  if (const Command* entry = FindCommand(command)) entry->run(editor);
}

// The calls that pass a menu go to the overload for a single menu, not back to this function. The
// menu bar counts in any mode.
bool IsCommandReachable(const Editor& editor, int command) {
  if (IsCommandReachable(editor.main_menu, command)) return true;
  // The context menu opens only where a level is open.
  const bool context_menu_opens =
      editor.mode == EditorMode::ShapeView || editor.mode == EditorMode::SegmentEdit;
  // In Attract and LevelSelect the popup menu is not consulted, so an item enabled there cannot
  // make a command reachable while the menu bar has it grayed.
  return context_menu_opens && IsCommandReachable(editor.popup_menu, command);
}

// Reachability is tested at the moment of this call. A command posted while its item was enabled
// does nothing if it is no longer reachable when it gets here.
void RunCommandIfReachable(Editor& editor, int command) {
  if (IsCommandReachable(editor, command)) RunCommand(editor, command);
}

}  // namespace wellory
