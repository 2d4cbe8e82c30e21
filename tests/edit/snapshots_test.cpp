/*
 * Checks Copy, Paste and Undo, which save a shape's points and parameters and write them back.
 * Copy fills the clipboard and enables Paste in both menus; Paste writes into whichever shape the
 * current level uses. Undo asks first, then restores a separate snapshot that TakeSnapshot must
 * have filled earlier, and returns to shape view. Points and tables are compared byte by byte, so
 * a restore has to bring back the stored doubles themselves, not values computed back to nearly
 * the same.
 */
#include "edit/snapshots.h"

#include "core/command_list.h"
#include "edit/segment_edit.h"
#include "edit/transforms.h"
#include "edit_fixture.h"

namespace wellory::testing {
namespace {

class SnapshotsTest : public EditFixture {
 protected:
  static constexpr int kOtherLevel = 9;
  static constexpr int kOtherShape = 9;  // the fixture maps level l to shape l

  // Derives a different value for nearly every field from one seed, so that fields swapped in a
  // copy show up. Seed 41 gives scale 41, origin 42, eye bytes 43 and 44, and length bytes 46 and
  // 47. The open flag takes the seed's lowest bit.
  void FillParameters(int s, std::uint8_t seed) {
    ShapeTables& t = editor.tables();
    for (int i = 0; i < kPointCount; ++i) t.directions[s][i] = static_cast<std::uint8_t>(seed + i);
    t.level_scale[s] = seed;
    t.y_origin[s] = static_cast<std::uint8_t>(seed + 1);
    t.eye_y_lo[s] = static_cast<std::uint8_t>(seed + 2);
    t.eye_y_hi[s] = static_cast<std::uint8_t>(seed + 3);
    t.open_flag[s] = seed & 1;
    t.length_lo[s] = static_cast<std::uint8_t>(seed + 5);
    t.length_hi[s] = static_cast<std::uint8_t>(seed + 6);
  }

  // Takes the menu as a parameter because Paste sits in both the main and the popup menu, and the
  // two must agree.
  bool PasteGrayed(Menu& menu) { return FindMenuItem(menu, cmd::kPaste)->grayed; }
};

TEST_F(SnapshotsTest, CopyInOneLevelPasteInAnother) {
  FillParameters(kShape, 41);  // odd: open
  X(3) = 10.375;               // fractions survive: the snapshot holds doubles
  // X(3) was written directly, past the functions that keep the byte copies in step, so they are
  // rebuilt here.
  SyncShapeBytes(editor.data);
  EXPECT_TRUE(PasteGrayed(editor.main_menu));
  CopyShape(editor);
  EXPECT_TRUE(editor.clipboard_full);
  EXPECT_FALSE(PasteGrayed(editor.main_menu));
  EXPECT_FALSE(PasteGrayed(editor.popup_menu));

  const ShapeCoords source = editor.data.coords;
  // A copy, not a reference: the tables themselves are about to change under the paste.
  const ShapeTables source_tables = editor.tables();
  // Seed 80 differs from 41 in each parameter and is even, so the target starts out closed and
  // must be turned into an open shape.
  FillParameters(kOtherShape, 80);
  editor.current_level = kOtherLevel;
  PasteShape(editor);

  const ShapeTables& t = editor.tables();
  EXPECT_EQ(std::memcmp(editor.data.coords.shape_x[kOtherShape], source.shape_x[kShape],
                        sizeof(double) * 16),
            0);
  EXPECT_EQ(std::memcmp(editor.data.coords.shape_y[kOtherShape], source.shape_y[kShape],
                        sizeof(double) * 16),
            0);
  EXPECT_EQ(std::memcmp(t.directions[kOtherShape], source_tables.directions[kShape], 16), 0);
  EXPECT_EQ(t.level_scale[kOtherShape], 41);
  EXPECT_EQ(t.y_origin[kOtherShape], 42);
  EXPECT_EQ(t.eye_y_lo[kOtherShape], 43);
  EXPECT_EQ(t.eye_y_hi[kOtherShape], 44);
  EXPECT_EQ(t.open_flag[kOtherShape], 1);
  EXPECT_EQ(t.length_lo[kOtherShape], 46);
  EXPECT_EQ(t.length_hi[kOtherShape], 47);
  // Paste copies contents and leaves the level map alone: both levels still point to their own
  // shapes and do not come to share one.
  EXPECT_EQ(t.level_shape[kLevel], kShape);
  EXPECT_EQ(t.level_shape[kOtherLevel], kOtherShape);
  // The menu marks must follow the pasted flag, since the shape on screen has just changed from
  // closed to open.
  EXPECT_TRUE(FindMenuItem(editor.main_menu, cmd::kOpen)->checked);
  EXPECT_FALSE(FindMenuItem(editor.main_menu, cmd::kClosed)->checked);
  ExpectBytesFollowDoubles();
}

TEST_F(SnapshotsTest, PasteGrayingFollowsTheModes) {
  CopyShape(editor);
  // The clipboard stays full throughout; level select only grays the item, and returning to shape
  // view enables it again without another Copy.
  EnterLevelSelect(editor);
  EXPECT_TRUE(PasteGrayed(editor.main_menu));
  EnterShapeView(editor);
  EXPECT_FALSE(PasteGrayed(editor.main_menu));
  EXPECT_FALSE(PasteGrayed(editor.popup_menu));
}

TEST_F(SnapshotsTest, UndoInSegmentEditRestoresTheOpenedShapeAndLeaves) {
  FillParameters(kShape, 30);
  TakeSnapshot(editor, editor.undo_snapshot);
  EXPECT_FALSE(editor.clipboard_full);  // the undo snapshot is no Copy
  // The reference state is taken right after the snapshot and before the edits, so it is what an
  // undo has to reproduce.
  const ShapeCoords opened = editor.data.coords;
  const ShapeTables opened_tables = editor.tables();

  RotateShape(editor, 30);
  TranslateShape(editor, 3, 4);
  editor.tables().level_scale[kShape] = 7;
  editor.tables().eye_y_hi[kShape] = 0;
  NewLevelCommand(editor);
  editor.current_segment = 0;

  // The second round proves that an undo does not use up or alter the snapshot. The turn by 10
  // degrees at the end of the first gives it something to undo, this time from shape view.
  for (int round = 0; round < 2; ++round) {
    platform.QueueBoxAnswer(BoxAnswer::Yes);
    UndoShapeEdits(editor);
    EXPECT_EQ(editor.mode, EditorMode::ShapeView);
    EXPECT_EQ(editor.visible_segments, 16);
    EXPECT_EQ(editor.current_segment, 0);
    EXPECT_EQ(std::memcmp(&opened, &editor.data.coords, sizeof opened), 0);
    EXPECT_EQ(std::memcmp(&opened_tables, &editor.tables(), sizeof opened_tables), 0);
    RotateShape(editor, 10);
  }
  EXPECT_TRUE(platform.error().empty()) << platform.error();
  EXPECT_EQ(platform.log().back(), "box question \"Undo all changes?\" -> yes");
}

TEST_F(SnapshotsTest, AnsweringNoChangesNothing) {
  TakeSnapshot(editor, editor.undo_snapshot);
  RotateShape(editor, 30);
  // Entering segment edit makes a refusal visible in the mode too: after No the editor must still
  // be there, with the turned points untouched.
  NewLevelCommand(editor);
  const ShapeCoords edited = editor.data.coords;
  platform.QueueBoxAnswer(BoxAnswer::No);
  UndoShapeEdits(editor);
  EXPECT_EQ(editor.mode, EditorMode::SegmentEdit);
  EXPECT_EQ(std::memcmp(&edited, &editor.data.coords, sizeof edited), 0);
}

TEST_F(SnapshotsTest, PasteInSegmentEditKeepsTheSegmentState) {
  CopyShape(editor);
  EditLevelCommand(editor);
  editor.current_segment = 3;
  // A made-up length that would be overwritten if Paste measured the segment or entered the mode
  // afresh.
  editor.segment_length = 12.5;
  PasteShape(editor);
  EXPECT_EQ(editor.mode, EditorMode::SegmentEdit);
  EXPECT_EQ(editor.current_segment, 3);
  EXPECT_EQ(editor.visible_segments, 15);
  EXPECT_EQ(editor.segment_length, 12.5);
}

}  // namespace
}  // namespace wellory::testing
