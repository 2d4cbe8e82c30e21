#include "app/status_text.h"

#include <cstring>
#include <vector>

#include "base/angles.h"
#include "data/display_text.h"
#include "edit/number_text.h"

namespace wellory {

namespace {

constexpr double kDegreesPerRadian = 180.0 / kPi;
constexpr const char* kSeparator = " | ";
constexpr const char* kKeySeparator = "; ";
constexpr const char* kEllipsis = "\xE2\x80\xA6";  // U+2026
// Characters an elided file name keeps before the notice is cut.
constexpr int kShortestName = 10;

// A file name with its control characters escaped, whole: the fitting
// shortens it where it must.
std::string ShownName(const std::string& name) {
  return DisplayText(name, name.size() * 4);
}

// Guards the table lookups: current_level starts at -69 and swap_mark at -1, and neither may be
// used as an index.
bool IsLevel(int level) {
  return level >= 0 && level < kLevelCount;
}

// "level L shape S" for a level 0..15.
std::string LevelAndShape(const Editor& editor, int level) {
  // The caller must have checked the level with IsLevel. The shape is printed as stored, without
  // the reduction ShapeSection applies before indexing.
  return "level " + std::to_string(level + 1) + " shape " +
         std::to_string(editor.tables().level_shape[level]);
}

std::string LevelSelectValues(const Editor& editor) {
  std::string text = "level select";
  if (IsLevel(editor.current_level)) text += ", " + LevelAndShape(editor, editor.current_level);
  if (IsLevel(editor.swap_mark)) text += ", marked level " + std::to_string(editor.swap_mark + 1);
  return text;
}

int CurrentShapeOf(const Editor& editor) {
  return editor.tables().level_shape[editor.current_level] % kShapeCount;
}

// The three values that held keys change, in both shape modes.
std::string ViewParameters(const Editor& editor) {
  const ShapeTables& t = editor.tables();
  const int s = CurrentShapeOf(editor);
  return "scale " + std::to_string(t.level_scale[s]) + ", y_origin " +
         std::to_string(t.y_origin[s]) + ", eye " + std::to_string(EyeHeight(t, s));
}

std::string ShapeViewValues(const Editor& editor) {
  const bool open = editor.tables().open_flag[CurrentShapeOf(editor)] != 0;
  return LevelAndShape(editor, editor.current_level) + (open ? " open, " : " closed, ") +
         ViewParameters(editor);
}

// The segment first: what Space, Page Up/Down and Z/X change.
std::string SegmentEditValues(const Editor& editor) {
  // Adding zero turns an angle of -0 into 0.
  const double degrees = editor.segment_angle * kDegreesPerRadian + 0.0;
  return "seg " + std::to_string(editor.current_segment + 1) + "/" +
         std::to_string(editor.visible_segments) + " len " + FormatNumber(editor.segment_length) +
         " \xE2\x88\xA0 " + FormatNumber(degrees) + "\xC2\xB0, " + ViewParameters(editor) +
         ", shape " + std::to_string(CurrentShapeOf(editor));
}

std::string Values(const Editor& editor) {
  switch (editor.mode) {
    case EditorMode::Attract:
      return "start-up";
    case EditorMode::LevelSelect:
      return LevelSelectValues(editor);
    case EditorMode::ShapeView:
      return IsLevel(editor.current_level) ? ShapeViewValues(editor) : "level ?";
    case EditorMode::SegmentEdit:
      return IsLevel(editor.current_level) ? SegmentEditValues(editor) : "level ?";
  }
  return {};
}

const char* Keys(EditorMode mode) {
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

// The notice while it has its time. Unsigned difference: the clock may wrap
// between the notice and now.
std::string Notice(const FileNotice& notice, std::uint32_t now_ms) {
  return now_ms - notice.time_ms < kNoticeMs ? NoticeText(notice) : std::string();
}

// Byte offsets where the characters of a UTF-8 text start.
std::vector<std::size_t> CharacterStarts(const std::string& text) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  return starts;
}

// The first n characters of text.
std::string Head(const std::string& text, const std::vector<std::size_t>& starts, std::size_t n) {
  return n >= starts.size() ? text : text.substr(0, starts[n]);
}

// The last n characters of text.
std::string Tail(const std::string& text, const std::vector<std::size_t>& starts, std::size_t n) {
  if (n == 0) return {};
  return n >= starts.size() ? text : text.substr(starts[starts.size() - n]);
}

// The largest n in 0..high for which fits(n) holds, fits being true up to
// some n and false above; -1 when it holds for none.
template <typename Fits>
int LargestFitting(int high, const Fits& fits) {
  if (!fits(0)) return -1;
  int low = 0;  // fits(low) holds
  while (low < high) {
    const int mid = low + (high - low + 1) / 2;
    if (fits(mid))
      low = mid;
    else
      high = mid - 1;
  }
  return low;
}

// Text cut at its end, at a whole character, with an ellipsis where it was
// cut; unchanged when it fits.
std::string CutToFit(const std::string& text, double width, const TextWidth& measure) {
  if (measure(text) <= width) return text;
  const auto starts = CharacterStarts(text);
  const int n = LargestFitting(static_cast<int>(starts.size()), [&](int k) {
    return measure(Head(text, starts, static_cast<std::size_t>(k)) + kEllipsis) <= width;
  });
  return Head(text, starts, static_cast<std::size_t>(n < 0 ? 0 : n)) + kEllipsis;
}

// The file name with n of its characters, an ellipsis in the middle when
// some are left out; the end (where the extension is) keeps the odd one.
std::string ElidedName(const std::string& name, const std::vector<std::size_t>& starts,
                       std::size_t n) {
  if (n >= starts.size()) return name;
  return Head(name, starts, n / 2) + kEllipsis + Tail(name, starts, n - n / 2);
}

std::string JoinNonEmpty(std::initializer_list<const std::string*> parts) {
  std::string text;
  for (const std::string* part : parts) {
    if (part->empty()) continue;
    if (!text.empty()) text += kSeparator;
    text += *part;
  }
  return text;
}

std::string FileLine(const StatusSections& s, const std::string& name, const std::string& notice,
                     const std::string& keys) {
  const std::string file = name + s.file_mark;
  return JoinNonEmpty({&file, &notice, &keys});
}

std::string FitFileLine(const StatusSections& s, double width, const TextWidth& measure) {
  const auto fits = [&](const std::string& text) { return measure(text) <= width; };
  std::string line = FileLine(s, s.file_name, s.notice, s.keys);
  if (fits(line)) return line;
  // Whole key items, fewest last, then an ellipsis alone, then none.
  std::vector<std::string> keys;
  for (std::size_t at = s.keys.rfind(kKeySeparator); at != std::string::npos && at > 0;
       at = s.keys.rfind(kKeySeparator, at - 1))
    keys.push_back(s.keys.substr(0, at) + kKeySeparator + kEllipsis);
  keys.push_back(kEllipsis);
  keys.push_back("");
  for (const std::string& k : keys) {
    line = FileLine(s, s.file_name, s.notice, k);
    if (fits(line)) return line;
  }
  // The name elided down to its shortest, then the notice cut.
  const auto starts = CharacterStarts(s.file_name);
  const int length = static_cast<int>(starts.size());
  const auto name_of = [&](int n) { return ElidedName(s.file_name, starts, std::size_t(n)); };
  const int shortest = length < kShortestName ? length : kShortestName;
  const int longer = LargestFitting(length - shortest, [&](int k) {
    return fits(FileLine(s, name_of(shortest + k), s.notice, ""));
  });
  if (longer >= 0) return FileLine(s, name_of(shortest + longer), s.notice, "");
  const std::string short_name = name_of(shortest);
  if (!s.notice.empty()) {
    const std::string without = FileLine(s, short_name, "", "");
    const double room = width - measure(without + kSeparator);
    if (room >= measure(kEllipsis)) return without + kSeparator + CutToFit(s.notice, room, measure);
  }
  // No notice: the name down to nothing but the ellipsis and the mark.
  const int kept =
      LargestFitting(shortest, [&](int k) { return fits(FileLine(s, name_of(k), "", "")); });
  if (kept >= 0) return FileLine(s, name_of(kept), "", "");
  return CutToFit(FileLine(s, kEllipsis, "", ""), width, measure);
}

}  // namespace

std::string NoticeText(const FileNotice& notice) {
  switch (notice.kind) {
    case FileNotice::Kind::None:
      return {};
    case FileNotice::Kind::Saved:
      return "saved " + ShownName(notice.file_name);
    case FileNotice::Kind::Failed:
      return ShownName(notice.file_name) + ": " + DisplayText(notice.reason);
    case FileNotice::Kind::Opened:
      return DisplayText(notice.reason);
  }
  return {};
}

double CharacterCount(const std::string& utf8) {
  return static_cast<double>(CharacterStarts(utf8).size());
}

bool WorkDiffersFromFile(const Editor& editor) {
  const LevelData& now = editor.data;
  const LevelData& file = editor.file_data;
  const auto a = ImageBytes(now.image);
  const auto b = ImageBytes(file.image);
  // Both images have the same type, so one size serves for both. The working doubles are compared
  // as well, because they are held apart from the image; bit for bit, 0.0 and -0.0 count as
  // different.
  return std::memcmp(a.data(), b.data(), a.size()) != 0 ||
         std::memcmp(now.coords.shape_x, file.coords.shape_x, sizeof now.coords.shape_x) != 0 ||
         std::memcmp(now.coords.shape_y, file.coords.shape_y, sizeof now.coords.shape_y) != 0;
}

StatusSections StatusSectionsOf(const Editor& editor, std::uint32_t now_ms) {
  StatusSections s;
  s.values = Values(editor);
  s.file_name = editor.file_name.empty() ? "no file" : ShownName(editor.file_name);
  s.file_mark = WorkDiffersFromFile(editor) ? " *" : "";
  s.notice = Notice(editor.notice, now_ms);
  s.keys = Keys(editor.mode);
  return s;
}

std::string JoinStatus(const StatusSections& s) {
  const std::string file = s.file_name + s.file_mark;
  return JoinNonEmpty({&s.values, &file, &s.notice, &s.keys});
}

std::string StatusText(const Editor& editor, std::uint32_t now_ms) {
  return JoinStatus(StatusSectionsOf(editor, now_ms));
}

StatusLines FitStatusLines(const StatusSections& sections, double width, const TextWidth& measure) {
  return {CutToFit(sections.values, width, measure), FitFileLine(sections, width, measure)};
}

StatusLines FittedStatusLines(const Editor& editor, std::uint32_t now_ms) {
  return FitStatusLines(StatusSectionsOf(editor, now_ms), kStatusLineChars, CharacterCount);
}

}  // namespace wellory
