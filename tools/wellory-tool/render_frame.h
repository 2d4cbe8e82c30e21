// Drawing one frame of the editor into an Editor's frame buffer, set up as
// the editor would be in that mode. Used by render and its variants.
#pragma once

#include <cstdint>

#include "core/editor.h"

namespace wellory::tool {

struct RenderView {
  enum class What { Level, Grid, Attract } what = What::Level;
  int level = 0;          // 0..15, shape view
  int attract_frame = 1;  // 1.., start-up animation from its start
  bool flat = false;
  bool accurate = false;
  bool safe_frame = true;
  bool bounding_box = true;
  bool claw = true;
  double window_scale = 1.0;
  int hover = -1;  // grid: hovered level 0..15, or -1 (window in the background)
  int mark = -1;   // grid: swap_mark
  std::uint32_t time_ms = 0;
};

// Draws the frame of view (after clearing it) with the editor's own drawing
// code into the editor's frame buffer. The editor's data must already be
// loaded; the start-up animation runs its frames on the editor's platform.
bool RenderFrame(Editor& editor, const RenderView& view);

}  // namespace wellory::tool
