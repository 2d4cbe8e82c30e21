#include "core/editor.h"

namespace wellory {

const char* ModeName(EditorMode mode) {
  switch (mode) {
    case EditorMode::ShapeView:
      return "ShapeView";
    case EditorMode::LevelSelect:
      return "LevelSelect";
    case EditorMode::SegmentEdit:
      return "SegmentEdit";
    case EditorMode::Attract:
      return "Attract";
  }
  return "Unknown";
}

int CurrentShape(const Editor& editor) {
  // Outside ShapeView and SegmentEdit current_level may name no level; the
  // callers only ask there, but an out-of-range level must never index.
  if (editor.current_level < 0 || editor.current_level >= kLevelCount) return 0;
  return editor.tables().level_shape[editor.current_level] & 0x0F;
}

}  // namespace wellory
