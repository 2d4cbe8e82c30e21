#include "app/status_text.h"

#include <cstring>

#include "edit/number_text.h"

namespace wellory {

namespace {

constexpr double kDegreesPerRadian = 180.0 / 3.14159265359;
constexpr const char* kSeparator = " | ";

std::string FileSection(const Editor& editor) {
  std::string text = editor.file_name.empty() ? "no file" : editor.file_name;
  if (WorkDiffersFromFile(editor)) text += " *";
  return text;
}

bool IsLevel(int level) {
  return level >= 0 && level < kLevelCount;
}

// "level L shape S" for a level 0..15.
std::string LevelAndShape(const Editor& editor, int level) {
  return "level " + std::to_string(level + 1) + " shape " +
         std::to_string(editor.tables().level_shape[level]);
}

std::string LevelSelectSection(const Editor& editor) {
  std::string text = "level select";
  if (IsLevel(editor.current_level)) text += ", " + LevelAndShape(editor, editor.current_level);
  if (IsLevel(editor.swap_mark)) text += ", marked level " + std::to_string(editor.swap_mark + 1);
  return text;
}

std::string ShapeSection(const Editor& editor) {
  if (!IsLevel(editor.current_level)) return "level ?";
  const ShapeTables& t = editor.tables();
  const int s = t.level_shape[editor.current_level] % kShapeCount;
  return LevelAndShape(editor, editor.current_level) + (t.open_flag[s] ? ", open" : ", closed") +
         ", level_scale " + std::to_string(t.level_scale[s]) + ", y_origin " +
         std::to_string(t.y_origin[s]) + ", eye " + std::to_string(EyeHeight(t, s));
}

std::string SegmentSection(const Editor& editor) {
  // Adding zero turns an angle of -0 into 0.
  const double degrees = editor.segment_angle * kDegreesPerRadian + 0.0;
  return ", segment " + std::to_string(editor.current_segment + 1) + " of " +
         std::to_string(editor.visible_segments) + ", length " +
         FormatNumber(editor.segment_length) + ", angle " + FormatNumber(degrees);
}

std::string ModeSection(const Editor& editor) {
  switch (editor.mode) {
    case EditorMode::Attract:
      return "start-up";
    case EditorMode::LevelSelect:
      return LevelSelectSection(editor);
    case EditorMode::ShapeView:
      return ShapeSection(editor);
    case EditorMode::SegmentEdit:
      return ShapeSection(editor) + SegmentSection(editor);
  }
  return {};
}

const char* KeysSection(EditorMode mode) {
  switch (mode) {
    case EditorMode::Attract:
      return "File > Load ROM or Load TLD File to begin; hold Space to restart";
    case EditorMode::LevelSelect:
      return "click: open a level; right-click two levels: exchange them";
    case EditorMode::ShapeView:
      return "arrows move; Z/X turn; Insert/Delete scale; F2 new shape; F1 levels; right button: "
             "menu";
    case EditorMode::SegmentEdit:
      return "Space: next segment; Backspace: take back; Page Up/Down: length; Z/X: turn; right "
             "button: End Edit";
  }
  return "";
}

// The notice, or nothing once a save's notice has had its time.
std::string NoticeSection(const FileNotice& notice, std::uint32_t now_ms) {
  switch (notice.kind) {
    case FileNotice::Kind::None:
      return {};
    case FileNotice::Kind::Saved:
      // Unsigned difference: the clock may wrap between the save and now.
      if (now_ms - notice.time_ms >= kSavedNoticeMs) return {};
      return "saved " + notice.file_name;
    case FileNotice::Kind::Failed:
      return notice.file_name + ": " + notice.reason;
  }
  return {};
}

}  // namespace

bool WorkDiffersFromFile(const Editor& editor) {
  const LevelData& now = editor.data;
  const LevelData& file = editor.file_data;
  const auto a = ImageBytes(now.image);
  const auto b = ImageBytes(file.image);
  return std::memcmp(a.data(), b.data(), a.size()) != 0 ||
         std::memcmp(now.coords.shape_x, file.coords.shape_x, sizeof now.coords.shape_x) != 0 ||
         std::memcmp(now.coords.shape_y, file.coords.shape_y, sizeof now.coords.shape_y) != 0;
}

std::string StatusText(const Editor& editor, std::uint32_t now_ms) {
  std::string text = FileSection(editor) + kSeparator + ModeSection(editor) + kSeparator +
                     KeysSection(editor.mode);
  const std::string notice = NoticeSection(editor.notice, now_ms);
  if (!notice.empty()) text += kSeparator + notice;
  return text;
}

}  // namespace wellory
