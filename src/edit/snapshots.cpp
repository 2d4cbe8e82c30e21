/*
 * Copies one whole shape between the editor's tables and a ShapeSnapshot, for Copy, Paste and
 * Undo. Both directions work on the shape that is current at the time of the call, so a copy can
 * be pasted into another shape. The undo snapshot is taken when a level is opened, and Undo goes
 * back to that state.
 */
#include "edit/snapshots.h"

#include <algorithm>

#include "core/command_list.h"
#include "core/modal_calls.h"
#include "edit/modes.h"

namespace wellory {

void TakeSnapshot(Editor& editor, ShapeSnapshot& target) {
  const int s = CurrentShape(editor);
  const ShapeTables& t = editor.tables();
  std::copy_n(editor.data.coords.shape_x[s], kPointCount, target.x);
  std::copy_n(editor.data.coords.shape_y[s], kPointCount, target.y);
  std::copy_n(t.directions[s], kPointCount, target.directions);
  target.level_scale = t.level_scale[s];
  target.y_origin = t.y_origin[s];
  target.eye_y_lo = t.eye_y_lo[s];
  target.eye_y_hi = t.eye_y_hi[s];
  target.open_flag = t.open_flag[s];
  target.length_lo = t.length_lo[s];
  target.length_hi = t.length_hi[s];
  // The target's address tells a Copy from an undo snapshot; only a Copy enables Paste in both
  // menus.
  if (&target == &editor.clipboard) {
    editor.clipboard_full = true;
    EnableMenuItem(editor.main_menu, cmd::kPaste, kMfByCommand | kMfEnabled);
    EnableMenuItem(editor.popup_menu, cmd::kPaste, kMfByCommand | kMfEnabled);
    editor.platform.MenusChanged();
  }
}

void RestoreSnapshot(Editor& editor, const ShapeSnapshot& source) {
  const int s = CurrentShape(editor);
  ShapeTables& t = editor.tables();
  std::copy_n(source.x, kPointCount, editor.data.coords.shape_x[s]);
  std::copy_n(source.y, kPointCount, editor.data.coords.shape_y[s]);
  std::copy_n(source.directions, kPointCount, t.directions[s]);
  t.level_scale[s] = source.level_scale;
  t.y_origin[s] = source.y_origin;
  t.eye_y_lo[s] = source.eye_y_lo;
  t.eye_y_hi[s] = source.eye_y_hi;
  t.open_flag[s] = source.open_flag;
  t.length_lo[s] = source.length_lo;
  t.length_hi[s] = source.length_hi;
  CheckMenuRadioItem(editor.main_menu, cmd::kOpen, cmd::kClosed,
                     source.open_flag != 0 ? cmd::kOpen : cmd::kClosed);
  editor.platform.MenusChanged();
  // The snapshot holds the points as doubles, so the point bytes have to be made from them again.
  SyncShapeBytes(editor.data);
}

void CopyShape(Editor& editor) {
  TakeSnapshot(editor, editor.clipboard);
}

void PasteShape(Editor& editor) {
  RestoreSnapshot(editor, editor.clipboard);
}

void UndoShapeEdits(Editor& editor) {
  if (Ask(editor, "Undo all changes?", BoxButtons::YesNo) != BoxAnswer::Yes) return;
  // The undo snapshot is left as it is, so a later Undo returns to the same state.
  RestoreSnapshot(editor, editor.undo_snapshot);
  // Segment editing must end here: its length and angle still describe the shape before the undo,
  // and its next poll would move a restored point.
  if (editor.mode == EditorMode::SegmentEdit) EnterShapeView(editor);
}

}  // namespace wellory
