/*
 * Rebuilds part of the current shape's 16 points from the others so that the outline becomes
 * symmetric. The rotations copy points turned about a computed centre; the mirrors first bring the
 * shape to column or row 128 and then flip a coordinate as 255 minus its value. Each construction
 * writes into the editor's doubles through ShapeRef and ends in FinishConstruction, which centres
 * the shape, refreshes its bytes and leaves the editor in the shape view.
 */
#include "edit/kaleidoscope.h"

#include <cmath>

#include "base/angles.h"
#include "edit/modes.h"
#include "edit/rotate.h"
#include "edit/transforms.h"

namespace wellory {

namespace {

// The turns of a two-axis rotation, clockwise: halves and multiples of pi.
constexpr double kQuarterTurnBack = -kPi / 2.0;
constexpr double kHalfTurnBack = -kPi;
constexpr double kThreeQuarterTurnBack = -3.0 * kPi / 2.0;
// A different kPi stops the build here instead of quietly moving the constructed points.
static_assert(kQuarterTurnBack == -1.570796326795 && kThreeQuarterTurnBack == -4.7123889803850005);

// Holds pointers into the live arrays, not copies, so it stays usable across a turn or a move.
struct ShapeRef {
  double* x;
  double* y;
  Point Get(int i) const { return {x[i], y[i]}; }
  void Set(int i, Point p) const {
    x[i] = p.x;
    y[i] = p.y;
  }
};

ShapeRef Current(Editor& editor) {
  const int s = CurrentShape(editor);
  return {editor.data.coords.shape_x[s], editor.data.coords.shape_y[s]};
}

// The ending every construction shares.
void FinishConstruction(Editor& editor) {
  CentreShape(editor);
  SyncShapeBytes(editor.data);
  if (editor.mode != EditorMode::ShapeView) EnterShapeView(editor);
}

void OneAxisMirrorClosed(Editor& editor) {
  ShapeRef p = Current(editor);
  // The angle of the line from point 0 to point 8, with y negated. Turning by 90 degrees minus
  // that angle stands the line upright: at 90 degrees already, the turn is 0.
  const double a = std::atan2(p.y[0] - p.y[8], p.x[8] - p.x[0]);
  RotateShape(editor, Degrees(-a) + 90.0);
  const int s = CurrentShape(editor);
  const int xb0 = editor.tables().x_bytes[s][0];
  TranslateShape(editor, 128 - xb0, 0);
  // Points 0 and 8 stay as the ends of the axis; point 1 at x = 100 puts point 15 at 155.
  for (int i = 1; i <= 7; ++i) p.Set(16 - i, {255.0 - p.x[i], p.y[i]});
}

void OneAxisMirrorOpen(Editor& editor) {
  ShapeRef p = Current(editor);
  // Here the axis crosses the middle of the segment from 7 to 8, so that segment is turned level.
  const double a = std::atan2(p.y[7] - p.y[8], p.x[8] - p.x[7]);
  RotateShape(editor, Degrees(-(a + kQuarterTurn)) + 90.0);
  const int s = CurrentShape(editor);
  const int xb7 = editor.tables().x_bytes[s][7];
  const int xb8 = editor.tables().x_bytes[s][8];
  TranslateShape(editor, 128 - (xb7 + xb8) / 2, 0);
  for (int i = 0; i <= 7; ++i) p.Set(15 - i, {255.0 - p.x[i], p.y[i]});
}

}  // namespace

void OneAxisRotate(Editor& editor) {
  ShapeRef p = Current(editor);
  const Point c{(p.x[0] + p.x[8]) / 2.0, (p.y[0] + p.y[8]) / 2.0};
  for (int i = 9; i <= 15; ++i) p.Set(i, RotateAbout(p.Get(i - 8), c, TurnBy(kPi)));
  FinishConstruction(editor);
}

void TwoAxisRotate(Editor& editor) {
  ShapeRef p = Current(editor);
  const Point m{(p.x[0] + p.x[4]) / 2.0, (p.y[0] + p.y[4]) / 2.0};
  const double a = std::atan2(p.y[0] - p.y[4], p.x[4] - p.x[0]);
  const double f = a + kQuarterTurn;
  const double dx = p.x[4] - p.x[0];
  const double dy = p.y[4] - p.y[0];
  const double h = std::sqrt(dx * dx + dy * dy) / 2.0;
  // The centre lies half the chord's length off its midpoint, which makes a quarter turn carry
  // point 0 onto point 4. Points (0, 0) and (10, 0) give the centre (5, 5).
  const Point c{m.x - std::cos(f) * h, m.y + std::sin(f) * h};
  Point kept[4];
  for (int i = 0; i < 4; ++i) kept[i] = p.Get(i);
  const Turn quarter = TurnBy(kQuarterTurnBack);
  const Turn half = TurnBy(kHalfTurnBack);
  const Turn three_quarters = TurnBy(kThreeQuarterTurnBack);
  for (int i = 0; i < 4; ++i) {
    p.Set(i + 4, RotateAbout(kept[i], c, quarter));
    p.Set(i + 8, RotateAbout(kept[i], c, half));
    p.Set(i + 12, RotateAbout(kept[i], c, three_quarters));
  }
  FinishConstruction(editor);
}

void OneAxisMirror(Editor& editor) {
  if (editor.tables().open_flag[CurrentShape(editor)] != 0)
    OneAxisMirrorOpen(editor);
  else
    OneAxisMirrorClosed(editor);
  FinishConstruction(editor);
}

void TwoAxisMirror(Editor& editor) {
  ShapeRef p = Current(editor);
  const int s = CurrentShape(editor);
  const int xb0 = editor.tables().x_bytes[s][0];
  const int yb4 = editor.tables().y_bytes[s][4];
  TranslateShape(editor, 128 - xb0, 128 - yb4);
  for (int i = 5; i <= 8; ++i) p.Set(i, {p.x[8 - i], 255.0 - p.y[8 - i]});
  // This must follow the first loop, as it reads points 5 to 7. Point 1 at (150, 60) gives point 7
  // at (150, 195), and from these come 15 at (105, 60) and 9 at (105, 195).
  for (int i = 9; i <= 15; ++i) p.Set(i, {255.0 - p.x[16 - i], p.y[16 - i]});
  FinishConstruction(editor);
}

}  // namespace wellory
