/*
 * Checks how the main window stores mouse messages, keeps its client area in the proportion of the
 * 520 x 650 frame, and acts on the answer to the exit question. Functions that take only numbers
 * and rectangles are checked against tables of worked cases. Functions that take an Editor run on
 * a TestEditor, and their results are read from the editor's fields and from its platform, which
 * reports the client size and a log of events.
 */
#include <gtest/gtest.h>

#include "app/frame_loop.h"
#include "app/main_window.h"
#include "support/test_editor.h"

namespace wellory {
namespace {

using testing::TestEditor;

// Presses and moves replace the stored flags, while a button-up stores the position alone. With
// the latch set a press stores no flags either, until the middle button-up clears the latch and
// the next press counts again.
TEST(MouseState, ButtonDownAndMoveStoreTheFlagsUnlessLatched) {
  TestEditor t;
  Editor& e = t.editor;
  HandleMouseMessage(e, MouseMessage::LButtonDown, 10, 20, kMkLButton);
  EXPECT_EQ(e.mouse_x, 10);
  EXPECT_EQ(e.mouse_y, 20);
  EXPECT_EQ(e.mouse_buttons, kMkLButton);
  // A move before the next frame overwrites the click.
  HandleMouseMessage(e, MouseMessage::Move, 11, 21, 0);
  EXPECT_EQ(e.mouse_buttons, 0u);
  // Button-up messages leave the flags alone.
  HandleMouseMessage(e, MouseMessage::RButtonDown, 12, 22, kMkRButton | kMkShift);
  HandleMouseMessage(e, MouseMessage::RButtonUp, 13, 23, 0);
  EXPECT_EQ(e.mouse_buttons, kMkRButton | kMkShift);
  EXPECT_EQ(e.mouse_x, 13);

  // The flags still hold the right button and Shift from above. Left in place, they would fail the
  // expected 0 below even though the latched press stores nothing.
  e.mouse_buttons = 0;
  e.mouse_latch = true;
  HandleMouseMessage(e, MouseMessage::LButtonDown, 30, 40, kMkLButton);
  EXPECT_EQ(e.mouse_buttons, 0u);  // position only while latched
  EXPECT_EQ(e.mouse_x, 30);
  HandleMouseMessage(e, MouseMessage::MButtonUp, 31, 41, 0);
  EXPECT_FALSE(e.mouse_latch);
  HandleMouseMessage(e, MouseMessage::MButtonDown, 31, 41, kMkMButton);
  EXPECT_EQ(e.mouse_buttons, kMkMButton);
}

TEST(WindowSize, ClientSizeTruncatesTheScaledFrame) {
  struct Case {
    double scale;
    int width, height;
  };
  // Sizes are cut, not rounded: 268 / 520 * 650 is 335 on paper, but the product in doubles lands
  // just below that and gives 334. A scale above 1 counts as 1, so 2.0 still gives 520 x 650.
  const Case cases[] = {{1.0, 520, 650}, {0.8, 416, 520},           {0.0, 0, 0},
                        {0.5, 260, 325}, {268.0 / 520.0, 268, 334}, {2.0, 520, 650}};
  for (const Case& c : cases) {
    const ClientSize s = ClientSizeForScale(c.scale);
    EXPECT_EQ(s.width, c.width) << c.scale;
    EXPECT_EQ(s.height, c.height) << c.scale;
  }
}

// The scale is the least of width / 520, height / 650 and 1, and a negative side gives 0. For 2000
// x 520 the height decides, as 520 / 650 = 0.8.
TEST(WindowSize, ScaleToFitIsTheSmallerProportionAndNeverMoreThanOne) {
  struct Case {
    int width, height;
    double scale;
  };
  const Case cases[] = {{1920, 1080, 1.0},
                        {520, 650, 1.0},
                        {400, 2000, 400.0 / 520.0},
                        {2000, 520, 520.0 / 650.0},
                        {0, 650, 0.0},
                        {-5, 650, 0.0},
                        {520, -1, 0.0}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(ScaleToFit(c.width, c.height), c.scale) << c.width << " x " << c.height;
    // The client area that scale gives always fits the area.
    const ClientSize s = ClientSizeForScale(ScaleToFit(c.width, c.height));
    // A negative side has no room at all, so the 0 x 0 client area is compared with 0 instead of
    // the negative number.
    EXPECT_LE(s.width, c.width < 0 ? 0 : c.width);
    EXPECT_LE(s.height, c.height < 0 ? 0 : c.height);
  }
}

TEST(WindowSize, SizeMessageSetsTheScaleAndTheClientArea) {
  TestEditor t;
  Editor& e = t.editor;
  HandleSize(e, 268);
  EXPECT_DOUBLE_EQ(e.window_scale, 268.0 / 520.0);
  EXPECT_EQ(t.platform.client_width(), 268);
  EXPECT_EQ(t.platform.client_height(), 334);
  // Every width up to the frame's comes back unchanged from its own resize.
  for (int w = 0; w <= 520; ++w) {
    // If the scale for w truncated back to w - 1, a size message answering the editor's own resize
    // would narrow the window by one more pixel.
    HandleSize(e, w);
    ASSERT_EQ(t.platform.client_width(), w);
  }
  HandleSize(e, 1920);  // maximised
  EXPECT_EQ(e.window_scale, 1.0);
  EXPECT_EQ(t.platform.client_width(), 520);
  EXPECT_EQ(t.platform.client_height(), 650);
  HandleSize(e, 0);
  EXPECT_EQ(e.window_scale, 0.0);
  EXPECT_EQ(t.platform.client_height(), 0);
}

TEST(WindowSize, StartScaleFollowsTheScreenHeight) {
  struct Case {
    int screen_height;
    double scale;
    int width, height;
  };
  // The values fit (screen height - 80) / 650 held between 0 and 1: 600 gives 520 / 650 = 0.8, 730
  // gives exactly 1, and 20 stays at 0 instead of going negative.
  const Case cases[] = {{1080, 1.0, 520, 650},
                        {730, 1.0, 520, 650},
                        {600, 0.8, 416, 520},
                        {80, 0.0, 0, 0},
                        {20, 0.0, 0, 0}};
  for (const Case& c : cases) {
    TestEditor t;
    t.platform.SetScreen(800, c.screen_height);
    CreateMainWindow(t.editor);
    EXPECT_DOUBLE_EQ(t.editor.window_scale, c.scale) << c.screen_height;
    EXPECT_EQ(t.platform.client_width(), c.width) << c.screen_height;
    EXPECT_EQ(t.platform.client_height(), c.height) << c.screen_height;
  }
}

TEST(WindowSize, OuterSizeAddsFrameCaptionAndMenu) {
  // The side and top borders differ, 4 and 5, so swapping them would show: the width grows by 2 *
  // 4, the height by 2 * 5 besides the caption and menu.
  const FrameMetrics m{4, 5, 19, 20};
  const ClientSize outer = OuterSizeForClient(m, {520, 650});
  EXPECT_EQ(outer.width, 528);
  EXPECT_EQ(outer.height, 650 + 19 + 20 + 10);
}

TEST(WindowSize, SizingKeepsTheProportionAndMovesTheRightEdges) {
  const FrameMetrics m{4, 4, 19, 20};
  const int extra_w = 8, extra_h = 19 + 20 + 8;
  // The outer rectangle is 308 x 347 and leaves a 300 x 300 client area, with its right edge at
  // 408 and its bottom at 447. Drags that involve the top edge (3, 4, 5) keep that bottom and move
  // the top; the others keep the top at 100.
  const Rect proposed{100, 100, 100 + 300 + extra_w, 100 + 300 + extra_h};
  struct Case {
    // The numbers match the WMSZ_ edge codes of the Windows WM_SIZING message.
    int edge;
    Rect expected;
  };
  // Width-driven: 300 wide gives 375 high. Height-driven: 300 high gives 240 wide.
  const Case cases[] = {
      {1, {100 + 300 + extra_w - (300 + extra_w), 100, 408, 100 + 375 + extra_h}},  // left
      {2, {100, 100, 408, 100 + 375 + extra_h}},                                    // right
      {3, {100, 447 - (300 + extra_h), 100 + 240 + extra_w, 447}},                  // top
      {4, {100, 447 - (375 + extra_h), 408, 447}},                                  // top left
      {5, {100, 447 - (375 + extra_h), 408, 447}},                                  // top right
      {6, {100, 100, 100 + 240 + extra_w, 100 + 300 + extra_h}},                    // bottom
      {7, {100, 100, 408, 100 + 375 + extra_h}},                                    // bottom left
      {8, {100, 100, 408, 100 + 375 + extra_h}},                                    // bottom right
  };
  for (const Case& c : cases) {
    const Rect r = SizingRect(c.edge, proposed, m);
    EXPECT_EQ(r.left, c.expected.left) << c.edge;
    EXPECT_EQ(r.top, c.expected.top) << c.edge;
    EXPECT_EQ(r.right, c.expected.right) << c.edge;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.edge;
  }
  // Dragging the bottom edge far down stops at the full frame.
  const Rect big = SizingRect(6, {0, 0, 100, 2000}, m);
  // A height of 2000 leaves 1953 for the client area, which would ask for a width of 1562, so both
  // sides stop at the frame together.
  EXPECT_EQ(big.right - big.left, 520 + extra_w);
  EXPECT_EQ(big.bottom - big.top, 650 + extra_h);
  // Corners are width-driven: 268 wide gives 335 while dragging.
  const Rect r268 = SizingRect(8, {0, 0, 268 + extra_w, 10}, m);
  // The drag works out 268 * 650 / 520 exactly, one pixel more than the 334 that HandleSize sets
  // for the same width.
  EXPECT_EQ(r268.bottom, 335 + extra_h);
  // Extreme rectangles do not overflow.
  const Rect huge = SizingRect(2, {-2147483647, 0, 2147483647, 0}, m);
  // Here right - left is 4294967294, more than a 32-bit int can hold, so a plain int subtraction
  // would overflow.
  EXPECT_EQ(huge.right - huge.left, 520 + extra_w);
}

// A width that changed during the drag decides, held within 0 and 520. If only the height changed,
// the width follows from it: 450 * 520 / 650 = 360.
TEST(WindowSize, SettledDragTakesTheSizeOfTheDrivingSide) {
  struct Case {
    const char* drag;
    ClientSize before, after;
    int width;
  };
  const Case cases[] = {
      {"bottom edge up", {520, 650}, {520, 450}, 360},
      {"top edge down", {416, 520}, {416, 260}, 208},
      {"bottom edge far down", {416, 520}, {416, 2000}, 520},
      {"right edge in", {520, 650}, {400, 650}, 400},
      {"left edge out past the frame", {400, 500}, {900, 500}, 520},
      {"corner: width drives", {520, 650}, {300, 100}, 300},
      {"corner, width unchanged in the end", {400, 500}, {400, 500}, 400},
      {"collapsed to nothing", {520, 650}, {0, 0}, 0},
      {"height below nothing", {520, 650}, {520, -40}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(SettledClientWidth(c.before, c.after), c.width) << c.drag;
  // The settled width gives the same width back from its own resize.
  TestEditor t;
  HandleSize(t.editor, SettledClientWidth({520, 650}, {268, 900}));
  EXPECT_EQ(t.platform.client_width(), 268);
  EXPECT_EQ(t.platform.client_height(), 334);
}

TEST(WindowSize, PictureFitsTheAreaWhileDraggingWithoutResizing) {
  struct Case {
    ClientSize area;
    int width, height;
  };
  const Case cases[] = {{{520, 450}, 360, 450}, {{300, 900}, 300, 374}, {{1600, 1200}, 520, 650},
                        {{0, 400}, 0, 0},       {{-5, -5}, 0, 0},       {{268, 335}, 268, 334}};
  for (const Case& c : cases) {
    TestEditor t;
    // The window starts at the full width, so the check for 520 at the end shows that fitting
    // changed the editor's picture size and scale but not the platform's window.
    HandleSize(t.editor, 520);
    FitPictureToArea(t.editor, c.area);
    EXPECT_EQ(t.editor.client_width, c.width) << c.area.width << "x" << c.area.height;
    EXPECT_EQ(t.editor.client_height, c.height) << c.area.width << "x" << c.area.height;
    EXPECT_DOUBLE_EQ(t.editor.window_scale, c.width / 520.0);
    EXPECT_EQ(t.platform.client_width(), 520) << "the window is left alone";
  }
}

// Each answer is queued before the call that asks for it. The log then pins the order: one
// question per call, and the window destroyed only after the OK.
TEST(ConfirmExit, OkDestroysTheWindowAndCancelDoesNothing) {
  TestEditor t;
  t.platform.QueueBoxAnswer(BoxAnswer::Cancel);
  ConfirmExit(t.editor);
  EXPECT_FALSE(t.platform.destroyed());
  EXPECT_FALSE(t.editor.window_destroyed);
  t.platform.QueueBoxAnswer(BoxAnswer::Ok);
  ConfirmExit(t.editor);
  EXPECT_TRUE(t.platform.destroyed());
  EXPECT_TRUE(t.editor.window_destroyed);
  const std::vector<std::string> expected = {"box question \"Exit Wellory?\" -> cancel",
                                             "box question \"Exit Wellory?\" -> ok",
                                             "main window destroyed"};
  EXPECT_EQ(t.platform.log(), expected);
}

}  // namespace
}  // namespace wellory
