#include "app/frame_loop.h"

#include "app/commands.h"
#include "app/main_window.h"
#include "core/command_list.h"
#include "core/frame_buffer.h"
#include "core/menu_model.h"
#include "edit/attract_controls.h"
#include "edit/level_select_controls.h"
#include "edit/modes.h"
#include "edit/segment_edit.h"
#include "edit/shape_view_controls.h"
#include "menu_resources.h"

namespace wellory {

void CreateMainWindow(Editor& editor) {
  const ScreenSize screen = editor.platform.Screen();
  // The scale that fits the frame on the screen, below a strip of 80 pixels
  // (none, on a screen lower than the strip).
  SetWindowScale(editor, (static_cast<double>(screen.height) - 80.0) / 650.0);

  editor.main_menu = MakeMainMenu();
  editor.popup_menu = MakePopupMenu();

  SetDefaultPalette(editor.frame);
  ClearFrame(editor.frame);

  CheckMenuRadioItem(editor.main_menu, cmd::kView3d, cmd::kView2d, cmd::kView3d);
  CheckMenuRadioItem(editor.main_menu, cmd::kRomValues, cmd::kAccurateValues, cmd::kRomValues);
  editor.platform.MenusChanged();
}

void InitEditorState(Editor& editor) {
  editor.current_level = -69;
  editor.angle_step = 15.0;
  GrayEditMenus(editor);
  editor.mode = EditorMode::Attract;
}

void StartEditor(Editor& editor) {
  CreateMainWindow(editor);
  InitEditorState(editor);
}

void RunFrame(Editor& editor) {
  if (editor.window_destroyed) return;
  editor.platform.PresentFrame(editor.frame);
  ClearFrame(editor.frame);
  // Each mode's frame draws its picture from the state, then reads the
  // controls (edit/*_controls.h, edit/segment_edit.h).
  switch (editor.mode) {
    case EditorMode::ShapeView:
      RunShapeViewFrame(editor);
      break;
    case EditorMode::LevelSelect:
      RunLevelSelectFrame(editor);
      break;
    case EditorMode::SegmentEdit:
      RunSegmentEditFrame(editor);
      break;
    case EditorMode::Attract:
      RunAttractFrame(editor);
      break;
  }
  // A command chosen from the context menu arrives as a posted message
  // would: after the frame's controls have finished. It was chosen from an
  // enabled item, so it runs even if the controls have changed the mode since.
  if (editor.pending_command) {
    const int command = *editor.pending_command;
    editor.pending_command.reset();
    RunCommand(editor, command);
  }
}

}  // namespace wellory
