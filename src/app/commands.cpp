/*
 * Connects command numbers to the functions that carry them out and keeps the menu marks in step
 * with the editor's flags. A command enters through RunCommand, either directly or after
 * RunCommandIfReachable has found a menu that offers it; FindCommand then looks up its entry in
 * kCommandTable, and that entry's function works on the Editor. The handlers written here change
 * the data first, then the menu model, and call MenusChanged last, so the platform is told only
 * when the new state is complete. A compile-time check ties the table to kCommandList.
 */
#include "app/commands.h"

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
  // The value is assigned, not flipped, so choosing the current item again changes nothing: a
  // second "3D View" leaves flat_view false and the mark where it was.
  variable = value;
  CheckMenuRadioItem(editor.main_menu, first, last, chosen);
  editor.platform.MenusChanged();
}

// A display toggle: the variable flips and the item's state is replaced by
// "enabled, checked when the variable is set".
void Toggle(Editor& editor, bool& variable, int command, bool in_popup_too) {
  variable = !variable;
  // Zero means enabled and unchecked, so a toggle would also enable an item that was grayed.
  const unsigned state = variable ? kMfsChecked : 0u;
  SetMenuItemState(editor.main_menu, command, state);
  // Bend is the one toggle found in both menus. The safe frame, bounding box and claw items exist
  // only in the menu bar.
  if (in_popup_too) SetMenuItemState(editor.popup_menu, command, state);
  editor.platform.MenusChanged();
}

void SetOpenFlag(Editor& editor, bool open) {
  // The flag is indexed by shape, not by level, and the whole byte is written: 0xFF for open, 0
  // for closed.
  editor.tables().open_flag[CurrentShape(editor)] = open ? 0xFF : 0;
  CheckMenuRadioItem(editor.main_menu, cmd::kOpen, cmd::kClosed, open ? cmd::kOpen : cmd::kClosed);
  editor.platform.MenusChanged();
}

}  // namespace

// Called after a ROM load only, whereas EnableSaveTld follows a load of either kind. Loading a TLD
// file thus leaves the Save ROM item as it was.
void EnableSaveRom(Editor& editor) {
  SetMenuItemState(editor.main_menu, cmd::kSaveRom, 0);
  editor.platform.MenusChanged();
}

void EnableSaveTld(Editor& editor) {
  SetMenuItemState(editor.main_menu, cmd::kSaveTld, 0);
  editor.platform.MenusChanged();
}

namespace {

using CommandHandler = void (*)(Editor&);

struct CommandEntry {
  int id = 0;
  CommandHandler run = nullptr;
};

// What each command does, one line per command.
constexpr CommandEntry kCommandTable[] = {
    {cmd::kLoadRom, LoadRomFile},
    {cmd::kExit, ConfirmExit},
    {cmd::kSaveRom, SaveRomFile},
    {cmd::kEditLevel, EditLevelCommand},
    {cmd::kSelectLevel, EnterLevelSelect},
    {cmd::kView3d,
     [](Editor& e) {
       ChooseRadio(e, e.flat_view, false, cmd::kView3d, cmd::kView2d, cmd::kView3d);
     }},
    {cmd::kView2d,
     [](Editor& e) {
       ChooseRadio(e, e.flat_view, true, cmd::kView3d, cmd::kView2d, cmd::kView2d);
     }},
    {cmd::kSafeFrame, [](Editor& e) { Toggle(e, e.show_safe_frame, cmd::kSafeFrame, false); }},
    {cmd::kBoundingBox,
     [](Editor& e) { Toggle(e, e.show_bounding_box, cmd::kBoundingBox, false); }},
    {cmd::kFlipVertically, FlipVertically},
    {cmd::kFlipHorizontally, FlipHorizontally},
    {cmd::kCentre, CentreShape},
    {cmd::kRomValues,
     [](Editor& e) {
       ChooseRadio(e, e.use_rom_values, true, cmd::kRomValues, cmd::kAccurateValues,
                   cmd::kRomValues);
     }},
    {cmd::kAccurateValues,
     [](Editor& e) {
       ChooseRadio(e, e.use_rom_values, false, cmd::kRomValues, cmd::kAccurateValues,
                   cmd::kAccurateValues);
     }},
    {cmd::kLoadTld, LoadTldFile},
    {cmd::kSaveTld, SaveTldFile},
    {cmd::kRotate90, [](Editor& e) { RotateShape(e, 90.0); }},
    {cmd::kRotate180, [](Editor& e) { RotateShape(e, 180.0); }},
    {cmd::kRotate270, [](Editor& e) { RotateShape(e, 270.0); }},
    {cmd::kRotate45, [](Editor& e) { RotateShape(e, 45.0); }},
    {cmd::kNewLevel, NewLevelCommand},
    {cmd::kOpen, [](Editor& e) { SetOpenFlag(e, true); }},
    {cmd::kClosed, [](Editor& e) { SetOpenFlag(e, false); }},
    {cmd::kClaw, [](Editor& e) { Toggle(e, e.show_claw, cmd::kClaw, false); }},
    {cmd::kReverse, ReverseShape},
    {cmd::kRotate22, [](Editor& e) { RotateShape(e, 22.5); }},
    {cmd::kTwoAxisMirror, TwoAxisMirror},
    {cmd::kTwoAxisRotate, TwoAxisRotate},
    {cmd::kOneAxisMirror, OneAxisMirror},
    {cmd::kOneAxisRotate, OneAxisRotate},
    {cmd::kCopy, CopyShape},
    {cmd::kPaste, PasteShape},
    {cmd::kAngleStep, ShowAngleStepDialog},
    {cmd::kUndo, UndoShapeEdits},
    {cmd::kBend, [](Editor& e) { Toggle(e, e.bend_enabled, cmd::kBend, true); }},
    {cmd::kScalePoints, ShowScalePointsDialog},
    {cmd::kScaleLevel, ShowScaleLevelDialog},
    {cmd::kTbd, [](Editor&) {}},  // TBD does nothing
    {cmd::kAbout, ShowAboutDialog},
};

// Returns the first match, or nullptr for an unknown number. The check below rules out a second
// entry for a listed id, so the order of the table does not matter.
constexpr const CommandEntry* FindCommand(int id) {
  for (const CommandEntry& entry : kCommandTable)
    if (entry.id == id) return &entry;
  return nullptr;
}

// Every command of the list has exactly one entry, and every entry is listed.
constexpr bool TableMatchesList() {
  // Equal sizes are what exclude unlisted entries: if three distinct ids are listed and each
  // matches once, three entries are used up, and a fourth would already have failed here.
  if (std::size(kCommandTable) != std::size(kCommandList)) return false;
  for (const CommandName& command : kCommandList) {
    int entries = 0;
    for (const CommandEntry& entry : kCommandTable) entries += entry.id == command.id ? 1 : 0;
    if (entries != 1) return false;
  }
  return true;
}
// A command added to only one of the two lists stops the build at this point.
static_assert(TableMatchesList());

}  // namespace

// Menu states are not consulted: the number of a grayed item still runs its handler. Callers that
// must respect graying go through RunCommandIfReachable.
void RunCommand(Editor& editor, int command) {
  // A number not in the table is ignored.
  if (const CommandEntry* entry = FindCommand(command)) entry->run(editor);
}

// One menu offering the command is enough. The menu bar counts in every mode, but an item enabled
// only in the context menu is unavailable on the level select screen.
bool IsCommandAvailable(const Editor& editor, int command) {
  if (IsCommandReachable(editor.main_menu, command)) return true;
  // The context menu opens only where a level is open.
  const bool context_menu_opens =
      editor.mode == EditorMode::ShapeView || editor.mode == EditorMode::SegmentEdit;
  return context_menu_opens && IsCommandReachable(editor.popup_menu, command);
}

// The test is made when the command is about to run, because the menus or the mode may have
// changed since it was posted. An unavailable command is dropped silently.
void RunCommandIfReachable(Editor& editor, int command) {
  if (IsCommandAvailable(editor, command)) RunCommand(editor, command);
}

}  // namespace wellory
