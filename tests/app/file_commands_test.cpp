/*
 * Runs the load and save commands for ROM 118 images and TLD files against real files in a scratch
 * folder. The dialogs are answered by the test platform, so an answer has to be queued before the
 * command that asks for it. Checks then read the editor's data and menus, the platform's log and
 * recorded dialog requests, or the bytes written to disk. OpenFileByPath is the route that needs
 * no dialog.
 */
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/file_commands.h"
#include "app/frame_loop.h"
#include "core/command_list.h"
#include "core/menu_model.h"
#include "data/derived_tables.h"
#include "edit/modes.h"
#include "support/rom_fixture.h"
#include "support/test_editor.h"

namespace wellory {
namespace {

using testing::MakeRomBytes;
using testing::MakeTldBytes;
using testing::ReadAll;
using testing::ScratchDir;
using testing::TestEditor;

struct Started : TestEditor {
  ScratchDir dir;
  Started() { StartEditor(editor); }
  bool Grayed(int c) { return FindMenuItem(editor.main_menu, c)->grayed; }
  // Writes the bytes, queues the path as the answer to an open dialog (false; true is for a save
  // dialog) and runs the command. The returned path lets a caller build the expected message. A
  // name may include a subfolder, as in "refused/short.118".
  std::string LoadRom(const std::vector<std::uint8_t>& bytes, const std::string& name = "a.118") {
    const auto p = dir.Write(name, bytes).string();
    platform.QueueFileAnswer(false, p);
    LoadRomFile(editor);
    return p;
  }
  std::string LoadTld(const std::vector<std::uint8_t>& bytes, const std::string& name = "a.tld") {
    const auto p = dir.Write(name, bytes).string();
    platform.QueueFileAnswer(false, p);
    LoadTldFile(editor);
    return p;
  }
};

// Dialogs open in the folder of the last file loaded or saved (by a dialog
// or by name); a refused load, a failed save or a cancel moves nothing.
TEST(FileCommands, DialogsOpenInTheFolderOfTheLastFileTaken) {
  Started t;
  Editor& e = t.editor;
  const std::string first = t.dir.path().string();
  std::filesystem::create_directories(t.dir.path() / "refused");
  std::filesystem::create_directories(t.dir.path() / "saved");
  // Opens a dialog only to see where it starts, then cancels it. A cancel leaves the remembered
  // folder alone, so probing does not disturb the steps between probes.
  const auto folder_of_next_dialog = [&] {
    t.platform.QueueFileAnswer(false, std::nullopt);
    LoadRomFile(e);
    return t.platform.file_requests().back().folder;
  };
  EXPECT_EQ(folder_of_next_dialog(), "");
  t.LoadRom(MakeRomBytes());
  EXPECT_EQ(folder_of_next_dialog(), first);
  t.platform.QueueBoxAnswer(BoxAnswer::Ok);
  // Three bytes are no ROM, so the load is refused after the dialog has already returned a path in
  // another folder. The folder may be remembered only once the file is accepted.
  t.LoadRom({1, 2, 3}, "refused/short.118");
  EXPECT_EQ(folder_of_next_dialog(), first);
  // The folder "missing" is never created, so this save fails.
  t.platform.QueueFileAnswer(true, (t.dir.path() / "missing" / "x.118").string());
  t.platform.QueueBoxAnswer(BoxAnswer::Ok);
  SaveRomFile(e);
  EXPECT_EQ(folder_of_next_dialog(), first);
  t.platform.QueueFileAnswer(true, (t.dir.path() / "saved" / "x.TLD").string());
  SaveTldFile(e);
  EXPECT_EQ(folder_of_next_dialog(), (t.dir.path() / "saved").string());
  // The same folder that was passed over above is remembered now, because this file is valid: the
  // outcome counts, not the place.
  OpenFileByPath(e, t.dir.Write("refused/given.118", MakeRomBytes()).string());
  EXPECT_EQ(folder_of_next_dialog(), (t.dir.path() / "refused").string());
}

TEST(FileCommands, DialogsCarryTheirSettings) {
  Started t;
  for (int c : {cmd::kLoadRom, cmd::kLoadTld, cmd::kSaveRom, cmd::kSaveTld}) {
    // The first argument has to match the kind of dialog the command opens. A cancelled dialog is
    // still recorded, which is all this test needs.
    t.platform.QueueFileAnswer(c == cmd::kSaveRom || c == cmd::kSaveTld, std::nullopt);
    RunCommand(t.editor, c);
  }
  const auto& r = t.platform.file_requests();
  // Stops here on a wrong count, since the loop below indexes r[0] to r[3]. Requests are recorded
  // in the order of the commands above, which is also the order of the expected rows.
  ASSERT_EQ(r.size(), 4u);
  struct Expected {
    bool save;
    const char* title;
    const char* filter;
    const char* pattern;
    const char* ext;
  };
  // A name typed into an open dialog is taken as it is: no extension added.
  const Expected expected[] = {
      {false, "Load ROM 118 File", "ROM 118 Files (*.118)", "*.118", ""},
      {false, "Load TLD File", "TLD Files (*.TLD)", "*.TLD", ""},
      {true, "Save ROM 118 File", "ROM 118 Files (*.118)", "*.118", "118"},
      {true, "Save TLD File", "TLD Files (*.TLD)", "*.TLD", "TLD"},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(r[i].save, expected[i].save);
    EXPECT_EQ(r[i].title, expected[i].title);
    EXPECT_EQ(r[i].filter_text, expected[i].filter);
    EXPECT_EQ(r[i].filter_pattern, expected[i].pattern);
    EXPECT_EQ(r[i].default_extension, expected[i].ext);
    // Opens need the file, saves ask before replacing; both need the folder
    // and offer no read-only choice.
    EXPECT_EQ(r[i].file_must_exist, !expected[i].save);
    EXPECT_EQ(r[i].confirm_overwrite, expected[i].save);
    EXPECT_TRUE(r[i].path_must_exist);
    EXPECT_TRUE(r[i].hide_read_only);
  }
}

TEST(FileCommands, LoadRomEntersLevelSelectLatchesTheMouseAndEnablesBothSaves) {
  Started t;
  Editor& e = t.editor;
  // Pretends the left button is down during the load, so that the checks below can tell a cleared
  // button from one that was never pressed.
  e.mouse_buttons = kMkLButton;
  const auto rom = MakeRomBytes();
  t.LoadRom(rom);
  EXPECT_EQ(e.mode, EditorMode::LevelSelect);
  EXPECT_EQ(e.mouse_buttons, 0u);
  EXPECT_TRUE(e.mouse_latch);
  EXPECT_FALSE(t.Grayed(cmd::kSaveRom));
  EXPECT_FALSE(t.Grayed(cmd::kSaveTld));
  // Compares the whole image, derived tables included, so a load must keep the file's bytes and
  // not recompute anything in them.
  EXPECT_EQ(std::memcmp(&e.data.image, rom.data(), kImageSize), 0);
  // The working coordinates are doubles filled from the table bytes; one x and the very last y
  // stand for the rest.
  EXPECT_EQ(e.data.coords.shape_x[5][3], e.tables().x_bytes[5][3]);
  EXPECT_EQ(e.data.coords.shape_y[15][15], e.tables().y_bytes[15][15]);
  EXPECT_EQ(e.current_level, -69);  // left as it was
}

TEST(FileCommands, CancelOrMissingFileChangesNothing) {
  Started t;
  Editor& e = t.editor;
  t.LoadRom(MakeRomBytes());
  // x_bytes cannot hold the .25, so the value would be lost if a cancelled or failed load rebuilt
  // the coordinates from the bytes. SyncShapeBytes then brings the bytes into step before the copy
  // in "before" is taken.
  e.data.coords.shape_x[2][2] = 77.25;  // a fractional working coordinate
  SyncShapeBytes(e.data);
  const LevelData before = e.data;

  t.platform.QueueFileAnswer(false, std::nullopt);
  LoadRomFile(e);
  t.platform.QueueFileAnswer(false, std::nullopt);
  LoadTldFile(e);
  const std::string missing = (t.dir.path() / "missing.118").string();
  t.platform.QueueFileAnswer(false, missing);
  LoadRomFile(e);
  t.platform.QueueFileAnswer(false, t.dir.path().string());  // a directory
  LoadTldFile(e);

  EXPECT_EQ(e.data.coords.shape_x[2][2], 77.25);
  EXPECT_EQ(std::memcmp(&e.data.image, &before.image, kImageSize), 0);
  const auto& log = t.platform.log();
  ASSERT_GE(log.size(), 2u);
  const std::string folder = t.dir.path().string();
  EXPECT_EQ(log[log.size() - 3], "box warning \"Could not open \\\"" + missing +
                                     "\\\"\\nmissing.118: cannot open " + missing +
                                     ": No such file or directory\"");
  // The directory load came last, so its box ends the log. The first line of the box gives the
  // full path, the second the last part of the path and the reason.
  EXPECT_EQ(log.back(), "box warning \"Could not open \\\"" + folder + "\\\"\\n" +
                            t.dir.path().filename().string() + ": cannot read " + folder +
                            ": it is a directory\"");
  EXPECT_TRUE(t.platform.error().empty()) << t.platform.error();
}

TEST(FileCommands, TldAsTheFirstLoadEnablesOnlySaveTld) {
  Started t;
  Editor& e = t.editor;
  ShapeCoords coords{};
  ShapeTables tables{};
  // The doubles are kept as they are while the bytes are rounded and clamped to 0..255: 300.5
  // becomes 255, 12.5 becomes 13 and -4.0 becomes 0. The table bytes put into the file are zero,
  // so 255 and 13 can only come from the doubles.
  coords.shape_x[1][1] = 300.5;  // outside the byte range
  coords.shape_y[1][1] = 12.5;
  coords.shape_x[1][2] = -4.0;
  tables.level_shape[0] = 1;
  t.LoadTld(MakeTldBytes(coords, tables));
  EXPECT_EQ(e.mode, EditorMode::LevelSelect);
  EXPECT_TRUE(t.Grayed(cmd::kSaveRom));
  EXPECT_FALSE(t.Grayed(cmd::kSaveTld));
  EXPECT_EQ(e.data.coords.shape_x[1][1], 300.5);
  EXPECT_EQ(e.tables().x_bytes[1][1], 255);
  EXPECT_EQ(e.tables().y_bytes[1][1], 13);
  EXPECT_EQ(e.tables().x_bytes[1][2], 0);
  EXPECT_EQ(e.tables().level_shape[0], 1);
  // With no ROM loaded, nothing has filled the image around the tables. That is why Save ROM stays
  // grayed after this load.
  for (std::uint8_t b : e.data.image.head) ASSERT_EQ(b, 0);
  for (std::uint8_t b : e.data.image.tail) ASSERT_EQ(b, 0);
}

TEST(FileCommands, SavedFilesLoadBackTheSame) {
  Started t;
  Editor& e = t.editor;
  t.LoadRom(MakeRomBytes());
  // A third has no exact binary form, so the TLD must store every bit of the double for the memcmp
  // below to pass; a rounded or printed value would fail it.
  e.data.coords.shape_x[0][0] = 1.0 / 3.0;
  e.data.coords.shape_y[7][9] = 254.75;
  SyncShapeBytes(e.data);

  const std::string tld = (t.dir.path() / "out.tld").string();
  t.platform.QueueFileAnswer(true, tld);
  SaveTldFile(e);
  const std::string rom = (t.dir.path() / "out.118").string();
  t.platform.QueueFileAnswer(true, rom);
  SaveRomFile(e);
  // Copied after both saves, so it includes the derived tables as the saves left them.
  const LevelData saved = e.data;

  // The derived tables were recomputed before the saves.
  ShapeTables expected = saved.image.tables;
  // Recomputing tables that are already up to date changes nothing, so any difference means a save
  // left them stale.
  UpdateDerivedTables(expected);
  EXPECT_EQ(std::memcmp(&expected, &saved.image.tables, kTablesSize), 0);

  const auto rom_bytes = ReadAll(rom);
  ASSERT_EQ(rom_bytes.size(), kImageSize);
  EXPECT_EQ(std::memcmp(rom_bytes.data(), &saved.image, kImageSize), 0);
  EXPECT_EQ(ReadAll(tld), MakeTldBytes(saved.coords, saved.image.tables));

  // Spoils one coordinate, so that the TLD load has something to restore and cannot pass by doing
  // nothing.
  e.data.coords.shape_x[0][0] = 5.0;
  t.platform.QueueFileAnswer(false, tld);
  LoadTldFile(e);
  EXPECT_EQ(std::memcmp(&e.data.coords, &saved.coords, sizeof saved.coords), 0);
  // Only the image is compared after this load. A ROM holds bytes, so the coordinate that was a
  // third comes back as a whole number.
  t.platform.QueueFileAnswer(false, rom);
  LoadRomFile(e);
  EXPECT_EQ(std::memcmp(&e.data.image, &saved.image, kImageSize), 0);
  EXPECT_TRUE(t.platform.error().empty()) << t.platform.error();
}

TEST(FileCommands, RomThenTldKeepsTheRomOutsideTheTables) {
  Started t;
  Editor& e = t.editor;
  const auto rom = MakeRomBytes();
  t.LoadRom(rom);
  ShapeCoords coords{};
  ShapeTables tables{};
  for (int s = 0; s < kShapeCount; ++s)
    for (int p = 0; p < kPointCount; ++p) coords.shape_x[s][p] = 10.0 * p;
  // The table bytes in this TLD are all zero and only the doubles carry a shape, so the saved x
  // bytes show which of the two was used.
  t.LoadTld(MakeTldBytes(coords, tables));
  const std::string out = (t.dir.path() / "mixed.118").string();
  t.platform.QueueFileAnswer(true, out);
  SaveRomFile(e);
  const auto bytes = ReadAll(out);
  ASSERT_EQ(bytes.size(), kImageSize);
  // Checks the image in two pieces, the bytes before the tables and the bytes after them. Both
  // must still be those of the ROM that was loaded first.
  EXPECT_EQ(std::memcmp(bytes.data(), rom.data(), kTablesOffset), 0);
  EXPECT_EQ(std::memcmp(bytes.data() + kTablesOffset + kTablesSize,
                        rom.data() + kTablesOffset + kTablesSize,
                        kImageSize - kTablesOffset - kTablesSize),
            0);
  // Point 5 is 10.0 * 5 = 50. The index relies on x_bytes being the first table in ShapeTables.
  EXPECT_EQ(bytes[kTablesOffset + 5], 50);  // x_bytes[0][5] from the TLD's doubles
}

TEST(FileCommands, FailedSaveIsReportedWithThePath) {
  Started t;
  Editor& e = t.editor;
  t.LoadRom(MakeRomBytes());
  const std::string bad = (t.dir.path() / "no-such-dir" / "x.118").string();
  t.platform.QueueFileAnswer(true, bad);
  SaveRomFile(e);
  EXPECT_EQ(t.platform.log().back(), "box warning \"Could not save \\\"" + bad +
                                         "\\\"\\nx.118: the folder does not exist\"");
  // Here the chosen path is the scratch folder itself, a different failure from a missing folder
  // and with its own reason in the message.
  t.platform.QueueFileAnswer(true, t.dir.path().string());
  SaveTldFile(e);
  EXPECT_EQ(t.platform.log().back(), "box warning \"Could not save \\\"" + t.dir.path().string() +
                                         "\\\"\\n" + t.dir.path().filename().string() +
                                         ": it is a folder\"");
  // After a cancel the dialog's own entry must be the last in the log, which shows that no box
  // followed it.
  t.platform.QueueFileAnswer(true, std::nullopt);
  SaveTldFile(e);
  EXPECT_EQ(t.platform.log().back(), "save \"Save TLD File\" -> cancel");
}

TEST(FileCommands, LoadingInSegmentEditKeepsTheEndEditText) {
  Started t;
  Editor& e = t.editor;
  t.LoadRom(MakeRomBytes());
  // The load leaves current_level at -69, so a real level has to be set before shape view uses it.
  e.current_level = 0;
  EnterShapeView(e);
  EnterSegmentEdit(e);
  t.LoadRom(MakeRomBytes(), "b.118");
  EXPECT_EQ(e.mode, EditorMode::LevelSelect);
  // The load changes the mode but does not run the steps that end segment edit, so the menu text
  // and the segment count stay as segment edit left them.
  EXPECT_EQ(FindMenuItem(e.main_menu, cmd::kEditLevel)->text, "&End Edit");
  EXPECT_EQ(e.visible_segments, 16);
}

TEST(FileCommands, OpenFileByPathTakesEitherKindWithoutTheLatch) {
  Started t;
  Editor& e = t.editor;
  // The names x.bin and y.dat say nothing about the kind, so both loads show that the content
  // decides it.
  const auto rom = t.dir.Write("x.bin", MakeRomBytes());
  OpenFileByPath(e, rom.string());
  EXPECT_EQ(e.mode, EditorMode::LevelSelect);
  EXPECT_FALSE(e.mouse_latch);
  EXPECT_FALSE(t.Grayed(cmd::kSaveRom));

  ShapeCoords coords{};
  coords.shape_x[0][0] = 42.0;
  OpenFileByPath(e, t.dir.Write("y.dat", MakeTldBytes(coords, ShapeTables{})).string());
  EXPECT_EQ(e.data.coords.shape_x[0][0], 42.0);

  // These four bytes fit neither kind, and now the extension picks the message: .tld reports the
  // first three bytes against the TLD mark, while .118 reports all four against the ROM start.
  OpenFileByPath(e, t.dir.Write("z.tld", {1, 2, 3, 4}).string());
  EXPECT_EQ(t.platform.log().back(),
            "box warning \"Not a valid TLD file\\nz.tld: not a TLD file: starts with 01 02 03, not "
            "\\\"TLD\\\" (54 4C 44)\"");
  OpenFileByPath(e, t.dir.Write("z.118", {1, 2, 3, 4}).string());
  EXPECT_EQ(t.platform.log().back(),
            "box warning \"Not a valid Tempest ROM 118 file\\nz.118: not a ROM 118 image: starts "
            "with 01 02 03 04, not 3B 01 CE 3C\"");
  OpenFileByPath(e, (t.dir.path() / "gone").string());
  EXPECT_EQ(t.platform.log().back(),
            "box warning \"Could not open \\\"" + (t.dir.path() / "gone").string() +
                "\\\"\\ngone: cannot open " + (t.dir.path() / "gone").string() +
                ": No such file or directory\"");
  // The value from y.dat is still there after three refused files, so a failed open leaves the
  // work alone.
  EXPECT_EQ(e.data.coords.shape_x[0][0], 42.0);
}

}  // namespace
}  // namespace wellory
