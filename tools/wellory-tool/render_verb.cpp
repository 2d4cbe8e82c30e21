// render FILE --out PATH ...: one frame drawn exactly as the editor draws it,
// written as PGM (colour indices) or PNG (through the palette).
#include <CLI/CLI.hpp>

#include <cmath>
#include <memory>
#include <string>

#include "app/editor.h"
#include "display/attract.h"
#include "display/frame_buffer.h"
#include "display/level_select.h"
#include "display/shape_view.h"
#include "platform/headless/frame_file.h"
#include "platform/headless/headless_platform.h"
#include "render_frame.h"
#include "tool_common.h"
#include "verbs.h"

namespace wellory::tool {

bool RenderFrame(Editor& editor, HeadlessPlatform& platform, const RenderView& view) {
  editor.window_scale = view.window_scale;
  SetDefaultPalette(editor.frame);
  switch (view.what) {
    case RenderView::What::Level:
      editor.mode = EditorMode::ShapeView;
      editor.current_level = view.level;
      editor.current_segment = 0;
      editor.visible_segments = 16;
      editor.flat_view = view.flat;
      editor.use_rom_values = !view.accurate;
      editor.show_safe_frame = view.safe_frame;
      editor.show_bounding_box = view.bounding_box;
      editor.show_claw = view.claw;
      ClearFrame(editor.frame);
      DrawShapeView(editor, CurrentShape(editor));
      return true;
    case RenderView::What::Grid:
      editor.mode = EditorMode::LevelSelect;
      editor.swap_mark = view.mark;
      editor.mouse_buttons = 0;
      platform.SetClock(view.time_ms);
      if (view.hover >= 0) {
        // The pointer on the hovered cell's centre, in client pixels.
        platform.SetForeground(true);
        editor.mouse_x =
            static_cast<int>(std::lround((128 * (view.hover % 4) + 68) * view.window_scale));
        editor.mouse_y =
            static_cast<int>(std::lround((128 * (view.hover / 4) + 128) * view.window_scale));
      } else {
        platform.SetForeground(false);
      }
      ClearFrame(editor.frame);
      RunLevelSelectFrame(editor);
      return true;
    case RenderView::What::Attract:
      editor.mode = EditorMode::Attract;
      for (int k = 0; k < view.attract_frame; ++k) {
        ClearFrame(editor.frame);
        RunAttractFrame(editor);
      }
      return true;
  }
  return false;
}

namespace {

struct RenderOptions {
  std::string file;
  std::string out;
  int level = 1;
  bool grid = false;
  int attract = 0;
  bool flat = false;
  bool accurate = false;
  bool no_safe_frame = false;
  bool no_bounding_box = false;
  bool no_claw = false;
  double scale = 1.0;
  int hover = 0;
  int mark = 0;
  std::uint32_t time = 0;
};

int RunRender(const RenderOptions& opt, const CLI::App& sub) {
  RenderView view;
  if (sub.count("--grid")) {
    view.what = RenderView::What::Grid;
  } else if (sub.count("--attract")) {
    view.what = RenderView::What::Attract;
  }
  view.level = opt.level - 1;
  view.attract_frame = opt.attract;
  view.flat = opt.flat;
  view.accurate = opt.accurate;
  view.safe_frame = !opt.no_safe_frame;
  view.bounding_box = !opt.no_bounding_box;
  view.claw = !opt.no_claw;
  view.window_scale = opt.scale;
  view.hover = sub.count("--hover") ? opt.hover - 1 : -1;
  view.mark = sub.count("--mark") ? opt.mark - 1 : -1;
  view.time_ms = opt.time;

  FrameFormat format{};
  if (!FrameFormatForPath(opt.out, format)) {
    ToolError("cannot tell the picture format of " + opt.out + " (use .pgm or .png)");
    return kExitBad;
  }
  HeadlessPlatform platform;
  Editor editor(platform);
  FileKind kind{};
  if (!LoadLevelFileOrReport(opt.file, editor.data, kind)) return kExitBad;
  RenderFrame(editor, platform, view);
  std::string error;
  if (!WriteFrameFile(editor.frame, opt.out, error)) {
    ToolError(error);
    return kExitBad;
  }
  return kExitOk;
}

}  // namespace

void AddRenderVerb(CLI::App& app, int& exit_code) {
  auto opt = std::make_shared<RenderOptions>();
  CLI::App* sub = app.add_subcommand(
      "render",
      "Draw one frame exactly as the editor draws it: a level's shape view (default "
      "level 1), the level select grid, or a frame of the start-up animation");
  sub->add_option("FILE", opt->file, "ROM 118 image or TLD file")->required();
  sub->add_option("--out", opt->out, "picture to write: .pgm (colour indices) or .png")->required();
  auto* level = sub->add_option("--level", opt->level, "level 1..16 in the shape view")
                    ->check(CLI::Range(1, 16));
  auto* grid = sub->add_flag("--grid", opt->grid, "the level select screen");
  auto* attract = sub->add_option("--attract", opt->attract,
                                  "the K-th frame (from 1) of the start-up animation")
                      ->check(CLI::Range(1, 100000));
  level->excludes(grid)->excludes(attract);
  grid->excludes(attract);
  auto* flat = sub->add_flag("--2d", opt->flat, "2D view (near rim only)");
  auto* accurate = sub->add_flag("--accurate", opt->accurate, "draw from the working doubles");
  auto* no_safe = sub->add_flag("--no-safe-frame", opt->no_safe_frame, "leave out the safe frame");
  auto* no_box =
      sub->add_flag("--no-bounding-box", opt->no_bounding_box, "leave out the bounding box");
  auto* no_claw = sub->add_flag("--no-claw", opt->no_claw, "leave out the claw");
  for (CLI::Option* o : {flat, accurate, no_safe, no_box, no_claw})
    o->excludes(grid)->excludes(attract);
  sub->add_option("--scale", opt->scale, "window_scale, 0..64 (default 1)")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            double v = 0;
            // The negated test refuses NaN as well.
            if (!CLI::detail::lexical_cast(text, v) || !(v >= 0.0 && v <= 64.0))
              return "must be a number from 0 to 64, not " + text;
            return {};
          },
          "0..64"));
  auto* hover = sub->add_option("--hover", opt->hover,
                                "grid: the hovered level 1..16 (window in "
                                "the foreground)")
                    ->check(CLI::Range(1, 16));
  auto* mark = sub->add_option("--mark", opt->mark, "grid: the level marked for exchange 1..16")
                   ->check(CLI::Range(1, 16));
  auto* time = sub->add_option("--time", opt->time, "grid: the clock in ms for the pulsing box");
  for (CLI::Option* o : {hover, mark, time}) o->needs(grid);
  sub->callback([opt, sub, &exit_code] { exit_code = RunRender(*opt, *sub); });
}

}  // namespace wellory::tool
