/*
 * Builds editors that are ready to draw. MakeScene starts one, writes the shapes' coordinates as
 * doubles, fills the level tables and then derives the byte coordinates from the doubles. The
 * other two builders call it first and then change the mode, so all scenes draw the same shapes.
 * Control goes through LevelSelect on the way to ShapeView.
 */
#include "bench_scenes.h"

#include <cmath>

#include "app/frame_loop.h"
#include "edit/modes.h"

namespace wellory::bench {

std::unique_ptr<Scene> MakeScene() {
  auto scene = std::make_unique<Scene>();
  Editor& editor = *scene->editor;
  StartEditor(editor);
  editor.window_scale = 1.0;
  ShapeTables& t = editor.tables();
  for (int s = 0; s < kShapeCount; ++s) {
    for (int p = 0; p < kPointCount; ++p) {
      const double a = p * 3.14159265358979 / 8;
      double radius = 110.0;
      double x = 0;
      double y = 0;
      switch (s % 4) {
        case 0:  // star
          radius = p % 2 == 0 ? 120.0 : 60.0;
          x = 128 + radius * std::cos(a);
          y = 128 + radius * std::sin(a);
          break;
        case 1:  // circle
          x = 128 + (70.0 + 3 * s) * std::cos(a);
          y = 128 + (70.0 + 3 * s) * std::sin(a);
          break;
        // The fifth corner repeats the first, so side + 1 stays in range on the last side. Point 6
        // of shape 2 has side 1 and f 0.5, which puts it at (236, 128).
        case 2: {  // square, four points a side
          const int side = p / 4;
          const double f = (p % 4) / 4.0;
          const double c[5][2] = {{20, 20}, {236, 20}, {236, 236}, {20, 236}, {20, 20}};
          x = c[side][0] + (c[side + 1][0] - c[side][0]) * f;
          y = c[side][1] + (c[side + 1][1] - c[side][1]) * f;
          break;
        }
        default:  // open wave
          x = 8 + p * 16;
          y = 128 + 60 * std::sin(a * 2);
          t.open_flag[s] = 1;
          break;
      }
      editor.data.coords.shape_x[s][p] = x;
      editor.data.coords.shape_y[s][p] = y;
    }
    t.level_scale[s] = static_cast<std::uint8_t>(10 + s);
    t.y_origin[s] = static_cast<std::uint8_t>(120 + s);
    t.eye_y_lo[s] = static_cast<std::uint8_t>(16 * s);
    t.level_shape[s] = static_cast<std::uint8_t>(s);
  }
  // The loop wrote only the doubles; without this the byte coordinates would not follow them.
  SyncShapeBytes(editor.data);
  return scene;
}

std::unique_ptr<Scene> MakeShapeViewScene() {
  auto scene = MakeScene();
  Editor& editor = *scene->editor;
  EnterLevelSelect(editor);
  EnterShapeView(editor);
  editor.current_level = 0;
  // The frame alone: present, clear, draw; no keyboard polling.
  scene->platform->SetForeground(false);
  return scene;
}

std::unique_ptr<Scene> MakeLevelSelectScene() {
  auto scene = MakeScene();
  EnterLevelSelect(*scene->editor);
  scene->editor->mouse_x = 200;
  scene->editor->mouse_y = 250;
  return scene;
}

}  // namespace wellory::bench
