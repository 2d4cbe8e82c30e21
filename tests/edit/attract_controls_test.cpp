/*
 * Runs the attract animation frame by frame and checks the state and pixels it leaves behind. A
 * frame draws from the phase, scale, copy count and frame count held in the editor and then
 * advances them, so a test either counts frames from the start or sets these fields just before a
 * single frame. Expected positions are offsets from the centre, cut towards zero after scaling.
 */
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "core/keys.h"
#include "display/attract.h"
#include "display/display_fixtures.h"
#include "edit/attract_controls.h"

namespace wellory::testing {
namespace {

class AttractTest : public ::testing::Test, public EditorFixture {
 protected:
  // Runs frames as the frame loop does: clear, then draw.
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) {
      ClearFrame(editor->frame);
      RunAttractFrame(*editor);
    }
  }
};

TEST_F(AttractTest, PhaseTimeline) {
  // 1.1^-24 is about 0.1015 and 1.1^-25 about 0.0923, so frame 25 is the first to take the scale
  // below 0.1; from then on boxes drop out instead of shrinking.
  RunFrames(24);
  EXPECT_GT(editor->attract_scale, 0.1);
  RunFrames(1);  // frame 25: the last shrinking frame
  EXPECT_EQ(editor->attract_phase, AttractPhase::BoxPhase);
  EXPECT_EQ(editor->attract_copies, 16);
  EXPECT_NEAR(editor->attract_scale, std::pow(1.1, -25), 1e-12);
  RunFrames(1);  // frame 26: the largest box goes
  EXPECT_EQ(editor->attract_copies, 15);
  RunFrames(15);  // frame 41: the last box goes, the logo phase begins
  EXPECT_EQ(editor->attract_phase, AttractPhase::LogoPhase);
  EXPECT_EQ(editor->attract_copies, 0);
  EXPECT_DOUBLE_EQ(editor->attract_scale, 0.5);
  // The phase change sets copies and scale anew but lets the frame count run on, so 768 below is
  // counted from the start of the cycle.
  EXPECT_EQ(editor->attract_frame_count, 41);

  RunFrames(1);  // frame 42 draws nothing
  EXPECT_TRUE(SetPixels(editor->frame).empty());
  EXPECT_EQ(editor->attract_copies, 1);
  EXPECT_DOUBLE_EQ(editor->attract_scale, 0.5 * 1.05);

  RunFrames(58);  // 59 logo frames in all grow the scale
  EXPECT_NEAR(editor->attract_scale, 0.5 * std::pow(1.05, 59), 1e-9);
  EXPECT_EQ(editor->attract_copies, 16);
  const double top = editor->attract_scale;
  // Frames 101 to 115: the scale has stopped growing, and copies go one by one until a single one
  // is left.
  RunFrames(15);
  EXPECT_EQ(editor->attract_copies, 1);
  EXPECT_DOUBLE_EQ(editor->attract_scale, top);

  RunFrames(768 - editor->attract_frame_count);
  EXPECT_EQ(editor->attract_frame_count, 768);
  EXPECT_EQ(editor->attract_phase, AttractPhase::LogoPhase);
  EXPECT_EQ(editor->attract_copies, 1);
  EXPECT_GT(testing::CountColour(editor->frame, 127), 0);
  RunFrames(1);  // frame 769 restarts the cycle
  EXPECT_EQ(editor->attract_phase, AttractPhase::BoxPhase);
  EXPECT_EQ(editor->attract_frame_count, 0);
  EXPECT_EQ(editor->attract_copies, 16);
  EXPECT_DOUBLE_EQ(editor->attract_scale, 1.0);
}

TEST_F(AttractTest, FramesArePacedByThePlatformClock) {
  platform.SetClock(1000);
  RunFrames(1);
  EXPECT_EQ(platform.TimeMs(), 1016u);
  RunFrames(40);
  // Box frames take 16 ms and logo frames 33 ms. Frame 41 is still paced as a box frame although
  // it ends in the logo phase.
  EXPECT_EQ(platform.TimeMs(), 1000u + 41 * 16);
  RunFrames(2);
  EXPECT_EQ(platform.TimeMs(), 1000u + 41 * 16 + 2 * 33);
}

TEST_F(AttractTest, SpaceHeldKeepsRestartingEvenInTheBackground) {
  RunFrames(1);
  const auto first = editor->frame.pixels;
  // Frame 61 lies in the logo phase, so a later return to BoxPhase can only come from Space.
  RunFrames(60);
  platform.SetForeground(false);
  PressKey(editor->keys, vk::kSpace);
  // The frame in which Space is first seen draws the logo, then restarts.
  RunFrames(1);
  EXPECT_EQ(editor->attract_frame_count, 0);
  for (int i = 0; i < 3; ++i) {
    RunFrames(1);
    EXPECT_TRUE(editor->frame.pixels == first);
    EXPECT_EQ(editor->attract_frame_count, 0);
    EXPECT_EQ(editor->attract_phase, AttractPhase::BoxPhase);
  }
  ReleaseKey(editor->keys, vk::kSpace);
  RunFrames(1);
  EXPECT_EQ(editor->attract_frame_count, 1);
}

TEST_F(AttractTest, BoxAtHalfScale) {
  Canvas canvas{editor->frame, 1.0};
  // Half of 260 is 130, giving 130 to 390; half of 325 is 162.5, cut to 162, giving 163 to 487.
  DrawAttractBox(canvas, 0.5, 42);
  EXPECT_EQ(SetPixels(editor->frame), Outline(130, 163, 390, 487));
}

TEST_F(AttractTest, BoxColoursCycleInBandsOfThree) {
  editor->attract_scale = 0.1;
  editor->attract_copies = 2;
  // Counts 5 and 6 lie on either side of a band edge (5 / 3 = 1, 6 / 3 = 2), so the two boxes must
  // differ in colour.
  editor->attract_frame_count = 5;
  RunFrames(1);
  // Boxes at 0.121 (left 229) and 0.11 (left 232): colours of 5 and 6.
  EXPECT_EQ(At(editor->frame, 229, 325), 42);
  EXPECT_EQ(At(editor->frame, 232, 325), 58);
  EXPECT_EQ(editor->attract_copies, 1);  // at the floor the largest goes
}

TEST_F(AttractTest, LogoCopiesEndWithTheFrontCopyInGrey) {
  editor->attract_phase = AttractPhase::LogoPhase;
  editor->attract_scale = 4.0;
  editor->attract_copies = 2;
  editor->attract_frame_count = 9;
  RunFrames(1);
  // The front copy at 4 / 1.05: W's first stroke starts at
  // (260 + trunc(-28 * 3.8095), 320 + trunc(-24 * 3.8095)) = (154, 229).
  EXPECT_EQ(At(editor->frame, 154, 229), 127);
  // The copy behind at 4 / 1.05^2 = 3.628: (159, 233), colour of 9: 58.
  EXPECT_EQ(At(editor->frame, 159, 233), 58);
  EXPECT_EQ(editor->attract_copies, 3);
}

TEST(Logo, StrokesStayInsideTheLogoBox) {
  for (const LogoSegment& g : kLogoSegments) {
    EXPECT_LE(g.x1, 56);
    EXPECT_LE(g.x2, 56);
    EXPECT_LE(g.y1, 12);
    EXPECT_LE(g.y2, 12);
  }
}

TEST_F(AttractTest, LogoAboveTheCentreAndScaledWithTheWindow) {
  Canvas canvas{editor->frame, 1.0};
  // The box is 56 units wide and centred, so it reaches 28 * 8 = 224 pixels to each side.
  // Vertically it lies 24 to 12 units above the centre, which gives 192 and 96.
  DrawLogo(canvas, 260, 320, 8.0, 127);
  const auto pixels = SetPixels(editor->frame);
  ASSERT_FALSE(pixels.empty());
  int min_x = 9999, max_x = -1, min_y = 9999, max_y = -1;
  for (const Pixel& p : pixels) {
    min_x = std::min(min_x, p.first);
    max_x = std::max(max_x, p.first);
    min_y = std::min(min_y, p.second);
    max_y = std::max(max_y, p.second);
  }
  EXPECT_EQ(min_x, 260 - 224);
  EXPECT_EQ(max_x, 260 + 224);
  EXPECT_EQ(min_y, 320 - 192);
  EXPECT_EQ(max_y, 320 - 96);

  ClearFrame(editor->frame);
  editor->window_scale = 0.5;
  RunFrames(30);
  // At window scale 0.5 the picture has to fit within half of 520 by 650.
  for (const Pixel& p : SetPixels(editor->frame)) {
    ASSERT_LE(p.first, 260);
    ASSERT_LE(p.second, 325);
  }
}

}  // namespace
}  // namespace wellory::testing
