// The Editor aggregate: every piece of the editor's state in one record,
// created once by a front end and passed by reference to the free functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/frame_buffer.h"
#include "core/key_table.h"
#include "core/menu_model.h"
#include "core/platform.h"
#include "data/level_image.h"
#include "data/rom_container.h"
#include "data/safe_write.h"

namespace wellory {

enum class EditorMode { ShapeView = 0, LevelSelect = 1, SegmentEdit = 2, Attract = 3 };
enum class AttractPhase { BoxPhase, LogoPhase };

const char* ModeName(EditorMode mode);

// One shape's coordinates, direction codes and parameters.
struct ShapeSnapshot {
  double x[kPointCount] = {};
  double y[kPointCount] = {};
  std::uint8_t directions[kPointCount] = {};
  std::uint8_t level_scale = 0;
  std::uint8_t y_origin = 0;
  std::uint8_t eye_y_lo = 0;
  std::uint8_t eye_y_hi = 0;
  std::uint8_t open_flag = 0;
  std::uint8_t length_lo = 0;
  std::uint8_t length_hi = 0;
};

// The latest thing a file command told the user: a save, or a file that was
// refused or could not be read or written (its warning box shows the reason
// below its own text).
struct FileNotice {
  enum class Kind { None, Saved, Failed, Opened };
  Kind kind = Kind::None;
  std::string file_name;      // base name of the file it concerns
  std::string reason;         // Failed: why; Opened: what the ROM is
  std::uint32_t time_ms = 0;  // the editor's clock when it was made
};

// Mouse button flags of a mouse message's wParam.
inline constexpr unsigned kMkLButton = 0x0001;
inline constexpr unsigned kMkRButton = 0x0002;
inline constexpr unsigned kMkShift = 0x0004;
inline constexpr unsigned kMkControl = 0x0008;
inline constexpr unsigned kMkMButton = 0x0010;

struct Editor {
  explicit Editor(Platform& p) : platform(p) {}
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  Platform& platform;

  // Level data: the image (with its tables) and the working doubles.
  LevelData data;
  ShapeTables& tables() { return data.image.tables; }
  const ShapeTables& tables() const { return data.image.tables; }

  // Modes and editing.
  EditorMode mode = EditorMode::Attract;
  int current_level = -69;
  int current_segment = 0;
  int visible_segments = 16;
  double segment_length = 16.0;
  double segment_angle = 0.0;
  double angle_step = 15.0;

  // Display choices.
  bool show_safe_frame = true;
  bool show_bounding_box = true;
  bool use_rom_values = true;
  bool show_claw = true;
  bool bend_enabled = true;
  bool flat_view = false;

  // Level select screen.
  int swap_mark = -1;

  // Snapshots.
  ShapeSnapshot clipboard;
  bool clipboard_full = false;
  ShapeSnapshot undo_snapshot;

  // The keyboard as the front end's key events left it; the controls poll it
  // (core/keys.h). A key down when a modal call ends counts as up until it
  // is released, unless the keys are exact: a script (the headless replay)
  // presses and releases every key itself, and its keys stay as it left them.
  KeyTable keys;
  bool exact_keys = false;

  // Mouse state and window.
  int mouse_x = 0;
  int mouse_y = 0;
  unsigned mouse_buttons = 0;
  bool mouse_latch = false;
  double window_scale = 1.0;
  int client_width = 0;
  int client_height = 0;
  std::string title = "Wellory";
  bool window_destroyed = false;

  // Start-up animation.
  AttractPhase attract_phase = AttractPhase::BoxPhase;
  double attract_scale = 1.0;
  int attract_copies = 16;
  int attract_frame_count = 0;

  // The picture and the menus.
  FrameBuffer frame;
  Menu main_menu;
  Menu popup_menu;

  // A command chosen from the context menu inside a frame; run once the
  // frame's controls have finished, as a posted WM_COMMAND would be.
  std::optional<int> pending_command;

  // What the file commands leave for the status line: the file last loaded
  // or saved, the working data as they were then (only compared with, never
  // read back), and the latest file notice.
  std::string file_name;    // base name, ": MEMBER" for an archive; empty before any file
  std::string file_folder;  // its folder, absolute; where file dialogs open
  LevelData file_data;
  FileNotice notice;
  // Where the ROM 118 came from, so that Save ROM writes the same container
  // (a bare image until a ROM is loaded), and the compression library for
  // zip archives (null: archives are refused).
  RomSource rom_source;
  const ZipCodec* zip_codec = BuiltInZipCodec();
  // A test seam, empty in use: asked before each step of a save, so that the
  // tests and the fuzz target can make any step fail and see what the user
  // would be told.
  WriteFaultHook save_fault_hook;
  // Folders whose leftover temporaries of killed saves were removed in this
  // run: once per folder, as that reads the whole folder.
  std::vector<std::string> swept_save_folders;

  // Parameter dialogs.
  double* dialog_value = nullptr;
  bool scale_separately = false;
};

// The shape that level_shape names for current_level. Meaningful only in
// ShapeView and SegmentEdit, where current_level is 0..15.
int CurrentShape(const Editor& editor);

}  // namespace wellory
