// File names in several scripts through the editor's own file commands, as
// the wide-character file dialogs, the command line and drops give them:
// the file on disk has exactly the name chosen and the bytes saved.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/file_commands.h"
#include "app/frame_loop.h"
#include "core/editor.h"
#include "data/level_files.h"
#include "platform/win32/win32_text.h"
#include "win32_test_support.h"

namespace wellory {
namespace {

// Answers each file dialog with a name left in a wide buffer, as the real
// dialog leaves it; keeps the texts of the message boxes.
class DialogAnswers : public Platform {
 public:
  std::wstring name;
  std::vector<std::string> boxes;

  ScreenSize Screen() override { return {1024, 768}; }
  bool IsForeground() override { return false; }
  std::uint32_t TimeMs() override { return 0; }
  void WaitUntil(std::uint32_t) override {}
  void PresentFrame(const FrameBuffer&) override {}
  void SetTitle(const std::string&) override {}
  void SetClientSize(int, int) override {}
  void MenusChanged() override {}
  std::optional<int> TrackContextMenu(int, int) override { return std::nullopt; }
  BoxAnswer ShowMessageBox(const MessageBoxRequest& request) override {
    boxes.push_back(request.text);
    return BoxAnswer::Ok;
  }
  std::optional<std::string> ShowFileDialog(const FileDialogRequest&) override {
    std::vector<wchar_t> buffer(1024, L'\0');
    std::copy_n(name.begin(), std::min(name.size(), buffer.size() - 1), buffer.begin());
    return FileDialogName(buffer.data(), buffer.size());
  }
  void RunDialog(const DialogTemplate&, const DialogHandler&) override {}
  std::optional<std::size_t> ChooseFromList(const ListChoiceRequest&) override {
    return std::nullopt;
  }
  void DestroyMainWindow() override {}
  void ReportProblem(const std::string&) override {}
};

struct Session {
  DialogAnswers platform;
  Editor editor{platform};
  Session() { StartEditor(editor); }
};

std::vector<std::uint8_t> ReadWide(const std::wstring& path) {
  std::vector<std::uint8_t> bytes;
  if (FILE* file = _wfopen(path.c_str(), L"rb")) {
    std::uint8_t buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
      bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(file);
  }
  return bytes;
}

// The names of the files in a folder.
std::vector<std::wstring> FolderNames(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

std::vector<std::uint8_t> MarkedRom(std::uint8_t mark) {
  std::vector<std::uint8_t> rom(2048, 0);
  rom[0] = 0x3B;
  rom[1] = 0x01;
  rom[2] = 0xCE;
  rom[3] = 0x3C;
  rom[100] = mark;  // outside the shape tables: kept as it is
  return rom;
}

}  // namespace

void TestUnicodeFileNames(Checker& c) {
  struct Name {
    const wchar_t* name;
    bool tld;
  };
  const Name names[] = {
      {L"aud_save_\u20AC.118", false},                             // Euro sign
      {L"\u0443\u0440\u043E\u0432\u0435\u043D\u044C.118", false},  // Cyrillic
      {L"\u03B5\u03C0\u03AF\u03C0\u03B5\u03B4\u03BF.TLD", true},   // Greek
      {L"\u30EC\u30D9\u30EB \u9762.118", false},                   // Japanese
  };
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  // The folder's own name is not ASCII either, as a user's folders may be.
  const std::wstring folder =
      std::wstring(temp) + L"wellory-\u540D\u524D-" + std::to_wstring(GetCurrentProcessId());
  CHECK(c, CreateDirectoryW(folder.c_str(), nullptr) != 0, "scratch folder is made");

  std::uint8_t mark = 0;
  for (const Name& n : names) {
    const std::wstring path = folder + L"\\" + n.name;
    const std::string utf8 = Utf8FromWide(path);
    const std::string what = Utf8FromWide(n.name);
    ++mark;

    // Saved through the save dialog's answer.
    Session saving;
    ParseRomImage(MarkedRom(mark), saving.editor.data.image);
    LoadShapeCoords(saving.editor.data);
    saving.platform.name = path;
    if (n.tld) {
      SaveTldFile(saving.editor);
    } else {
      SaveRomFile(saving.editor);
    }
    const std::vector<std::uint8_t> expected =
        n.tld ? SerializeTldFile(saving.editor.data.coords, saving.editor.tables())
              : SerializeRomImage(saving.editor.data.image);
    CHECK(c, saving.platform.boxes.empty(), what + ": saved without a message");
    const std::vector<std::wstring> on_disk = FolderNames(folder);
    CHECK(c, on_disk.size() == 1 && on_disk.front() == n.name,
          what + ": the folder holds exactly the file named (" + std::to_string(on_disk.size()) +
              " files" + (on_disk.empty() ? std::string() : ", first " + Utf8FromWide(on_disk[0])) +
              ")");
    CHECK(c, ReadWide(path) == expected, what + ": the file holds the bytes saved");

    // Loaded through the open dialog's answer.
    Session loading;
    loading.platform.name = path;
    if (n.tld) {
      LoadTldFile(loading.editor);
    } else {
      LoadRomFile(loading.editor);
    }
    CHECK(c, loading.platform.boxes.empty(), what + ": loaded without a message");
    CHECK(c, loading.editor.mode == EditorMode::LevelSelect, what + ": the load is taken");
    if (!n.tld) {
      CHECK(c, SerializeRomImage(loading.editor.data.image) == expected,
            what + ": the image loaded is the one saved");
    }

    // Named on the command line or dropped: the name as UTF-8.
    Session opening;
    OpenFileByPath(opening.editor, utf8);
    CHECK(c, opening.editor.mode == EditorMode::LevelSelect, what + ": opened by its name");

    DeleteFileW(path.c_str());
    Session missing;
    missing.platform.name = path;
    LoadRomFile(missing.editor);
    // A file that is gone is reported by its whole name, and why on a second line.
    const std::string first_line = "Could not open \"" + utf8 + "\"\n";
    CHECK(c,
          missing.platform.boxes.size() == 1 &&
              missing.platform.boxes.front().rfind(first_line, 0) == 0 &&
              missing.platform.boxes.front().size() > first_line.size(),
          what + ": a missing file is named in the warning, the reason after it");
  }
  CHECK(c, RemoveDirectoryW(folder.c_str()) != 0, "the scratch folder is left empty");

  // The dialog's buffer: up to its first NUL; an empty one is no name.
  const wchar_t buffer[] = {L'a', L'\u20AC', L'\0', L'z'};
  CHECK(c, FileDialogName(buffer, 4) == std::optional<std::string>("a\xE2\x82\xAC"),
        "the dialog's name ends at its NUL and is UTF-8");
  const wchar_t empty[] = {L'\0', L'x'};
  CHECK(c, !FileDialogName(empty, 2), "an empty buffer is no name");
  CHECK(c, WideFromUtf8("\xD0\xB0\xCE\xB1\xE3\x83\xAC") == L"\u0430\u03B1\u30EC",
        "UTF-8 to wide and back");
  CHECK(c, Utf8FromWide(L"\u0430\u03B1\u30EC") == "\xD0\xB0\xCE\xB1\xE3\x83\xAC", "wide to UTF-8");
}

}  // namespace wellory
