/*
 * Checks the pictures the tool's render verb writes, mainly against the same drawings made in
 * process. A test runs the tool in a scratch folder, reads the picture back as one palette index
 * per pixel, and compares it with the frame of an Editor set up to match on the headless platform.
 * Where there is no such reference, tests count particular indices or compare two of the tool's
 * own files. Command lines number levels from 1 and the editor from 0, so expected levels are one
 * lower.
 */
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/editor.h"
#include "core/frame_buffer.h"
#include "data/level_files.h"
#include "display/level_select.h"
#include "display/shape_view.h"
#include "edit/attract_controls.h"
#include "platform/headless/frame_file.h"
#include "platform/headless/headless_platform.h"
#include "support/palette_png.h"
#include "support/rom_fixture.h"
#include "support/scratch_dir.h"
#include "support/tool_runner.h"

namespace wellory {
namespace {

namespace fs = std::filesystem;

class RenderToolTest : public ::testing::Test {
 protected:
  // The PGM pixels the tool wrote.
  std::vector<std::uint8_t> RenderPixels(std::vector<std::string> args) {
    // args is a copy, so callers pass just the input file and its options; the verb and the output
    // go round them here.
    args.insert(args.begin(), "render");
    args.push_back("--out");
    args.push_back("out.pgm");
    const auto run = testing::RunTool(dir_, args);
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return void. A
    // failed run is recorded and the function goes on.
    EXPECT_EQ(run.exit_code, 0) << run.err;
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!ReadFileBytes(dir_ / "out.pgm", bytes, error)) return {};
    // The header is fixed text of 15 bytes, so the pixels start at offset 15. A file of any other
    // total size gives an empty result instead of shifted pixels.
    const std::size_t header = std::string("P5\n520 650\n255\n").size();
    if (bytes.size() != header + kFrameBytes) return {};
    return {bytes.begin() + static_cast<long>(header), bytes.end()};
  }

  // Must stay declared before dir_, which is a reference to the path inside it; members are
  // initialised in order of declaration.
  testing::ScratchDir scratch_;
  const fs::path& dir_ = scratch_.path();
};

// The same drawing in process: the editor's shape view of the loaded file.
std::vector<std::uint8_t> ShapeViewPixels(const std::vector<std::uint8_t>& file, int level,
                                          bool flat, bool accurate, bool claw, double scale) {
  HeadlessPlatform platform;
  Editor editor(platform);
  FileKind kind{};
  EXPECT_TRUE(ParseLevelFile(file, editor.data, kind).ok());
  editor.mode = EditorMode::ShapeView;
  // Zero-based: --level 5 on the command line corresponds to 4 here.
  editor.current_level = level;
  editor.current_segment = 0;
  editor.visible_segments = 16;
  editor.flat_view = flat;
  // The editor's flag is the opposite of --accurate: it selects the ROM values, not the file's
  // doubles.
  editor.use_rom_values = !accurate;
  editor.show_claw = claw;
  editor.window_scale = scale;
  ClearFrame(editor.frame);
  Canvas canvas{editor.frame, editor.window_scale};
  DrawShapeView(canvas, editor.data, CurrentShape(editor), ShapeViewOptionsOf(editor));
  return {editor.frame.pixels.begin(), editor.frame.pixels.end()};
}

// Both sides start from the same serialised bytes: the tool reads them from disk and
// ShapeViewPixels parses them from memory, so a difference lies in the options or the drawing.
TEST_F(RenderToolTest, ShapeViewIsTheEditorsDrawingOfTheHeldData) {
  LevelImage image = testing::MakeFixtureImage();
  ShapeCoords coords{};
  for (int s = 0; s < 16; ++s)
    for (int p = 0; p < 16; ++p) {
      // Byte 0 becomes -30.4 and byte 255 becomes 301.1, so both ends can leave the byte range,
      // and the fractions give the accurate view something to show.
      coords.shape_x[s][p] = image.tables.x_bytes[s][p] * 1.3 - 30.4;  // some outside 0..255
      coords.shape_y[s][p] = image.tables.y_bytes[s][p] + 0.45;
    }
  const auto tld = SerializeTldFile(coords, image.tables);
  std::string error;
  ASSERT_TRUE(SafeWriteFile(dir_ / "f.TLD", tld, error));

  struct Case {
    std::vector<std::string> args;
    int level;
    bool flat, accurate, claw;
    double scale;
  };
  // Each row pairs the arguments with the editor settings they should amount to. The first gives
  // no options and so pins the defaults: first level, 3D, ROM values, claw shown, scale 1.
  const Case cases[] = {
      {{"f.TLD"}, 0, false, false, true, 1.0},
      {{"f.TLD", "--level", "5", "--2d"}, 4, true, false, true, 1.0},
      {{"f.TLD", "--level", "16", "--accurate", "--no-claw"}, 15, false, true, false, 1.0},
      {{"f.TLD", "--level", "2", "--scale", "0.5"}, 1, false, false, true, 0.5},
  };
  for (const Case& c : cases) {
    const auto got = RenderPixels(c.args);
    const auto want = ShapeViewPixels(tld, c.level, c.flat, c.accurate, c.claw, c.scale);
    // Stops here when RenderPixels returned its empty result, before the pixel comparison adds a
    // less telling failure.
    ASSERT_EQ(got.size(), want.size());
    EXPECT_TRUE(got == want) << c.args.size();
    // Something was drawn.
    int lit = 0;
    // Two blank frames would also compare equal, so a minimum of non-zero pixels is required as
    // well.
    for (auto b : got) lit += b != 0;
    EXPECT_GT(lit, 100);
  }
  // The accurate view of these doubles differs from the ROM view.
  EXPECT_NE(RenderPixels({"f.TLD", "--accurate"}), RenderPixels({"f.TLD"}));
}

TEST_F(RenderToolTest, OverlaysCanBeLeftOut) {
  ASSERT_EQ(testing::RunTool(dir_, {"demo", "d.118"}).exit_code, 0);
  const auto all = RenderPixels({"d.118", "--level", "3"});
  const auto bare =
      RenderPixels({"d.118", "--level", "3", "--no-safe-frame", "--no-bounding-box", "--no-claw"});
  // With the three overlays switched off, none of these indices may remain. The sum is zero only
  // if each count is.
  int colour38 = 0, colour116 = 0, colour111 = 0;
  for (auto b : bare) {
    colour38 += b == 38;
    colour116 += b == 116;
    colour111 += b == 111;
  }
  EXPECT_EQ(colour38 + colour116 + colour111, 0);
  int all38 = 0;
  for (auto b : all) all38 += b == 38;
  // Shows that index 38, the safe frame's colour, is present in plenty by default, so its absence
  // above comes from the options.
  EXPECT_GT(all38, 1000);
}

// Each command line is wrong in one way: no output, a level outside 1 to 16, options that do not
// go together, a scale that is not a number, an unsupported extension, or an input that does not
// exist. Each must give exit code 2 and exactly one line of error text.
TEST_F(RenderToolTest, BadArgumentsAreUsageErrors) {
  ASSERT_EQ(testing::RunTool(dir_, {"demo", "d.118"}).exit_code, 0);
  const std::vector<std::vector<std::string>> cases = {
      {"render", "d.118"},
      {"render", "d.118", "--out", "x.pgm", "--level", "17"},
      {"render", "d.118", "--out", "x.pgm", "--level", "0"},
      {"render", "d.118", "--out", "x.pgm", "--level", "2", "--grid"},
      {"render", "d.118", "--out", "x.pgm", "--hover", "3"},
      {"render", "d.118", "--out", "x.pgm", "--scale", "nan"},
      {"render", "d.118", "--out", "x.bmp"},
      {"render", "missing.118", "--out", "x.pgm"},
  };
  for (const auto& args : cases) {
    const auto run = testing::RunTool(dir_, args);
    EXPECT_EQ(run.exit_code, 2) << args.back();
    EXPECT_EQ(testing::LineCount(run.err), 1) << run.err;
  }
  // The cases share these output names, so one check at the end shows that none of them wrote a
  // picture.
  EXPECT_FALSE(fs::exists(dir_ / "x.pgm"));
  EXPECT_FALSE(fs::exists(dir_ / "x.bmp"));
}

// Colour counts inside the grid cell of a level.
std::vector<int> CellColours(const std::vector<std::uint8_t>& pixels, int level) {
  std::vector<int> counts(256, 0);
  // Cells are 128 pixels apart, four to a row, with the first at (4, 64). Level 5 is column 1, row
  // 1, so it starts at (132, 192).
  const int x0 = 128 * (level % 4) + 4, y0 = 128 * (level / 4) + 64;
  // Both ends are included, 129 pixels each way, so that the right and bottom outlines count.
  // Those edge pixels also belong to the neighbouring cells.
  for (int y = y0; y <= y0 + 128; ++y)
    for (int x = x0; x <= x0 + 128; ++x) ++counts[pixels[static_cast<std::size_t>(y * 520 + x)]];
  return counts;
}

TEST_F(RenderToolTest, GridShowsHoverMarkAndThePulsingBox) {
  ASSERT_EQ(testing::RunTool(dir_, {"demo", "d.118"}).exit_code, 0);
  const auto hovered = RenderPixels({"d.118", "--grid", "--hover", "6", "--mark", "11"});
  // CellColours indexes the pixels without checking bounds, so a full frame is required before it
  // is called.
  ASSERT_EQ(hovered.size(), static_cast<std::size_t>(kFrameBytes));
  EXPECT_GT(CellColours(hovered, 5)[111], 20);  // hovered outline
  EXPECT_GT(CellColours(hovered, 10)[31], 20);  // marked outline
  // Cells 0 and 5 touch at a single pixel, (132, 192), so the highlight of cell 5 must stay off
  // that corner too.
  EXPECT_EQ(CellColours(hovered, 0)[111], 0);
  EXPECT_GT(CellColours(hovered, 0)[63], 20);  // the others blue
  int pulse = 0;
  // No --time is given for this picture, so any shade within five of 72, the colour expected at
  // time 0, is counted as the box.
  for (int c = 67; c <= 77; ++c) pulse += CellColours(hovered, 5)[static_cast<std::size_t>(c)];
  EXPECT_GT(pulse, 400);

  // At t = 0 the box is sin(0): colour 64 + 8.
  const auto t0 = RenderPixels({"d.118", "--grid", "--hover", "1", "--time", "0"});
  EXPECT_GT(CellColours(t0, 0)[72], 400);

  // In the background: nothing highlighted, no box.
  const auto background = RenderPixels({"d.118", "--grid"});
  // Without --hover the blue outline must still be there in all sixteen cells, while the highlight
  // and the box colours are absent.
  for (int level = 0; level < 16; ++level) {
    const auto counts = CellColours(background, level);
    EXPECT_EQ(counts[111], 0);
    EXPECT_GT(counts[63], 10) << level;
    for (int c = 67; c <= 77; ++c) EXPECT_EQ(counts[static_cast<std::size_t>(c)], 0);
  }
}

// --hover names the level whose cell is lit at every scale, also where a
// pointer position could no longer tell the cells apart (below 1/128).
TEST_F(RenderToolTest, GridLightsTheHoveredLevelAtEveryScale) {
  ASSERT_EQ(testing::RunTool(dir_, {"demo", "d.118"}).exit_code, 0);
  std::vector<std::uint8_t> file;
  std::string error;
  ASSERT_TRUE(ReadFileBytes(dir_ / "d.118", file, error));
  // Scales are kept as text so that the tool and std::stod work from the same digits. At 0.005 a
  // cell is 0.64 pixels wide, so neighbouring cells can fall on the same pixel.
  for (const char* scale : {"0.003", "0.005", "0.5", "1"}) {
    for (int hover : {1, 6, 16}) {
      HeadlessPlatform platform;
      // A new editor for each pair, so nothing drawn for one scale or level is left in the frame
      // of the next.
      Editor editor(platform);
      FileKind kind{};
      ASSERT_TRUE(ParseLevelFile(file, editor.data, kind).ok());
      Canvas canvas{editor.frame, std::stod(scale)};
      LevelSelectDrawing drawing;
      drawing.hovered = hover - 1;
      drawing.pulse = true;
      // Must equal the --time passed to the tool below, since the colour of the pulsing box
      // depends on it.
      drawing.time_ms = 40;
      DrawLevelSelect(canvas, editor.tables(), drawing);
      const auto got = RenderPixels(
          {"d.118", "--grid", "--hover", std::to_string(hover), "--time", "40", "--scale", scale});
      EXPECT_TRUE(got ==
                  std::vector<std::uint8_t>(editor.frame.pixels.begin(), editor.frame.pixels.end()))
          << "scale " << scale << ", level " << hover;
    }
  }
}

// The reference runs every frame from the first, so whatever state the earlier ones leave in the
// editor carries into the k-th. For 20 the loop runs twenty times and the picture is the twentieth
// frame.
TEST_F(RenderToolTest, AttractFrameIsTheKthFrameFromTheStart) {
  ASSERT_EQ(testing::RunTool(dir_, {"demo", "d.118"}).exit_code, 0);
  for (int k : {20, 45, 200}) {
    const auto got = RenderPixels({"d.118", "--attract", std::to_string(k)});
    HeadlessPlatform platform;
    Editor editor(platform);
    SetDefaultPalette(editor.frame);
    for (int i = 0; i < k; ++i) {
      // Clearing before each frame leaves only the last one's drawing to compare.
      ClearFrame(editor.frame);
      RunAttractFrame(editor);
    }
    EXPECT_TRUE(got ==
                std::vector<std::uint8_t>(editor.frame.pixels.begin(), editor.frame.pixels.end()))
        << "frame " << k;
    int lit = 0;
    for (auto b : got) lit += b != 0;
    EXPECT_GT(lit, 50) << "frame " << k;
  }
}

TEST_F(RenderToolTest, SvgHoldsTheFramesLinesInDrawingOrder) {
  ASSERT_EQ(testing::RunTool(dir_, {"demo", "d.118"}).exit_code, 0);
  const auto run = testing::RunTool(dir_, {"render", "d.118", "--level", "4", "--out", "v.svg"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string svg = testing::SlurpText(dir_ / "v.svg");
  // rfind with position 0 can match only at the very start, so this asks whether the text begins
  // with the XML declaration.
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"520\" height=\"650\""),
            std::string::npos);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);

  // The same lines the editor's drawing walks, as pixel centres.
  std::vector<std::uint8_t> file;
  std::string error;
  ASSERT_TRUE(ReadFileBytes(dir_ / "d.118", file, error));
  HeadlessPlatform platform;
  Editor editor(platform);
  FileKind kind{};
  ASSERT_TRUE(ParseLevelFile(file, editor.data, kind).ok());
  SetDefaultPalette(editor.frame);
  std::vector<DrawnLine> lines;
  // The log has to be attached before drawing; the frame then records its lines here in the order
  // they are drawn.
  editor.frame.line_log = &lines;
  editor.mode = EditorMode::ShapeView;
  editor.current_level = 3;
  editor.current_segment = 0;
  editor.visible_segments = 16;
  Canvas canvas{editor.frame, editor.window_scale};
  DrawShapeView(canvas, editor.data, CurrentShape(editor), ShapeViewOptionsOf(editor));
  // Keeps the loop at the end from passing on an empty or nearly empty log.
  ASSERT_GT(lines.size(), 40u);
  std::size_t moves = 0;
  // Counts every capital M in the document, so the test relies on the letter appearing only as the
  // start of a line.
  for (char c : svg) moves += c == 'M';
  EXPECT_EQ(moves, lines.size());
  // The first line is the safe frame's top edge in its colour.
  EXPECT_NE(svg.find("M0.5 171.5L520.5 171.5"), std::string::npos);
  const PaletteEntry& e = editor.frame.palette[38];
  // Room for the hash sign, six hex digits and the terminating NUL.
  char colour[8];
  std::snprintf(colour, sizeof colour, "#%02x%02x%02x", e.red, e.green, e.blue);
  EXPECT_NE(svg.find(std::string("<path stroke=\"") + colour), std::string::npos);
  // Each search starts where the previous match was found, so a line written ahead of one drawn
  // earlier is not found and the test fails.
  std::size_t last = 0;
  for (const DrawnLine& l : lines) {
    // Whole coordinates gain .5 to name the pixel's centre: (0, 171) to (520, 171) is searched for
    // as "M0.5 171.5L520.5 171.5".
    const std::string m = "M" + std::to_string(l.x1) + ".5 " + std::to_string(l.y1) + ".5L" +
                          std::to_string(l.x2) + ".5 " + std::to_string(l.y2) + ".5";
    const std::size_t at = svg.find(m, last);
    ASSERT_NE(at, std::string::npos) << m;
    last = at;
  }
}

TEST_F(RenderToolTest, AllWritesEveryLevelAndTheGrid) {
  ASSERT_EQ(testing::RunTool(dir_, {"demo", "d.118"}).exit_code, 0);
  fs::create_directory(dir_ / "all");
  const auto run = testing::RunTool(dir_, {"render", "d.118", "--all", "all", "--2d"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  for (int l = 1; l <= 16; ++l) {
    char name[32];
    std::snprintf(name, sizeof name, "level-%02d.png", l);
    ASSERT_TRUE(fs::exists(dir_ / "all" / name)) << name;
  }
  ASSERT_TRUE(fs::exists(dir_ / "all" / "grid.png"));
  // Sixteen levels and the grid make 17; a stray extra file in the folder would fail here.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "all"), {}), 17);
  // Each is the picture render writes for that view alone.
  ASSERT_EQ(testing::RunTool(dir_, {"render", "d.118", "--level", "5", "--2d", "--out", "five.png"})
                .exit_code,
            0);
  // Compares the files byte for byte, so the PNG encoding has to be repeatable as well as the
  // pixels.
  EXPECT_EQ(testing::SlurpText(dir_ / "all" / "level-05.png"),
            testing::SlurpText(dir_ / "five.png"));
  // Rendered without --2d although the --all run had it: the option must not change the grid.
  ASSERT_EQ(testing::RunTool(dir_, {"render", "d.118", "--grid", "--out", "grid.png"}).exit_code,
            0);
  EXPECT_EQ(testing::SlurpText(dir_ / "all" / "grid.png"), testing::SlurpText(dir_ / "grid.png"));

  // A missing directory is made; a file in the way is refused.
  ASSERT_EQ(testing::RunTool(dir_, {"render", "d.118", "--all", "new/dir"}).exit_code, 0);
  // Neither new nor new/dir existed, so the missing parent has to be created too.
  EXPECT_TRUE(fs::exists(dir_ / "new" / "dir" / "grid.png"));
  const auto blocked = testing::RunTool(dir_, {"render", "d.118", "--all", "d.118"});
  EXPECT_EQ(blocked.exit_code, 2);
  // Exactly one of --all and --out must be given; both together and neither are refused alike.
  const auto both = testing::RunTool(dir_, {"render", "d.118", "--all", "all", "--out", "x.png"});
  EXPECT_EQ(both.exit_code, 2);
  const auto neither = testing::RunTool(dir_, {"render", "d.118"});
  EXPECT_EQ(neither.exit_code, 2);
}

// A real picture, long runs and thin lines: the PNG the tool writes holds
// exactly the indices of its PGM, through the editor's palette.
TEST(RenderTool, GridPngDecodesToTheSameIndicesAsItsPgm) {
  const testing::ScratchDir scratch;
  const fs::path& dir = scratch.path();
  ASSERT_EQ(testing::RunTool(dir, {"demo", "d.118"}).exit_code, 0);
  // The two runs differ only in the output name, whose extension picks the format. Neither gives
  // --time, so the pulsing box must come out the same in both.
  for (const char* out : {"grid.png", "grid.pgm"}) {
    const auto run = testing::RunTool(
        dir, {"render", "d.118", "--grid", "--hover", "6", "--mark", "11", "--out", out});
    ASSERT_EQ(run.exit_code, 0) << run.err;
  }
  std::vector<std::uint8_t> png;
  std::vector<std::uint8_t> pgm;
  std::string error;
  ASSERT_TRUE(ReadFileBytes(dir / "grid.png", png, error)) << error;
  ASSERT_TRUE(ReadFileBytes(dir / "grid.pgm", pgm, error)) << error;
  const std::size_t header = std::string("P5\n520 650\n255\n").size();
  ASSERT_EQ(pgm.size(), header + kFrameBytes);
  // This frame is never drawn on; it only supplies the default palette that the PNG's colours are
  // checked against.
  FrameBuffer editor_palette;
  SetDefaultPalette(editor_palette);
  testing::ExpectSameFrame(testing::DecodePaletteIndices(png),
                           {pgm.begin() + static_cast<long>(header), pgm.end()},
                           editor_palette.palette);
}

}  // namespace
}  // namespace wellory
