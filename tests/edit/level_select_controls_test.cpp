#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/command_list.h"
#include "core/menu_model.h"
#include "display/display_fixtures.h"
#include "display/level_select.h"
#include "edit/level_select_controls.h"
#include "edit/modes.h"
#include "menu_resources.h"

namespace wellory::testing {
namespace {

class LevelSelectTest : public ::testing::Test, public EditorFixture {
 protected:
  void SetUp() override {
    editor->main_menu = MakeMainMenu();
    editor->popup_menu = MakePopupMenu();
    for (int s = 0; s < kShapeCount; ++s) MakeCircle(s, 20 + 5 * s);
    for (int i = 0; i < kLevelCount; ++i)
      editor->tables().level_shape[i] = static_cast<std::uint8_t>(i);
    EnterLevelSelect(*editor);
  }
  void Frame() {
    ClearFrame(editor->frame);
    RunLevelSelectFrame(*editor);
  }
  void Hover(int level) {
    editor->mouse_x = 128 * (level % 4) + 68;
    editor->mouse_y = 128 * (level / 4) + 128;
  }
  // The outline colour of level i: the pixel where its circle crosses the
  // horizontal through the cell centre on the right.
  int OutlineColour(int level) {
    const int cx = 128 * (level % 4) + 68;
    const int cy = 128 * (level / 4) + 128;
    for (int x = cx + 60; x > cx; --x) {
      if (At(editor->frame, x, cy) != 0) return At(editor->frame, x, cy);
    }
    return 0;
  }
};

TEST_F(LevelSelectTest, HoverFollowsThePointerAndClampsToTheGrid) {
  const struct {
    double scale;
    int x, y, level;
  } cases[] = {
      {1.0, 70, 130, 0},  {1.0, 4 + 256 + 1, 64 + 384 + 5, 14},
      {1.0, -50, -50, 0}, {1.0, 600, 700, 15},
      {1.0, 0, 300, 4},   {1.0, 519, 100, 3},
      {0.5, 70, 130, 5},  {0.5, 300, 50, 3},
      {0.0, 0, 0, 0},     {0.0, 10, 10, 15},
      {0.0, -10, 10, 12},
  };
  for (const auto& c : cases) {
    editor->window_scale = c.scale;
    editor->mouse_x = c.x;
    editor->mouse_y = c.y;
    Frame();
    EXPECT_EQ(editor->current_level, c.level) << c.scale << " " << c.x << "," << c.y;
  }
}

TEST_F(LevelSelectTest, TitleNamesTheHoveredLevelFromOne) {
  Hover(6);
  Frame();
  EXPECT_EQ(editor->title, "Wellory : Level 7");
  EXPECT_EQ(platform.title(), "Wellory : Level 7");
  platform.SetTitle("unchanged");
  Frame();  // the same level: no new title
  EXPECT_EQ(platform.title(), "unchanged");
}

TEST_F(LevelSelectTest, BackgroundKeepsTheLastLevelAndIgnoresClicks) {
  platform.SetForeground(false);
  editor->mouse_buttons = kMkLButton;
  Frame();
  // No level hovered yet: every outline blue, no box, no click.
  EXPECT_EQ(editor->current_level, -69);
  EXPECT_EQ(CountColour(editor->frame, 111), 0);
  EXPECT_GT(CountColour(editor->frame, 63), 0);
  EXPECT_EQ(editor->mode, EditorMode::LevelSelect);

  platform.SetForeground(true);
  editor->mouse_buttons = 0;
  Hover(9);
  Frame();
  platform.SetForeground(false);
  Hover(2);
  editor->mouse_buttons = kMkLButton | kMkRButton;
  Frame();
  EXPECT_EQ(editor->current_level, 9);
  EXPECT_EQ(OutlineColour(9), 111);
  for (int colour = 67; colour <= 77; ++colour) EXPECT_EQ(CountColour(editor->frame, colour), 0);
  EXPECT_EQ(editor->mode, EditorMode::LevelSelect);
  EXPECT_EQ(editor->swap_mark, -1);
}

TEST_F(LevelSelectTest, OutlinesGridAndPulsingBox) {
  Hover(5);
  editor->swap_mark = 10;
  platform.SetClock(0);  // sin 0 = 0: shade 8
  Frame();
  EXPECT_EQ(OutlineColour(5), 111);
  EXPECT_EQ(OutlineColour(10), 31);
  EXPECT_EQ(OutlineColour(0), 63);
  // Grid lines away from the box, and the box on the hovered cell's lines.
  EXPECT_EQ(At(editor->frame, 4, 100), 116);
  EXPECT_EQ(At(editor->frame, 516, 500), 116);
  EXPECT_EQ(At(editor->frame, 300, 576), 116);
  EXPECT_EQ(At(editor->frame, 200, 192), 72);  // top edge of cell 5
  EXPECT_EQ(At(editor->frame, 132, 250), 72);  // its left edge
  EXPECT_EQ(At(editor->frame, 260, 250), 72);  // its right edge
  EXPECT_EQ(At(editor->frame, 200, 320), 72);  // its bottom edge

  platform.SetClock(158);  // near the top of the sine: shade 12
  Frame();
  EXPECT_EQ(At(editor->frame, 200, 192), 76);
  platform.SetClock(475);  // near the bottom: shade 3
  Frame();
  EXPECT_EQ(At(editor->frame, 200, 192), 67);
}

TEST_F(LevelSelectTest, ThumbnailIsTheShapeAtOneOverTwoPointOneTruncatedTowardZero) {
  ShapeTables& t = editor->tables();
  for (int p = 0; p < kPointCount; ++p) {
    t.x_bytes[0][p] = 128;
    t.y_bytes[0][p] = 128;
  }
  t.x_bytes[0][1] = 178;  // +50 -> 23.8 -> 23, y up
  t.y_bytes[0][1] = 178;
  t.x_bytes[0][2] = 78;  // -50 -> -23.8 -> -23
  t.y_bytes[0][2] = 78;
  Canvas canvas{editor->frame, 1.0};
  DrawLevelThumbnail(canvas, t, 0, 100, 200, 63);
  std::vector<Pixel> diagonal;
  for (int d = -23; d <= 23; ++d) diagonal.push_back({100 + d, 200 - d});
  std::sort(diagonal.begin(), diagonal.end());
  EXPECT_EQ(SetPixels(editor->frame), diagonal);
}

// Every coordinate byte: a shape whose points all lie at (b, b) draws the
// one pixel (cx + trunc((b - 128) / 2.1), cy + trunc((128 - b) / 2.1)), the
// divisions done here at run time.
TEST_F(LevelSelectTest, ThumbnailOffsetOfEveryByteIsTheRunTimeQuotient) {
  ShapeTables& t = editor->tables();
  Canvas canvas{editor->frame, 1.0};
  for (int b = 0; b <= 255; ++b) {
    for (int p = 0; p < kPointCount; ++p) {
      t.x_bytes[0][p] = static_cast<std::uint8_t>(b);
      t.y_bytes[0][p] = static_cast<std::uint8_t>(b);
    }
    volatile double divisor = 2.1;  // keeps the division out of the compiler's hands
    const int ox = static_cast<int>((b - 128) / divisor);
    const int oy = static_cast<int>((128 - b) / divisor);
    ClearFrame(editor->frame);
    DrawLevelThumbnail(canvas, t, 0, 200, 300, 63);
    ASSERT_EQ(SetPixels(editor->frame), (std::vector<Pixel>{{200 + ox, 300 + oy}})) << b;
  }
}

TEST_F(LevelSelectTest, OpenShapesHaveNoClosingSegmentInTheirOutline) {
  ShapeTables& t = editor->tables();
  for (int p = 0; p < kPointCount; ++p) {
    t.x_bytes[0][p] = static_cast<std::uint8_t>(128 + 4 * p);
    t.y_bytes[0][p] = 128;
  }
  t.y_bytes[0][15] = 28;  // point 15 far below: the closing segment is long
  Canvas canvas{editor->frame, 1.0};
  DrawLevelThumbnail(canvas, t, 0, 100, 200, 63);
  const int closed = CountColour(editor->frame, 63);
  ClearFrame(editor->frame);
  t.open_flag[0] = 1;
  DrawLevelThumbnail(canvas, t, 0, 100, 200, 63);
  EXPECT_LT(CountColour(editor->frame, 63), closed);
  EXPECT_EQ(At(editor->frame, 100, 220), 0);  // middle of the closing segment
}

TEST_F(LevelSelectTest, LeftClickOpensTheLevel) {
  editor->tables().level_shape[6] = 11;
  editor->tables().open_flag[11] = 1;
  editor->data.coords.shape_x[11][4] = 77.25;
  Hover(6);
  editor->mouse_buttons = kMkLButton | kMkRButton;
  Frame();
  EXPECT_EQ(editor->mode, EditorMode::ShapeView);
  EXPECT_EQ(editor->current_level, 6);
  EXPECT_EQ(editor->mouse_buttons, 0u);
  EXPECT_EQ(editor->swap_mark, -1);  // the right click was dropped
  EXPECT_TRUE(FindMenuItem(editor->main_menu, cmd::kOpen)->checked);
  EXPECT_FALSE(FindMenuItem(editor->main_menu, cmd::kClosed)->checked);
  EXPECT_DOUBLE_EQ(editor->undo_snapshot.x[4], 77.25);
  EXPECT_EQ(editor->undo_snapshot.open_flag, 1);

  // A closed shape marks "Closed".
  EnterLevelSelect(*editor);
  Hover(2);
  editor->mouse_buttons = kMkLButton;
  Frame();
  EXPECT_EQ(editor->current_level, 2);
  EXPECT_TRUE(FindMenuItem(editor->main_menu, cmd::kClosed)->checked);
  EXPECT_FALSE(FindMenuItem(editor->main_menu, cmd::kOpen)->checked);
}

TEST_F(LevelSelectTest, TwoRightClicksExchangeTheShapesOfTwoLevels) {
  Hover(1);
  editor->mouse_buttons = kMkRButton;
  Frame();
  EXPECT_EQ(editor->swap_mark, 1);
  EXPECT_EQ(editor->mouse_buttons, 0u);
  Frame();
  EXPECT_EQ(OutlineColour(1), 31);

  Hover(12);
  editor->mouse_buttons = kMkRButton;
  Frame();
  EXPECT_EQ(editor->swap_mark, -1);
  EXPECT_EQ(editor->tables().level_shape[1], 12);
  EXPECT_EQ(editor->tables().level_shape[12], 1);
  EXPECT_EQ(editor->mode, EditorMode::LevelSelect);

  // The marked level clicked again: exchanged with itself, mark removed.
  editor->mouse_buttons = kMkRButton;
  Frame();
  editor->mouse_buttons = kMkRButton;
  Frame();
  EXPECT_EQ(editor->swap_mark, -1);
  EXPECT_EQ(editor->tables().level_shape[12], 1);
}

}  // namespace
}  // namespace wellory::testing

namespace wellory::testing {
namespace {

// Background when the hover is computed, foreground when the box is due.
class ComesToFrontPlatform : public HeadlessPlatform {
 public:
  bool IsForeground() override { return asked_++ > 0; }

 private:
  int asked_ = 0;
};

// With no level hovered yet there is no cell to box or open, even if the
// window comes to the front within the frame.
TEST(LevelSelectRace, NoLevelYetMeansNoBoxAndNoClick) {
  ComesToFrontPlatform platform;
  auto editor = std::make_unique<Editor>(platform);
  editor->main_menu = MakeMainMenu();
  EnterLevelSelect(*editor);
  editor->mouse_buttons = kMkLButton | kMkRButton;
  RunLevelSelectFrame(*editor);
  EXPECT_EQ(editor->mode, EditorMode::LevelSelect);
  EXPECT_EQ(editor->current_level, -69);
  EXPECT_EQ(editor->swap_mark, -1);
  for (int colour = 67; colour <= 77; ++colour) EXPECT_EQ(CountColour(editor->frame, colour), 0);
}

}  // namespace
}  // namespace wellory::testing
