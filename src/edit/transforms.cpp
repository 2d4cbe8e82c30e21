/*
 * Rewrites the working coordinates of the current shape in place: mirroring, centring, shifting,
 * turning, scaling or reversing its points. Each transform fetches the arrays it needs through Xs
 * and Ys, changes them and then syncs the bytes, so the doubles are the source and the bytes
 * follow. Rotation and scaling pivot on kCentre, while the flips and the centring work from
 * kMirror, whose middle is 127.5.
 */
#include "edit/transforms.h"

#include <algorithm>
#include <cmath>

#include "base/angles.h"
#include "edit/measure.h"
#include "edit/rotate.h"

namespace wellory {

namespace {

constexpr double kCentre = 128.0;
constexpr double kMirror = 255.0;

double* Xs(Editor& editor) {
  return editor.data.coords.shape_x[CurrentShape(editor)];
}
double* Ys(Editor& editor) {
  return editor.data.coords.shape_y[CurrentShape(editor)];
}

// Every transform but the translation ends by rewriting the bytes and
// measuring the current segment of the transformed shape.
void Finish(Editor& editor) {
  SyncShapeBytes(editor.data);
  RemeasureSegment(editor, CurrentShape(editor), editor.current_segment + 1);
}

}  // namespace

void FlipVertically(Editor& editor) {
  double* y = Ys(editor);
  for (int i = 0; i < kPointCount; ++i) y[i] = kMirror - y[i];
  Finish(editor);
}

void FlipHorizontally(Editor& editor) {
  double* x = Xs(editor);
  for (int i = 0; i < kPointCount; ++i) x[i] = kMirror - x[i];
  Finish(editor);
}

void CentreShape(Editor& editor) {
  double* x = Xs(editor);
  double* y = Ys(editor);
  double min_x = 10000.0, min_y = 10000.0, max_x = -10000.0, max_y = -10000.0;
  for (int i = 0; i < kPointCount; ++i) {
    min_x = std::min(min_x, x[i]);
    max_x = std::max(max_x, x[i]);
    min_y = std::min(min_y, y[i]);
    max_y = std::max(max_y, y[i]);
  }
  // Half of the free room goes on each side: x from 10 to 50 leaves 215, so the new minimum is
  // 107.5, dx is 97.5 and the shape ends at 147.5.
  const double dx = (kMirror - max_x + min_x) / 2.0 - min_x;
  const double dy = (kMirror - max_y + min_y) / 2.0 - min_y;
  for (int i = 0; i < kPointCount; ++i) {
    x[i] += dx;
    y[i] += dy;
  }
  Finish(editor);
}

void TranslateShape(Editor& editor, int dx, int dy) {
  double* x = Xs(editor);
  double* y = Ys(editor);
  for (int i = 0; i < kPointCount; ++i) {
    x[i] += static_cast<double>(dx);
    y[i] += static_cast<double>(dy);
  }
  // A translation keeps every length and angle: no new measurement.
  SyncShapeBytes(editor.data);
}

void RotateShape(Editor& editor, double degrees) {
  const Turn turn = TurnBy(TurnRadians(degrees));
  double* x = Xs(editor);
  double* y = Ys(editor);
  for (int i = 0; i < kPointCount; ++i) {
    // Both old coordinates go in before either is stored, so y is not computed from an already
    // turned x.
    const Point p = RotateAbout({x[i], y[i]}, {kCentre, kCentre}, turn);
    x[i] = p.x;
    y[i] = p.y;
  }
  Finish(editor);
}

void ScaleShape(Editor& editor, double sx, double sy) {
  double* x = Xs(editor);
  double* y = Ys(editor);
  for (int i = 0; i < kPointCount; ++i) {
    // A factor of 2 takes 64 to 0; a negative one also mirrors about 128, and 0 collapses the
    // coordinate onto 128.
    x[i] = (x[i] - kCentre) * sx + kCentre;
    y[i] = (y[i] - kCentre) * sy + kCentre;
  }
  Finish(editor);
}

void ReverseShape(Editor& editor) {
  double* x = Xs(editor);
  double* y = Ys(editor);
  // Stopping at half matters: a full pass would swap each pair back.
  for (int i = 0; i < kPointCount / 2; ++i) {
    std::swap(x[i], x[kPointCount - 1 - i]);
    std::swap(y[i], y[kPointCount - 1 - i]);
  }
  Finish(editor);
}

}  // namespace wellory
