// render FILE --out PATH ...: one frame drawn exactly as the editor draws it,
// written as PGM (colour indices) or PNG (through the palette).
#include <CLI/CLI.hpp>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/editor.h"
#include "core/frame_buffer.h"
#include "data/display_text.h"
#include "data/file_names.h"
#include "data/level_files.h"
#include "data/safe_write.h"
#include "display/level_select.h"
#include "display/shape_view.h"
#include "edit/attract_controls.h"
#include "edit/level_select_controls.h"
#include "platform/headless/frame_file.h"
#include "platform/headless/headless_platform.h"
#include "render_frame.h"
#include "tool_common.h"
#include "verb_setup.h"
#include "verbs.h"

namespace wellory::tool {

// The scale goes both into the editor and into the canvas: the Level and Grid branches draw on the
// canvas, while the Attract branch hands over only the editor. The palette is set before any
// branch draws, and each branch clears the frame itself.
bool RenderFrame(Editor& editor, const RenderView& view) {
  editor.window_scale = view.window_scale;
  SetDefaultPalette(editor.frame);
  Canvas canvas{editor.frame, view.window_scale};
  switch (view.what) {
    case RenderView::What::Level: {
      ShapeViewOptions options;
      options.flat_view = view.flat;
      // The two flags are opposites: accurate draws from the working doubles, so the ROM values
      // are used only without it.
      options.use_rom_values = !view.accurate;
      options.show_safe_frame = view.safe_frame;
      options.show_bounding_box = view.bounding_box;
      options.show_claw = view.claw;
      // Must be set before CurrentShape is called below, which is given only the editor and not
      // the level.
      editor.current_level = view.level;
      ClearFrame(editor.frame);
      DrawShapeView(canvas, editor.data, CurrentShape(editor), options);
      return true;
    }
    case RenderView::What::Grid: {
      LevelSelectDrawing drawing;
      drawing.hovered = view.hover;
      drawing.swap_mark = view.mark;
      drawing.pulse = view.hover >= 0;  // a hovered cell: the window is in front
      drawing.time_ms = view.time_ms;
      ClearFrame(editor.frame);
      DrawLevelSelect(canvas, editor.tables(), drawing);
      return true;
    }
    case RenderView::What::Attract:
      editor.mode = EditorMode::Attract;
      // The animation cannot be entered in the middle, so frame K is reached by running frames 1
      // to K. Clearing before each one leaves only the last in the buffer: with attract_frame 3,
      // three frames run and the third stays.
      for (int k = 0; k < view.attract_frame; ++k) {
        ClearFrame(editor.frame);
        RunAttractFrame(editor);
      }
      return true;
  }
  return false;
}

namespace {

// Fields bound to the command line. Levels are held here as typed, 1..16; RunRender turns them
// into the 0..15 of RenderView and the --no- flags into their positive form.
struct RenderOptions {
  LevelFileArg file;
  std::string out;
  std::string all;
  RenderView view;  // the options that are the view's own values
  int level = 1;    // the rest as given, made into the view when it runs
  bool grid = false;
  bool no_safe_frame = false;
  bool no_bounding_box = false;
  bool no_claw = false;
  int hover = 0;
  int mark = 0;
};

// The extension is compared in lower case, so "a.SVG" counts too.
bool IsSvgPath(const std::filesystem::path& path) {
  return LowerExtension(Utf8FromPath(path)) == ".svg";
}

// v + 0.5 as text, exactly.
std::string PixelCentre(int v) {
  // Negative values need their own form because the half moves towards zero: 4 gives "4.5", -1
  // gives "-0.5" and -3 gives "-2.5". Working on -(v + 1) also keeps the smallest int from
  // overflowing.
  return v >= 0 ? std::to_string(v) + ".5" : "-" + std::to_string(-(v + 1)) + ".5";
}

std::string Colour(const FrameBuffer& frame, int index) {
  const PaletteEntry& e = frame.palette[static_cast<std::size_t>(index)];
  // Exactly "#rrggbb" and the terminating zero: 7 + 1 characters.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", e.red, e.green, e.blue);
  return buf;
}

// The frame's lines as a vector drawing: each line from pixel centre to pixel
// centre, one pixel wide, in its palette colour, in drawing order (later
// lines on top), over the background colour of index 0.
std::string SvgOfLines(const FrameBuffer& frame, const std::vector<DrawnLine>& lines) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"520\" height=\"650\" "
      "viewBox=\"0 0 520 650\" shape-rendering=\"crispEdges\">\n"
      "<rect width=\"520\" height=\"650\" fill=\"" +
      Colour(frame, 0) +
      "\"/>\n"
      "<g fill=\"none\" stroke-width=\"1\" stroke-linecap=\"square\">\n";
  std::size_t i = 0;
  // Only neighbours are joined, so that the drawing order survives: colours 3, 3, 5, 3 give three
  // paths, not two. The inner loop takes at least one line each time round, so the outer loop
  // ends.
  while (i < lines.size()) {
    // Consecutive lines of one colour share a path.
    const std::uint8_t colour = lines[i].colour;
    out += "<path stroke=\"" + Colour(frame, colour) + "\" d=\"";
    bool first = true;
    for (; i < lines.size() && lines[i].colour == colour; ++i) {
      const DrawnLine& l = lines[i];
      if (!first) out += ' ';
      first = false;
      out += "M" + PixelCentre(l.x1) + " " + PixelCentre(l.y1) + "L" + PixelCentre(l.x2) + " " +
             PixelCentre(l.y2);
    }
    out += "\"/>\n";
  }
  out += "</g>\n</svg>\n";
  return out;
}

// Draws view from the loaded data and writes it as PGM, PNG or SVG; an out
// that is the input is refused.
bool DrawAndWrite(const LevelData& data, const RenderView& view, const std::filesystem::path& out,
                  const std::filesystem::path& input) {
  // Checked before anything is drawn, so a refused call leaves the input as it was.
  if (OutputIsAnInputOrReport(out, {input})) return false;
  HeadlessPlatform platform;
  Editor editor(platform);
  editor.data = data;
  std::vector<DrawnLine> lines;
  const bool svg = IsSvgPath(out);
  // The log has to be attached before drawing, since the SVG is built from the recorded lines and
  // not from the pixels.
  if (svg) editor.frame.line_log = &lines;
  RenderFrame(editor, view);
  // The log points at a local vector that is destroyed before the editor, so it is detached as
  // soon as drawing is done.
  editor.frame.line_log = nullptr;
  if (svg) {
    return WriteTextOrReport(out, SvgOfLines(editor.frame, lines));
  }
  std::string error;
  if (!WriteFrameFile(editor.frame, out, error)) {
    ToolError(error);
    return false;
  }
  return true;
}

// Writes every level and the grid into dir, all or nothing: the pictures go
// into a new folder beside dir, which then becomes dir (or, when dir
// exists, gives it its files). On failure what this run made is removed.
bool WriteAllPictures(const LevelData& data, const RenderView& view,
                      const std::filesystem::path& dir, const std::filesystem::path& input) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Remembered now because it decides the last step: a missing dir is made by renaming the whole
  // staging folder, an existing one receives the files one by one.
  const bool existed = fs::is_directory(dir, ec);
  // symlink_status does not follow links, so a link that leads nowhere is refused here as well.
  if (!existed && fs::exists(fs::symlink_status(dir, ec))) {
    ToolError("--all needs a directory: " + DisplayText(dir.string()) + " is a file");
    return false;
  }
  // The missing folders above dir, outermost first, made now and removed
  // again if the pictures cannot all be written.
  fs::path absolute = fs::absolute(dir, ec).lexically_normal();
  // A trailing slash leaves an empty filename: "/x/pics/" becomes "/x/pics", so that parent_path
  // and filename below mean the folder itself.
  if (absolute.filename().empty()) absolute = absolute.parent_path();
  std::vector<fs::path> made;
  // Walks up until a folder exists, putting each missing one in front. For /x/a/b/pics with only
  // /x there, made becomes /x/a, /x/a/b; pics itself is not in it.
  for (fs::path p = absolute.parent_path(); !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
    made.insert(made.begin(), p);
    if (p == p.parent_path()) break;
  }
  // Goes innermost first, because fs::remove takes only empty folders; one that has meanwhile been
  // given other contents stays.
  const auto undo = [&] {
    for (auto it = made.rbegin(); it != made.rend(); ++it) fs::remove(*it, ec);
  };
  for (const fs::path& p : made) {
    // A false result without an error code means the folder is already there, which is no failure.
    if (!fs::create_directory(p, ec) && ec) {
      ToolError("--all: " + CannotText("make", p, ec.message()));
      undo();
      return false;
    }
  }
  // Placed in the same parent as dir, so that the finished folder can simply be renamed to it. The
  // process id keeps runs going on at the same time apart: pics and process 42 give
  // ".pics.wellory-42-pictures".
  const fs::path staging =
      absolute.parent_path() /
      ("." + absolute.filename().string() + ".wellory-" + std::to_string(::getpid()) + "-pictures");
  // A leftover folder of the same name would make create_directory return false.
  fs::remove_all(staging, ec);
  if (!fs::create_directory(staging, ec)) {
    ToolError("--all: " + CannotText("make", dir, ec.message()));
    undo();
    return false;
  }
  std::vector<std::string> names;
  for (int level = 0; level < kLevelCount; ++level) {
    char name[32];
    std::snprintf(name, sizeof name, "level-%02d.png", level + 1);
    names.push_back(name);
  }
  names.push_back("grid.png");
  bool ok = true;
  // Indices 0..15 are the levels and the one after them is the grid; the first failure ends the
  // loop. The other view settings are shared, so --hover reaches the grid picture and --2d the
  // level pictures.
  for (std::size_t i = 0; ok && i < names.size(); ++i) {
    RenderView one = view;
    one.what = i < kLevelCount ? RenderView::What::Level : RenderView::What::Grid;
    if (i < kLevelCount) one.level = static_cast<int>(i);
    // DrawAndWrite compares the input only with the staging path, so the final name in an existing
    // dir is compared here. Otherwise an input that lies in dir under a picture's name would be
    // replaced by the renames below.
    ok = (!existed || !OutputIsAnInputOrReport(dir / names[i], {input})) &&
         DrawAndWrite(data, one, staging / names[i], input);
  }
  if (ok && !existed) {
    fs::rename(staging, dir, ec);
    if (ec) {
      ToolError("--all: " + CannotText("make", dir, ec.message()));
      ok = false;
    }
  } else if (ok) {
    // Reached only when every picture has been written. Files in dir with other names are left
    // alone.
    for (const std::string& name : names) {
      fs::rename(staging / name, dir / name, ec);
      if (ec) {
        ToolError(CannotText("write", dir / name, ec.message()));
        ok = false;
        break;
      }
    }
  }
  // Must come before undo, which could not remove a parent that still holds the staging folder.
  // After a successful rename of the whole folder there is nothing left here to remove.
  fs::remove_all(staging, ec);
  if (!ok) undo();
  return ok;
}

// Checks the options and the output's format before the file is loaded, so a usage error is
// reported without reading it.
int RunRender(const RenderOptions& opt, const CLI::App& sub) {
  // Asks whether the options were given, not for their values, because the defaults of hover, mark
  // and time_ms look like ordinary numbers.
  const bool grid_options = sub.count("--hover") || sub.count("--mark") || sub.count("--time");
  // Equal means both or neither; an empty PATH or DIR counts as not given.
  if (opt.out.empty() == opt.all.empty())
    return ErrorExit("give either --out PATH or --all DIR (see 'wellory-tool render --help')");
  if (grid_options && !sub.count("--grid") && opt.all.empty())
    return ErrorExit(
        "--hover, --mark and --time need --grid or --all (see 'wellory-tool render --help')");
  RenderView view = opt.view;
  if (sub.count("--grid")) {
    view.what = RenderView::What::Grid;
  } else if (sub.count("--attract")) {
    view.what = RenderView::What::Attract;
  }
  view.level = opt.level - 1;
  view.safe_frame = !opt.no_safe_frame;
  view.bounding_box = !opt.no_bounding_box;
  view.claw = !opt.no_claw;
  // Typed 5 becomes 4; an option that was not given becomes -1, which RenderView takes as none.
  view.hover = sub.count("--hover") ? opt.hover - 1 : -1;
  view.mark = sub.count("--mark") ? opt.mark - 1 : -1;

  if (!opt.out.empty()) {
    // Only the question whether the extension is known matters here; format is not used again, as
    // the writer is handed the path.
    FrameFormat format{};
    if (!IsSvgPath(opt.out) && !FrameFormatForPath(opt.out, format))
      return ErrorExit("cannot tell the picture format of " + opt.out +
                       " (use .pgm, .png or .svg)");
  }
  LoadedFile file;
  if (!LoadLevelFileOrReport(opt.file, file)) return kExitBad;
  if (!opt.out.empty()) return ExitStatus(DrawAndWrite(file.data, view, opt.out, opt.file.path));
  return ExitStatus(WriteAllPictures(file.data, view, opt.all, opt.file.path));
}

}  // namespace

void AddRenderVerb(CLI::App& app, int& exit_code) {
  // The options below are bound to opt's fields, which parsing fills before RunRender reads them.
  auto [verb, opt] = AddVerb<RenderOptions>(
      app, exit_code, "render",
      "Draw one frame exactly as the editor draws it: a level's shape view (default "
      "level 1), the level select grid, or a frame of the start-up animation; or with --all, "
      "every level and the grid as PNG files",
      RunRender);
  verb->footer(kSaveHelp);
  AddLevelFileArg(verb, "FILE", opt.file);
  auto* out = verb->add_option("--out", opt.out,
                               "picture to write: .pgm (colour indices), .png (through the "
                               "palette) or .svg (the frame's lines as a vector drawing)");
  auto* all =
      verb->add_option("--all", opt.all,
                       "directory to write level-01.png .. level-16.png and grid.png into (made if "
                       "missing; all or nothing)");
  out->excludes(all);
  auto* level = verb->add_option("--level", opt.level, "level 1..16 in the shape view")
                    ->check(CLI::Range(1, 16));
  auto* grid = verb->add_flag("--grid", opt.grid, "the level select screen");
  auto* attract = verb->add_option("--attract", opt.view.attract_frame,
                                   "the K-th frame (from 1) of the start-up animation")
                      ->check(CLI::Range(1, 100000));
  // In CLI11 an exclusion works both ways, so each pair is named once. Together these make
  // --level, --grid, --attract and --all rule each other out.
  level->excludes(grid)->excludes(attract)->excludes(all);
  grid->excludes(attract)->excludes(all);
  attract->excludes(all);
  auto* flat = verb->add_flag("--2d", opt.view.flat, "2D view (near rim only)");
  auto* accurate = verb->add_flag("--accurate", opt.view.accurate, "draw from the working doubles");
  auto* no_safe = verb->add_flag("--no-safe-frame", opt.no_safe_frame, "leave out the safe frame");
  auto* no_box =
      verb->add_flag("--no-bounding-box", opt.no_bounding_box, "leave out the bounding box");
  auto* no_claw = verb->add_flag("--no-claw", opt.no_claw, "leave out the claw");
  // These flags change only the shape view. They stay allowed with --all, where they apply to the
  // sixteen level pictures.
  for (CLI::Option* o : {flat, accurate, no_safe, no_box, no_claw})
    o->excludes(grid)->excludes(attract);
  // The validator returns an empty string to accept and a message to refuse; 0 and 64 themselves
  // are accepted.
  verb->add_option("--scale", opt.view.window_scale, "window_scale, 0..64 (default 1)")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            double v = 0;
            // The negated test refuses NaN as well.
            if (!CLI::detail::lexical_cast(text, v) || !(v >= 0.0 && v <= 64.0))
              return "must be a number from 0 to 64, not " + text;
            return {};
          },
          "0..64"));
  auto* hover = verb->add_option("--hover", opt.hover,
                                 "grid: the hovered level 1..16 (window in "
                                 "the foreground)")
                    ->check(CLI::Range(1, 16));
  auto* mark = verb->add_option("--mark", opt.mark, "grid: the level marked for exchange 1..16")
                   ->check(CLI::Range(1, 16));
  auto* time =
      verb->add_option("--time", opt.view.time_ms, "grid: the clock in ms for the pulsing box");
  // Grid settings: --all is not excluded because it draws the grid too. Giving one with neither
  // --grid nor --all is refused in RunRender.
  for (CLI::Option* o : {hover, mark, time}) o->excludes(attract)->excludes(level);
}

}  // namespace wellory::tool
