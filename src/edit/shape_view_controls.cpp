/*
 * Draws the shape view and turns keys and the right button into edits of the shape. A frame draws
 * first and polls afterwards, so an edit shows in the next picture. PollShapeViewControls handles
 * moving, turning and mode changes, then passes on to PollCommonControls, which segment editing
 * also calls for scale, origin, eye height and the context menu.
 */
#include "edit/shape_view_controls.h"

#include <algorithm>

#include "core/keys.h"
#include "core/modal_calls.h"
#include "display/shape_view.h"
#include "edit/kaleidoscope.h"
#include "edit/modes.h"
#include "edit/transforms.h"

namespace wellory {

void RunShapeViewFrame(Editor& editor) {
  const int shape = CurrentShape(editor);
  DrawShapeViewOf(editor, shape);
  if (editor.platform.IsForeground()) PollShapeViewControls(editor, shape);
}

void DrawShapeViewOf(Editor& editor, int shape) {
  Canvas canvas{editor.frame, editor.window_scale};
  DrawShapeView(canvas, editor.data, shape, ShapeViewOptionsOf(editor));
}

void PollShapeViewControls(Editor& editor, int shape) {
  if (IsHeld(editor, vk::kLeft)) TranslateShape(editor, -1, 0);
  if (IsHeld(editor, vk::kRight)) TranslateShape(editor, 1, 0);
  if (IsHeld(editor, vk::kUp)) TranslateShape(editor, 0, 1);
  if (IsHeld(editor, vk::kDown)) TranslateShape(editor, 0, -1);
  if (IsPressed(editor, 'Z')) RotateShape(editor, editor.angle_step);
  if (IsPressed(editor, 'X')) RotateShape(editor, -editor.angle_step);
  if (IsPressed(editor, vk::kNumpad4)) {
    RotateShape(editor, editor.angle_step);
    // The mirror rebuilds points 5 to 15 from the freshly turned points 0 to 4, so repeated
    // presses run through changing patterns.
    TwoAxisMirror(editor);
  }
  if (IsPressed(editor, vk::kNumpad6)) {
    RotateShape(editor, -editor.angle_step);
    TwoAxisMirror(editor);
  }
  if (IsHeld(editor, vk::kF1)) {
    EnterLevelSelect(editor);
    // The level select screen shows no shape: nothing more may act on one
    // in this frame (no segment editing with grayed menus, no context menu).
    return;
  }
  if (IsHeld(editor, vk::kF2)) EnterSegmentEdit(editor);
  PollCommonControls(editor, shape);
}

void PollCommonControls(Editor& editor, int shape) {
  const int s = shape & 0x0F;
  ShapeTables& t = editor.tables();

  int scale = t.level_scale[s];
  if (IsHeld(editor, vk::kAdd)) scale -= 1;
  if (IsHeld(editor, vk::kSubtract)) scale += 1;
  // Clamped as an int before the cast: 255 plus 1 would otherwise be stored as 0.
  t.level_scale[s] = static_cast<std::uint8_t>(std::clamp(scale, 1, 255));

  int origin = t.y_origin[s];
  if (IsHeld(editor, 'W')) origin += 1;
  if (IsHeld(editor, 'S')) origin -= 1;
  t.y_origin[s] = static_cast<std::uint8_t>(std::clamp(origin, 0, 255));

  // Not clamped like the two values above: 1 less 2 is stored as 65535.
  int eye = EyeHeight(t, s);
  if (IsHeld(editor, 'Q')) eye += 2;
  if (IsHeld(editor, 'A')) eye -= 2;
  SetEyeHeight(t, s, static_cast<std::uint16_t>(eye & 0xFFFF));  // wraps round as the two bytes do

  if (IsHeld(editor, vk::kInsert)) ScaleShape(editor, 1.01, 1.01);
  // The two factors are not exact inverses: 1.01 times 0.99 is 0.9999, so one step each way ends
  // slightly smaller.
  if (IsHeld(editor, vk::kDelete)) ScaleShape(editor, 0.99, 0.99);

  // The Apps key is not polled when the right button already asks.
  if ((editor.mouse_buttons & kMkRButton) != 0 || IsHeld(editor, vk::kApps)) {
    // Cleared before the menu opens so that the same click does not ask for it again in the next
    // frame. The chosen command is only stored, and the rest of this poll still runs in the
    // present mode.
    editor.mouse_buttons = 0;
    editor.pending_command = TrackContextMenu(editor, editor.mouse_x, editor.mouse_y);
  }
}

}  // namespace wellory
