// The TLD reader on any bytes: a refused file changes nothing; a taken one
// writes back bit for bit (NaN payloads included), and its doubles, whatever
// they are, round to bytes and draw in every view without undefined
// behaviour.
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "core/editor.h"
#include "core/frame_buffer.h"
#include "data/derived_tables.h"
#include "data/level_files.h"
#include "display/level_select.h"
#include "display/shape_view.h"
#include "edit/level_select_controls.h"
#include "fuzz_check.h"
#include "platform/headless/headless_platform.h"

using namespace wellory;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  static HeadlessPlatform platform;
  static Editor editor(platform);

  ShapeCoords coords{};
  ShapeTables tables{};
  for (int s = 0; s < kShapeCount; ++s)
    for (int p = 0; p < kPointCount; ++p) coords.shape_x[s][p] = s + p / 16.0;
  const ShapeCoords coords_before = coords;
  const ShapeTables tables_before = tables;

  const ReadResult result = ParseTldFile(bytes, coords, tables);
  if (!result.ok()) {
    FUZZ_CHECK(std::memcmp(&coords, &coords_before, sizeof coords) == 0,
               "a refused TLD changed the doubles");
    FUZZ_CHECK(std::memcmp(&tables, &tables_before, sizeof tables) == 0,
               "a refused TLD changed the tables");
    return 0;
  }
  FUZZ_CHECK(size >= kTldSize, "a TLD shorter than 4995 bytes was taken");
  FUZZ_CHECK(SerializeTldFile(coords, tables) == std::vector<std::uint8_t>(data, data + kTldSize),
             "a taken TLD does not write back the same bytes");

  // As the editor holds it after the load, then drawn from its doubles.
  editor.data.coords = coords;
  editor.data.image.tables = tables;
  SyncShapeBytes(editor.data);
  for (int s = 0; s < kShapeCount; ++s)
    for (int p = 0; p < kPointCount; ++p)
      FUZZ_CHECK(editor.tables().x_bytes[s][p] == CoordinateByte(coords.shape_x[s][p]) &&
                     editor.tables().y_bytes[s][p] == CoordinateByte(coords.shape_y[s][p]),
                 "coordinate bytes do not follow the doubles");
  const std::uint8_t choice = data[3];
  editor.use_rom_values = (choice & 1) != 0;
  editor.flat_view = (choice & 2) != 0;
  editor.show_claw = true;
  editor.mode = (choice & 4) != 0 ? EditorMode::SegmentEdit : EditorMode::ShapeView;
  editor.visible_segments = 16;
  editor.current_segment = (choice >> 4) % 16;
  editor.window_scale = 1.0;
  Canvas canvas{editor.frame, editor.window_scale};
  for (int s = 0; s < kShapeCount; ++s) {
    ClearFrame(editor.frame);
    DrawShapeView(canvas, editor.data, s, ShapeViewOptionsOf(editor));
  }
  editor.mode = EditorMode::LevelSelect;
  ClearFrame(editor.frame);
  RunLevelSelectFrame(editor);

  UpdateDerivedTables(editor.tables());
  return 0;
}
