/*
 * Edits a shape as a walk along its segments, where a segment runs from one point to the next.
 * Each frame draws the shape and then, in the foreground, polls the keys, which change
 * current_segment, visible_segments, segment_length and segment_angle. At the end of the poll the
 * current segment's end point is laid out again from that length and angle. Code that selects an
 * existing segment must therefore remeasure it first, or its end point would jump.
 */
#include "edit/segment_edit.h"

#include <algorithm>
#include <cmath>

#include "base/angles.h"
#include "core/keys.h"
#include "edit/measure.h"
#include "edit/modes.h"
#include "edit/rotate.h"
#include "edit/shape_view_controls.h"

namespace wellory {

// Turns the points beyond the segment's end about its start. The end point itself is left out
// because the poll lays it out from the new angle: for segment 3, points 5 to 15 turn about point
// 3 and point 4 follows later.
void BendAfter(Editor& editor, int segment, double degrees) {
  if (segment < 0 || segment >= kPointCount) return;
  const int s = CurrentShape(editor);
  double* x = editor.data.coords.shape_x[s];
  double* y = editor.data.coords.shape_y[s];
  const Turn turn = TurnBy(TurnRadians(degrees));
  const Point pivot{x[segment], y[segment]};
  for (int j = segment + 2; j < kPointCount; ++j) {
    const Point p = RotateAbout({x[j], y[j]}, pivot, turn);
    x[j] = p.x;
    y[j] = p.y;
  }
  SyncShapeBytes(editor.data);
}

void RunSegmentEditFrame(Editor& editor) {
  const int shape = CurrentShape(editor);
  DrawShapeViewOf(editor, shape);
  if (editor.platform.IsForeground()) PollSegmentEditControls(editor, shape);
}

void PollSegmentEditControls(Editor& editor, int shape) {
  const int s = shape & 0x0F;

  // The next segment takes over the present length and angle, as nothing is measured here. On a
  // shape of 15 segments, Space on segment 14 raises visible_segments to 16 and the check below
  // ends the walk.
  if (IsPressed(editor, vk::kSpace)) {
    editor.current_segment += 1;
    if (editor.current_segment == editor.visible_segments) editor.visible_segments += 1;
  }
  if (IsPressed(editor, vk::kBack) && editor.current_segment == editor.visible_segments - 1) {
    editor.current_segment = std::max(editor.current_segment - 1, 0);
    editor.visible_segments = std::max(editor.visible_segments - 1, 1);
    // RemeasureSegment takes the segment's number plus one, so the new visible count names the
    // last visible segment, now the current one.
    RemeasureSegment(editor, s, editor.visible_segments);
  }
  if (editor.visible_segments > SegmentCount(editor.tables(), s)) {
    // Stepped past the shape's last segment: the walk is over.
    EnterShapeView(editor);
    // Going on would lay out an end point for a segment the shape does not have.
    return;
  }

  PollCommonControls(editor, s);

  if (IsPressed(editor, vk::kPrior)) editor.segment_length += 1.0;
  if (IsPressed(editor, vk::kNext)) editor.segment_length -= 1.0;

  if (IsPressed(editor, vk::kLeft) || IsPressed(editor, vk::kDown)) {
    editor.current_segment = std::max(editor.current_segment - 1, 0);
    RemeasureSegment(editor, s, editor.current_segment + 1);
  }
  if (IsPressed(editor, vk::kRight) || IsPressed(editor, vk::kUp)) {
    editor.current_segment = std::min(editor.current_segment + 1, editor.visible_segments - 1);
    RemeasureSegment(editor, s, editor.current_segment + 1);
  }

  const double step = TurnRadians(editor.angle_step);
  if (IsPressed(editor, 'Z')) {
    if (editor.bend_enabled) BendAfter(editor, editor.current_segment, editor.angle_step);
    editor.segment_angle += step;
  }
  if (IsPressed(editor, 'X')) {
    if (editor.bend_enabled) BendAfter(editor, editor.current_segment, -editor.angle_step);
    editor.segment_angle -= step;
  }

  // Lay out the end point of the current segment from its length and angle.
  const int c = WrapPoint(editor.current_segment);
  const int k = NextPoint(c);
  double* x = editor.data.coords.shape_x[s];
  double* y = editor.data.coords.shape_y[s];
  // From (100, 50), length 10 gives (110, 50) at angle 0 and (100, 40) at a quarter turn.
  x[k] = x[c] + std::cos(editor.segment_angle) * editor.segment_length;
  y[k] = y[c] - std::sin(editor.segment_angle) * editor.segment_length;
  SyncShapeBytes(editor.data);
}

void EditLevelCommand(Editor& editor) {
  if (editor.mode == EditorMode::ShapeView) {
    EnterSegmentEdit(editor);
    // Set after EnterSegmentEdit so that these values hold whatever it leaves; the measuring keeps
    // the first poll from moving point 1.
    editor.visible_segments = 15;
    editor.current_segment = 0;
    RemeasureSegment(editor, CurrentShape(editor), 1);
  } else {
    EnterShapeView(editor);
  }
}

void NewLevelCommand(Editor& editor) {
  EnterSegmentEdit(editor);
}

}  // namespace wellory
