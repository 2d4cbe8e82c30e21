#include "app/status_text.h"

#include <cstring>
#include <vector>

#include "edit/number_text.h"

namespace wellory {

namespace {

constexpr double kDegreesPerRadian = 180.0 / 3.14159265359;
constexpr const char* kSeparator = " | ";
constexpr const char* kKeySeparator = "; ";
constexpr const char* kEllipsis = "\xE2\x80\xA6";  // U+2026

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
    case FileNotice::Kind::Opened:
      // What the ROM is, for as long as a save's notice stays.
      if (now_ms - notice.time_ms >= kSavedNoticeMs) return {};
      return notice.reason;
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

StatusSections StatusSectionsOf(const Editor& editor, std::uint32_t now_ms) {
  return {FileSection(editor), ModeSection(editor), KeysSection(editor.mode),
          NoticeSection(editor.notice, now_ms)};
}

std::string JoinStatus(const StatusSections& sections) {
  std::string text = sections.file + kSeparator + sections.mode + kSeparator + sections.keys;
  if (!sections.notice.empty()) text += kSeparator + sections.notice;
  return text;
}

std::string StatusText(const Editor& editor, std::uint32_t now_ms) {
  return JoinStatus(StatusSectionsOf(editor, now_ms));
}

std::string FitStatusText(const StatusSections& sections, double width, const TextWidth& measure) {
  std::string text = JoinStatus(sections);
  if (measure(text) <= width) return text;
  // Whole key items, fewest last, then the ellipsis alone.
  std::vector<std::size_t> item_ends;
  for (std::size_t at = sections.keys.find(kKeySeparator); at != std::string::npos;
       at = sections.keys.find(kKeySeparator, at + 1))
    item_ends.push_back(at);
  StatusSections shorter = sections;
  for (auto end = item_ends.rbegin();; ++end) {
    shorter.keys = end == item_ends.rend()
                       ? std::string(kEllipsis)
                       : sections.keys.substr(0, *end) + kKeySeparator + kEllipsis;
    text = JoinStatus(shorter);
    if (measure(text) <= width || end == item_ends.rend()) break;
  }
  if (measure(text) <= width) return text;
  // The longest run of whole characters that fits with an ellipsis after it.
  std::vector<std::size_t> cuts;  // byte offsets where a character starts
  for (std::size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) cuts.push_back(i);
  std::size_t low = 0, high = cuts.size();  // cuts[low] fits (as does 0)
  while (high - low > 1) {
    const std::size_t mid = low + (high - low) / 2;
    if (measure(text.substr(0, cuts[mid]) + kEllipsis) <= width)
      low = mid;
    else
      high = mid;
  }
  return text.substr(0, cuts.empty() ? 0 : cuts[low]) + kEllipsis;
}

}  // namespace wellory
