#include "app/file_commands.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "data/derived_tables.h"
#include "data/file_names.h"
#include "data/level_files.h"
#include "edit/modes.h"

namespace wellory {

namespace {

constexpr std::uint32_t kOpenFlags =
    0x81804;  // explorer, file and path must exist, no read-only box
constexpr std::uint32_t kSaveFlags =
    0x80806;  // explorer, overwrite prompt, path must exist, no read-only box

FileDialogRequest RomDialog(bool save) {
  FileDialogRequest r;
  r.save = save;
  r.title = save ? "Save ROM 118 File" : "Load ROM 118 File";
  r.filter_text = "ROM 118 Files (*.118)";
  r.filter_pattern = "*.118";
  r.default_extension = "118";
  r.flags = save ? kSaveFlags : kOpenFlags;
  return r;
}

FileDialogRequest TldDialog(bool save) {
  FileDialogRequest r;
  r.save = save;
  r.title = save ? "Save TLD File" : "Load TLD File";
  r.filter_text = "TLD Files (*.TLD)";
  r.filter_pattern = "*.TLD";
  r.default_extension = save ? "TLD" : "";
  r.flags = save ? kSaveFlags : kOpenFlags;
  return r;
}

void Warn(Editor& editor, const std::string& text) {
  MessageBoxRequest r;
  r.text = text;
  r.caption = "Wellory";
  r.icon = BoxIcon::Warning;
  r.buttons = BoxButtons::Ok;
  editor.platform.ShowMessageBox(r);
}

constexpr const char* kNotRom = "Not a valid Tempest ROM 118 file";
constexpr const char* kNotTld = "Not a valid TLD file";

// The file's bytes, or a warning naming it when it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadOrWarn(Editor& editor, const std::string& path) {
  std::vector<std::uint8_t> bytes;
  std::string error_text;
  if (!ReadFileBytes(PathFromUtf8(path), bytes, error_text)) {
    Warn(editor, "Could not open \"" + path + "\"");
    return std::nullopt;
  }
  return bytes;
}

// What follows a load that was taken: the level select screen, the mouse
// state and the save items.
void AfterLoad(Editor& editor, FileKind kind, bool latch_mouse) {
  EnterLevelSelect(editor);
  editor.mouse_buttons = 0;
  if (latch_mouse) editor.mouse_latch = true;
  if (kind == FileKind::Rom) EnableSaveRom(editor);
  EnableSaveTld(editor);
  if (kind == FileKind::Rom)
    LoadShapeCoords(editor.data);
  else
    SyncShapeBytes(editor.data);
}

bool TakeRom(Editor& editor, const std::vector<std::uint8_t>& bytes) {
  if (!ParseRomImage(bytes, editor.data.image).ok()) {
    Warn(editor, kNotRom);
    return false;
  }
  return true;
}

bool TakeTld(Editor& editor, const std::vector<std::uint8_t>& bytes) {
  if (!ParseTldFile(bytes, editor.data.coords, editor.tables()).ok()) {
    Warn(editor, kNotTld);
    return false;
  }
  return true;
}

void Save(Editor& editor, const FileDialogRequest& dialog, FileKind kind) {
  const std::optional<std::string> path = editor.platform.ShowFileDialog(dialog);
  if (!path) return;
  UpdateDerivedTables(editor.tables());
  const std::vector<std::uint8_t> bytes =
      kind == FileKind::Rom ? SerializeRomImage(editor.data.image)
                            : SerializeTldFile(editor.data.coords, editor.tables());
  std::string error_text;
  if (SafeWriteFile(PathFromUtf8(*path), bytes, error_text, editor.save_fault_hook)) return;
  // The warning keeps its short text; the reason goes beside it.
  editor.message = error_text;
  editor.platform.ReportProblem(error_text);
  Warn(editor, "Could not save \"" + *path + "\"");
}

}  // namespace

void LoadRomFile(Editor& editor) {
  const std::optional<std::string> path = editor.platform.ShowFileDialog(RomDialog(false));
  if (!path) return;
  const auto bytes = ReadOrWarn(editor, *path);
  if (!bytes || !TakeRom(editor, *bytes)) return;
  AfterLoad(editor, FileKind::Rom, true);
}

void LoadTldFile(Editor& editor) {
  const std::optional<std::string> path = editor.platform.ShowFileDialog(TldDialog(false));
  if (!path) return;
  const auto bytes = ReadOrWarn(editor, *path);
  if (!bytes || !TakeTld(editor, *bytes)) return;
  AfterLoad(editor, FileKind::Tld, true);
}

void SaveRomFile(Editor& editor) {
  Save(editor, RomDialog(true), FileKind::Rom);
}

void SaveTldFile(Editor& editor) {
  Save(editor, TldDialog(true), FileKind::Tld);
}

void OpenFileByPath(Editor& editor, const std::string& path) {
  const auto bytes = ReadOrWarn(editor, path);
  if (!bytes) return;
  FileKind kind = FileKind::Rom;
  if (!SniffFileKind(*bytes, kind)) {
    // Neither signature: refused with the message of the kind its name suggests.
    std::string ext = Utf8FromPath(PathFromUtf8(path).extension());
    for (char& c : ext) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    Warn(editor, ext == ".TLD" ? kNotTld : kNotRom);
    return;
  }
  const bool taken = kind == FileKind::Rom ? TakeRom(editor, *bytes) : TakeTld(editor, *bytes);
  if (taken) AfterLoad(editor, kind, false);
}

}  // namespace wellory
