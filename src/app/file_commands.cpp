#include "app/file_commands.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/status_text.h"
#include "core/modal_calls.h"
#include "data/derived_tables.h"
#include "data/display_text.h"
#include "data/file_names.h"
#include "data/level_files.h"
#include "data/rom_container.h"
#include "data/rom_identity.h"
#include "data/safe_write.h"
#include "edit/modes.h"

namespace wellory {

namespace {

// Both kinds of file: an open needs an existing file, a save asks before
// replacing one; both need an existing folder and offer no read-only choice.
FileDialogRequest FileDialog(bool save) {
  FileDialogRequest r;
  r.save = save;
  r.file_must_exist = !save;
  r.path_must_exist = true;
  r.confirm_overwrite = save;
  r.hide_read_only = true;
  return r;
}

// ROM 118 also comes as the second half of a 4 KB chip and inside the
// emulators' zipped ROM sets; a save writes the kind its name asks for.
FileDialogRequest RomDialog(bool save) {
  FileDialogRequest r = FileDialog(save);
  r.title = save ? "Save ROM 118 File" : "Load ROM 118 File";
  r.filter_text = "ROM 118 Files (*.118)";
  r.filter_pattern = "*.118";
  // A name typed into an open dialog is taken as it is.
  r.default_extension = save ? "118" : "";
  r.more_filters = {{"ROM sets (*.zip)", "*.zip"}, {"4 KB chips (*.j1)", "*.j1"}};
  return r;
}

FileDialogRequest TldDialog(bool save) {
  FileDialogRequest r = FileDialog(save);
  r.title = save ? "Save TLD File" : "Load TLD File";
  r.filter_text = "TLD Files (*.TLD)";
  r.filter_pattern = "*.TLD";
  r.default_extension = save ? "TLD" : "";
  return r;
}

constexpr const char* kNotRom = "Not a valid Tempest ROM 118 file";
constexpr const char* kNotTld = "Not a valid TLD file";

std::string BaseName(const std::string& path) {
  const std::string name = Utf8FromPath(PathFromUtf8(path).filename());
  return name.empty() ? path : name;
}

// A file that was refused or could not be read or written: the warning with
// "NAME: REASON" as its second line, the same words on the status line and,
// unless a fuller text for a terminal is given, on standard error.
void Refuse(Editor& editor, const std::string& path, const std::string& warning,
            const std::string& reason, const std::string& terminal_text = {}) {
  editor.notice = {FileNotice::Kind::Failed, BaseName(path), reason, editor.platform.TimeMs()};
  const std::string why = NoticeText(editor.notice);
  editor.platform.ReportProblem(terminal_text.empty() ? why : terminal_text);
  Warn(editor, warning + "\n" + why);
}

// The working data now match the file at path (and its member, for an
// archive), and file dialogs open in its folder. A refused or failed file
// moves neither.
void TakeAsFile(Editor& editor, const std::string& path) {
  editor.file_name = BaseName(path);
  if (editor.rom_source.container == RomContainer::Zip)
    editor.file_name += ": " + editor.rom_source.member;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(PathFromUtf8(path), error);
  if (!error) editor.file_folder = Utf8FromPath(absolute.parent_path());
  editor.file_data = editor.data;
}

// The file's bytes, or a warning naming it when it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadOrWarn(Editor& editor, const std::string& path) {
  std::vector<std::uint8_t> bytes;
  std::string error_text;
  if (!ReadFileBytes(PathFromUtf8(path), bytes, error_text)) {
    Refuse(editor, path, "Could not open \"" + DisplayText(path) + "\"", error_text);
    return std::nullopt;
  }
  return bytes;
}

// What follows a load that was taken: the level select screen, the mouse
// state, the save items, and for a ROM what it is.
void AfterLoad(Editor& editor, const std::string& path, FileKind kind, bool latch_mouse) {
  EnterLevelSelect(editor);
  editor.mouse_buttons = 0;
  if (latch_mouse) editor.mouse_latch = true;
  if (kind == FileKind::Rom) EnableSaveRom(editor);
  EnableSaveTld(editor);
  TakeAsFile(editor, path);
  editor.notice = {};
  if (kind == FileKind::Rom) {
    editor.notice = {FileNotice::Kind::Opened, editor.file_name,
                     DescribeRom118(ImageBytes(editor.data.image), ShippedRomTable()),
                     editor.platform.TimeMs()};
  }
}

// ROM 118 from any of its containers; with several candidates in an archive
// the user picks one. False when refused (warned) or the choice cancelled.
bool TakeRom(Editor& editor, const std::string& path, const std::vector<std::uint8_t>& bytes) {
  RomLookup lookup;
  lookup.codec = editor.zip_codec;
  std::vector<std::string> candidates;
  RomSource source;
  ReadResult result = ParseRomContainer(bytes, lookup, editor.data.image, source, &candidates);
  if (result.error == ReadError::NeedMember) {
    ListChoiceRequest choice;
    choice.title = "Choose ROM 118";
    choice.text =
        BaseName(path) + " holds ROM 118 in several members. Which one do you want to edit?";
    choice.items = candidates;
    const std::optional<std::size_t> chosen = ChooseFromList(editor, choice);
    if (!chosen || *chosen >= candidates.size()) return false;
    lookup.member = candidates[*chosen];
    result = ParseRomContainer(bytes, lookup, editor.data.image, source);
  }
  if (!result.ok()) {
    Refuse(editor, path, kNotRom, DescribeReadError(result));
    return false;
  }
  editor.rom_source = std::move(source);
  LoadShapeCoords(editor.data);
  return true;
}

// Takes bytes as a file of the given kind into the working data, its
// coordinates and bytes made to agree as after any load, or refuses them with
// its warning.
bool Take(Editor& editor, const std::string& path, FileKind kind,
          const std::vector<std::uint8_t>& bytes) {
  if (kind == FileKind::Rom) return TakeRom(editor, path, bytes);
  const ReadResult result = ParseLevelFileAs(bytes, FileKind::Tld, editor.data);
  if (result.ok()) return true;
  Refuse(editor, path, kNotTld, DescribeReadError(result));
  return false;
}

// The dialog, opened in the folder of the last file.
std::optional<std::string> AskForFile(Editor& editor, FileDialogRequest request) {
  request.folder = editor.file_folder;
  return ShowFileDialog(editor, request);
}

void Load(Editor& editor, FileKind kind) {
  const std::optional<std::string> path =
      AskForFile(editor, kind == FileKind::Rom ? RomDialog(false) : TldDialog(false));
  if (!path) return;
  const auto bytes = ReadOrWarn(editor, *path);
  if (!bytes || !Take(editor, *path, kind, *bytes)) return;
  AfterLoad(editor, *path, kind, true);
}

// Removes leftovers of killed saves from the folder of path, the first time
// this run saves there.
void SweepSaveFolder(Editor& editor, const std::string& path) {
  const std::filesystem::path file = PathFromUtf8(path);
  const std::string folder = Utf8FromPath(file.has_parent_path() ? file.parent_path() : ".");
  auto& swept = editor.swept_save_folders;
  if (std::find(swept.begin(), swept.end(), folder) != swept.end()) return;
  swept.push_back(folder);
  RemoveStaleTemporaries(PathFromUtf8(folder));
}

void Save(Editor& editor, const FileDialogRequest& dialog, FileKind kind) {
  const std::optional<std::string> path = AskForFile(editor, dialog);
  if (!path) return;
  UpdateDerivedTables(editor.tables());
  std::vector<std::uint8_t> bytes;
  RomSource written;
  WriteFailure failure;
  bool saved = SerializeLevelFileTo(*path, editor.data, kind, editor.rom_source, editor.zip_codec,
                                    bytes, failure.text, &written);
  if (!saved) failure.reason = failure.text;
  if (saved) {
    SweepSaveFolder(editor, *path);
    saved = SafeWriteFile(PathFromUtf8(*path), bytes, failure, editor.save_fault_hook);
  }
  if (saved && !DeliverSavedFile(editor, *path, failure.text)) {
    failure.reason = failure.text;
    saved = false;
  }
  if (saved) {
    editor.rom_source = std::move(written);
    TakeAsFile(editor, *path);
    editor.notice = {FileNotice::Kind::Saved, editor.file_name, "", editor.platform.TimeMs()};
    return;
  }
  Refuse(editor, *path, "Could not save \"" + DisplayText(*path) + "\"", failure.reason,
         failure.text);
}

}  // namespace

void LoadRomFile(Editor& editor) {
  Load(editor, FileKind::Rom);
}

void LoadTldFile(Editor& editor) {
  Load(editor, FileKind::Tld);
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
  // A TLD file by its header, or by its name when it has neither signature;
  // everything else is looked at as a ROM in one of its containers.
  FileKind kind = FileKind::Rom;
  if (!SniffFileKind(*bytes, kind) && LowerExtension(path) == ".tld") kind = FileKind::Tld;
  if (Take(editor, path, kind, *bytes)) AfterLoad(editor, path, kind, false);
}

}  // namespace wellory
