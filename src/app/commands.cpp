#include "app/commands.h"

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
  variable = value;
  CheckMenuRadioItem(editor.main_menu, first, last, chosen);
  editor.platform.MenusChanged();
}

// A display toggle: the variable flips and the item's state is replaced by
// "enabled, checked when the variable is set".
void Toggle(Editor& editor, bool& variable, int command, bool in_popup_too) {
  variable = !variable;
  const unsigned state = variable ? kMfsChecked : 0u;
  SetMenuItemState(editor.main_menu, command, state);
  if (in_popup_too) SetMenuItemState(editor.popup_menu, command, state);
  editor.platform.MenusChanged();
}

void SetOpenFlag(Editor& editor, bool open) {
  editor.tables().open_flag[CurrentShape(editor)] = open ? 0xFF : 0;
  CheckMenuRadioItem(editor.main_menu, cmd::kOpen, cmd::kClosed, open ? cmd::kOpen : cmd::kClosed);
  editor.platform.MenusChanged();
}

}  // namespace

void EnableSaveRom(Editor& editor) {
  SetMenuItemState(editor.main_menu, cmd::kSaveRom, 0);
  editor.platform.MenusChanged();
}

void EnableSaveTld(Editor& editor) {
  SetMenuItemState(editor.main_menu, cmd::kSaveTld, 0);
  editor.platform.MenusChanged();
}

void RunCommand(Editor& editor, int command) {
  switch (command) {
    case cmd::kLoadRom:
      LoadRomFile(editor);
      break;
    case cmd::kLoadTld:
      LoadTldFile(editor);
      break;
    case cmd::kSaveRom:
      SaveRomFile(editor);
      break;
    case cmd::kSaveTld:
      SaveTldFile(editor);
      break;
    case cmd::kExit:
      ConfirmExit(editor);
      break;
    case cmd::kSelectLevel:
      EnterLevelSelect(editor);
      break;
    case cmd::kUndo:
      UndoShapeEdits(editor);
      break;
    case cmd::kCopy:
      CopyShape(editor);
      break;
    case cmd::kPaste:
      PasteShape(editor);
      break;
    case cmd::kEditLevel:
      EditLevelCommand(editor);
      break;
    case cmd::kNewLevel:
      NewLevelCommand(editor);
      break;
    case cmd::kOpen:
      SetOpenFlag(editor, true);
      break;
    case cmd::kClosed:
      SetOpenFlag(editor, false);
      break;
    case cmd::kFlipVertically:
      FlipVertically(editor);
      break;
    case cmd::kFlipHorizontally:
      FlipHorizontally(editor);
      break;
    case cmd::kCentre:
      CentreShape(editor);
      break;
    case cmd::kRotate22:
      RotateShape(editor, 22.5);
      break;
    case cmd::kRotate45:
      RotateShape(editor, 45.0);
      break;
    case cmd::kRotate90:
      RotateShape(editor, 90.0);
      break;
    case cmd::kRotate180:
      RotateShape(editor, 180.0);
      break;
    case cmd::kRotate270:
      RotateShape(editor, 270.0);
      break;
    case cmd::kScalePoints:
      ShowScalePointsDialog(editor);
      break;
    case cmd::kScaleLevel:
      ShowScaleLevelDialog(editor);
      break;
    case cmd::kReverse:
      ReverseShape(editor);
      break;
    case cmd::kOneAxisRotate:
      OneAxisRotate(editor);
      break;
    case cmd::kTwoAxisRotate:
      TwoAxisRotate(editor);
      break;
    case cmd::kOneAxisMirror:
      OneAxisMirror(editor);
      break;
    case cmd::kTwoAxisMirror:
      TwoAxisMirror(editor);
      break;
    case cmd::kAngleStep:
      ShowAngleStepDialog(editor);
      break;
    case cmd::kBend:
      Toggle(editor, editor.bend_enabled, cmd::kBend, true);
      break;
    case cmd::kView3d:
      ChooseRadio(editor, editor.flat_view, false, cmd::kView3d, cmd::kView2d, cmd::kView3d);
      break;
    case cmd::kView2d:
      ChooseRadio(editor, editor.flat_view, true, cmd::kView3d, cmd::kView2d, cmd::kView2d);
      break;
    case cmd::kRomValues:
      ChooseRadio(editor, editor.use_rom_values, true, cmd::kRomValues, cmd::kAccurateValues,
                  cmd::kRomValues);
      break;
    case cmd::kAccurateValues:
      ChooseRadio(editor, editor.use_rom_values, false, cmd::kRomValues, cmd::kAccurateValues,
                  cmd::kAccurateValues);
      break;
    case cmd::kSafeFrame:
      Toggle(editor, editor.show_safe_frame, cmd::kSafeFrame, false);
      break;
    case cmd::kBoundingBox:
      Toggle(editor, editor.show_bounding_box, cmd::kBoundingBox, false);
      break;
    case cmd::kClaw:
      Toggle(editor, editor.show_claw, cmd::kClaw, false);
      break;
    case cmd::kAbout:
      ShowAboutDialog(editor);
      break;
    case cmd::kTbd:
    default:
      break;  // TBD does nothing; a number not in the table is ignored
  }
}

bool IsCommandAvailable(const Editor& editor, int command) {
  if (IsCommandReachable(editor.main_menu, command)) return true;
  // The context menu opens only where a level is open.
  const bool context_menu_opens =
      editor.mode == EditorMode::ShapeView || editor.mode == EditorMode::SegmentEdit;
  return context_menu_opens && IsCommandReachable(editor.popup_menu, command);
}

void RunCommandIfReachable(Editor& editor, int command) {
  if (IsCommandAvailable(editor, command)) RunCommand(editor, command);
}

}  // namespace wellory
