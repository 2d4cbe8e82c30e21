/*
 * Plays the start-up animation as a two-phase state machine whose phase, scale, copies and frame
 * count live in the Editor. RunStep draws that state and then advances it within the phase.
 * RunAttractFrame calls it and afterwards decides whether to change phase or start over.
 */
#include "edit/attract_controls.h"

#include <algorithm>
#include <cstdint>

#include "core/keys.h"
#include "display/attract.h"

namespace wellory {

namespace {

constexpr double kBoxScaleFloor = 0.1;
constexpr double kLogoScaleCeiling = 8.571428571428571;
constexpr double kLogoStartScale = 0.5;
constexpr int kRestartAfter = 768;
constexpr std::uint32_t kBoxFrameMs = 16;
constexpr std::uint32_t kLogoFrameMs = 33;

AttractDrawing DrawingOf(const Editor& editor) {
  AttractDrawing drawing;
  drawing.phase = editor.attract_phase;
  drawing.scale = editor.attract_scale;
  drawing.copies = editor.attract_copies;
  drawing.frame_count = editor.attract_frame_count;
  return drawing;
}

// Draws the frame, advances the state and waits out the frame's time.
void RunStep(Editor& editor) {
  // Taken before drawing, so that drawing time counts toward the frame's 16 or 33 ms instead of
  // adding to it.
  const std::uint32_t t0 = editor.platform.TimeMs();
  Canvas canvas{editor.frame, editor.window_scale};
  DrawAttract(canvas, DrawingOf(editor));
  std::uint32_t frame_ms = kBoxFrameMs;
  if (editor.attract_phase == AttractPhase::BoxPhase) {
    // The boxes shrink to the floor, then go one by one.
    if (editor.attract_scale > kBoxScaleFloor) {
      editor.attract_scale /= kAttractBoxStep;
    } else {
      // Not clamped at 1 as in the logo phase: reaching 0 is the signal on which RunAttractFrame
      // moves on.
      editor.attract_copies -= 1;
    }
  } else {
    // The logos grow to the ceiling, gaining copies, then lose them.
    if (editor.attract_scale < kLogoScaleCeiling) {
      editor.attract_scale *= kAttractLogoStep;
      editor.attract_copies = std::min(16, editor.attract_copies + 1);
    } else {
      editor.attract_copies = std::max(1, editor.attract_copies - 1);
    }
    frame_ms = kLogoFrameMs;
  }
  editor.attract_frame_count += 1;
  editor.platform.WaitUntil(t0 + frame_ms);
}

}  // namespace

void RunAttractFrame(Editor& editor) {
  const bool boxes = editor.attract_phase == AttractPhase::BoxPhase;
  RunStep(editor);
  if (boxes && editor.attract_copies <= 0) {
    // The copies stay at 0, so the first logo frame is drawn with none and RunStep then raises
    // them to 1.
    editor.attract_scale = kLogoStartScale;
    editor.attract_phase = AttractPhase::LogoPhase;
  }
  // RunStep has already raised the count, so a run from 0 restarts after its 769th frame.
  if (editor.attract_frame_count > kRestartAfter || IsHeld(editor, vk::kSpace)) {
    editor.attract_phase = AttractPhase::BoxPhase;
    editor.attract_scale = 1.0;
    editor.attract_copies = 16;
    editor.attract_frame_count = 0;
  }
}

}  // namespace wellory
