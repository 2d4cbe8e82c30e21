// What the Windows editor does as the other desktop editor does: nothing from
// outside reaches it while a modal loop runs, file dialogs start where this
// run's file is and offer all files, number fields read text as the core
// does, a resize without WM_SIZING settles to the proportion, the status bar
// shows the core's text, and dense displays get whole-pixel scaling.
#include <windows.h>

#include <commdlg.h>
#include <dlgs.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/file_commands.h"
#include "app/frame_loop.h"
#include "app/main_window.h"
#include "app/status_text.h"
#include "core/editor.h"
#include "core/modal_calls.h"
#include "data/demo_levels.h"
#include "dialog_resources.h"
#include "edit/dialogs.h"
#include "edit/modes.h"
#include "edit/number_text.h"
#include "edit/transforms.h"
#include "platform/win32/win32_geometry.h"
#include "platform/win32/win32_text.h"
#include "support/long_turns.h"
#include "win32_test_support.h"

namespace wellory {
namespace {

// --- steps run from inside modal loops ------------------------------------

// Steps that a thread timer runs one by one, 60 ms apart, from whatever
// message loop is running (the modal loops dispatch timers too).
std::vector<std::function<void()>>* g_steps = nullptr;
std::size_t g_next_step = 0;
UINT_PTR g_step_timer = 0;

// Whatever dialog window of this thread is still open after the steps: a
// test whose steps missed a window ends instead of waiting for ever.
BOOL CALLBACK CancelDialog(HWND window, LPARAM) {
  char name[16] = {};
  GetClassNameA(window, name, sizeof name);
  if (IsWindowVisible(window) && std::strcmp(name, "#32770") == 0) {
    std::printf("  a dialog was left open: closing it\n");
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  }
  return TRUE;
}

void CancelStrayDialogs() {
  EnumThreadWindows(GetCurrentThreadId(), CancelDialog, 0);
}

void CALLBACK RunStep(HWND, UINT, UINT_PTR, DWORD) {
  if (!g_steps) return;
  if (g_next_step >= g_steps->size()) {
    if (++g_next_step > g_steps->size() + 5) CancelStrayDialogs();
    return;
  }
  (*g_steps)[g_next_step++]();
}

// Runs action (which enters a modal loop) while the steps play.
void WithSteps(std::vector<std::function<void()>> steps, const std::function<void()>& action) {
  g_steps = &steps;
  g_next_step = 0;
  g_step_timer = SetTimer(nullptr, 0, 60, RunStep);
  action();
  if (g_step_timer) KillTimer(nullptr, g_step_timer);
  g_step_timer = 0;
  g_steps = nullptr;
}

struct OwnedSearch {
  HWND owner;
  HWND found;
};

BOOL CALLBACK FindOwned(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<OwnedSearch*>(data);
  char name[16] = {};
  GetClassNameA(window, name, sizeof name);
  if (IsWindowVisible(window) && std::strcmp(name, "#32770") == 0 &&
      GetWindow(window, GW_OWNER) == search->owner) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// The visible dialog window (boxes and file dialogs too) that owner owns.
HWND DialogOwnedBy(HWND owner) {
  OwnedSearch search{owner, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), FindOwned, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void Click(HWND dialog, int id) {
  if (dialog) PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

std::string TempFolder() {
  char dir[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, dir);
  return dir;
}

// A ROM image with the signature and nothing else.
std::string WriteRom(const std::string& path, std::size_t size = 2048) {
  std::vector<unsigned char> rom(size, 0);
  const unsigned char signature[] = {0x3B, 0x01, 0xCE, 0x3C};
  std::memcpy(rom.data(), signature, size < 4 ? size : 4);
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(rom.data(), 1, rom.size(), file);
    std::fclose(file);
  }
  return path;
}

// WM_DROPFILES as the shell posts it for one file.
void PostDrop(HWND window, const std::string& path) {
  PostMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(DropFilesFor(WideFromUtf8(path))), 0);
}

void CALLBACK EndLoop(HWND window, UINT, UINT_PTR timer, DWORD) {
  KillTimer(window, timer);
  PostQuitMessage(0);
}

// Lets the main loop run for a while.
void RunLoopBriefly(Win32App& app, UINT ms) {
  SetTimer(app.platform.window(), 7, ms, EndLoop);
  RunMainLoop(app);
}

}  // namespace

// --- the tests ----------------------------------------------------------

// A drop while a box, a file dialog or a parameter dialog is open changes
// nothing until it has closed; the window is disabled meanwhile; the file
// dropped opens afterwards.
void TestDropsWaitForModals(Checker& c) {
  auto app = StartedApp(SW_SHOWNOACTIVATE);
  CHECK(c, app != nullptr, "main window");
  if (!app) return;
  HWND window = app->platform.window();
  Editor& editor = app->editor;
  const std::string first = WriteRom(TempFolder() + "wellory-modal-first.118");
  const std::string dropped = WriteRom(TempFolder() + "wellory-modal-dropped.118");

  struct Modal {
    const char* name;
    std::function<void()> run;
    int close_id;
  };
  const Modal modals[] = {
      {"a message box",
       [&] {
         MessageBoxRequest box;
         box.text = "Exit Wellory?";
         box.caption = "Wellory";
         box.buttons = BoxButtons::OkCancel;
         ShowMessageBox(editor, box);
       },
       IDCANCEL},
      {"the Save dialog", [&] { SaveRomFile(editor); }, IDCANCEL},
      {"Scale Points", [&] { ShowScalePointsDialog(editor); }, kIdOk},
  };
  for (const Modal& modal : modals) {
    OpenFileByPath(editor, first);
    EnterShapeView(editor);
    editor.current_level = 0;
    const LevelData before = editor.data;
    bool disabled = false;
    std::string name_during;
    WithSteps({[&] {
                 disabled = !IsWindowEnabled(window);
                 PostDrop(window, dropped);
                 PostDrop(window, dropped);  // two drops: still no box
               },
               [&] { name_during = editor.file_name; },
               [&] { Click(DialogOwnedBy(window), modal.close_id); }},
              modal.run);
    const std::string at = std::string(" during ") + modal.name;
    CHECK(c, disabled, "the main window is disabled" + at);
    CHECK(c, name_during == "wellory-modal-first.118",
          "the dropped file is not loaded" + at + " (file: " + name_during + ")");
    CHECK(c, editor.file_name == "wellory-modal-first.118",
          "the modal acted on the first file" + at);
    if (modal.close_id == kIdOk) {
      // Scale Points at 100 % by 100 %: the first file's shape, unchanged.
      CHECK(c, std::memcmp(&editor.data.coords, &before.coords, sizeof before.coords) == 0,
            "the shape scaled is the first file's" + at);
    }
    CHECK(c, IsWindowEnabled(window), "the window is enabled again after" + at);
    RunLoopBriefly(*app, 150);
    CHECK(c, editor.file_name == "wellory-modal-dropped.118",
          "the held drop opens after" + at + " (file: " + editor.file_name + ")");
  }
  std::remove(first.c_str());
  std::remove(dropped.c_str());
  DestroyMainWindowForTest(window);
}

// The file dialogs start in the folder of the file last loaded or saved in
// this run (a refused one does not count), before any in the folder the
// program started in, and offer "All files (*.*)" last.
void TestDialogFolders(Checker& c) {
  auto app = StartedApp(SW_SHOWNOACTIVATE);
  CHECK(c, app != nullptr, "main window");
  if (!app) return;
  HWND window = app->platform.window();
  Editor& editor = app->editor;
  const std::string root = TempFolder() + "wellory-folders";
  const std::string kept = root + "\\kept";
  const std::string refused = root + "\\refused";
  CreateDirectoryA(root.c_str(), nullptr);
  CreateDirectoryA(kept.c_str(), nullptr);
  CreateDirectoryA(refused.c_str(), nullptr);
  const std::string rom = WriteRom(kept + "\\good.118");
  const std::string small = WriteRom(refused + "\\small.118", 1024);

  struct Shown {
    std::wstring folder;
    std::vector<std::wstring> filters;
  };
  auto open_dialog = [&](bool save) {
    Shown shown;
    WithSteps({[&] {
                 HWND dialog = DialogOwnedBy(window);
                 wchar_t folder[MAX_PATH] = {};
                 SendMessageW(dialog, CDM_GETFOLDERPATH, MAX_PATH,
                              reinterpret_cast<LPARAM>(folder));
                 shown.folder = folder;
                 HWND types = GetDlgItem(dialog, cmb1);
                 const int n = static_cast<int>(SendMessageW(types, CB_GETCOUNT, 0, 0));
                 for (int i = 0; i < n; ++i) {
                   wchar_t text[128] = {};
                   SendMessageW(types, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
                   shown.filters.push_back(text);
                 }
               },
               [&] { Click(DialogOwnedBy(window), IDCANCEL); }},
              [&] {
                if (save)
                  SaveRomFile(editor);
                else
                  LoadRomFile(editor);
              });
    return shown;
  };
  auto same_folder = [](const std::wstring& a, const std::string& b) {
    return lstrcmpiW(a.c_str(), WideFromUtf8(b).c_str()) == 0;
  };

  char start[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, start);
  Shown shown = open_dialog(false);
  CHECK(c, same_folder(shown.folder, start),
        "before any file the dialog starts where the program did: " + Utf8FromWide(shown.folder));
  // The ROM dialogs list ROM sets and 4 KB chips after ROM 118 files.
  CHECK(c,
        shown.filters.size() == 4 && shown.filters[1] == L"ROM sets (*.zip)" &&
            shown.filters[2] == L"4 KB chips (*.j1)" && shown.filters[3] == L"All files (*.*)",
        "ROM sets, 4 KB chips, then All files");

  OpenFileByPath(editor, rom);
  CHECK(c, editor.file_name == "good.118", "the ROM loads");
  shown = open_dialog(false);
  CHECK(c, same_folder(shown.folder, kept),
        "after a load the dialog starts in its folder: " + Utf8FromWide(shown.folder));
  WithSteps({[&] { Click(DialogOwnedBy(window), IDOK); }}, [&] { OpenFileByPath(editor, small); });
  CHECK(c, editor.file_name == "good.118", "the short file is refused");
  shown = open_dialog(true);
  CHECK(c, same_folder(shown.folder, kept),
        "a refused file does not move the dialogs: " + Utf8FromWide(shown.folder));
  std::remove(rom.c_str());
  std::remove(small.c_str());
  RemoveDirectoryA(kept.c_str());
  RemoveDirectoryA(refused.c_str());
  RemoveDirectoryA(root.c_str());
  DestroyMainWindowForTest(window);
}

// A number field hands the core what was typed: a fullwidth digit is no
// digit, as in every front end.
void TestFullwidthDigitIsNoNumber(Checker& c) {
  auto app = StartedApp(SW_SHOWNOACTIVATE);
  CHECK(c, app != nullptr, "main window");
  if (!app) return;
  HWND window = app->platform.window();
  Editor& editor = app->editor;
  editor.angle_step = 15.0;
  std::wstring box_text;
  HWND dialog = nullptr;
  WithSteps({[&] {
               dialog = DialogOwnedBy(window);
               SetDlgItemTextW(dialog, kIdEdit, L"\xFF15");  // FULLWIDTH DIGIT FIVE
               Click(dialog, kIdOk);
             },
             [&] {
               HWND box = DialogOwnedBy(dialog);
               wchar_t text[256] = {};
               GetDlgItemTextW(box, 0xFFFF, text, 256);
               box_text = text;
               Click(box, IDOK);
             },
             [&] { Click(dialog, kIdCancel); }},
            [&] { ShowAngleStepDialog(editor); });
  CHECK(c, box_text.rfind(L"Please enter a number", 0) == 0,
        "a fullwidth digit is refused: box \"" + Utf8FromWide(box_text) + "\"");
  CHECK(c, editor.angle_step == 15.0,
        "the angle step stays 15, not " + std::to_string(editor.angle_step));
  DestroyMainWindowForTest(window);
}

// A 40-digit angle step reads as the same double as on x86-64 Linux (the
// field keeps 31 characters), and turns and bends by long steps, within a
// whole turn and far beyond it, give the image bytes the Linux build gives.
void TestLongAngleStepAsOnLinux(Checker& c) {
  const double step = FortyDigitStep();
  std::uint64_t bits = 0;
  std::memcpy(&bits, &step, sizeof bits);
  CHECK(c, bits == kFortyDigitStepBits, "the step's bits");
  Win32Platform platform(GetModuleHandleA(nullptr));
  Editor editor(platform);
  const struct {
    const char* what;
    std::vector<double> steps;
    bool bend;
    std::uint64_t hash;
  } cases[] = {{"long steps", LongSteps(), false, kLongStepsHash},
               {"huge steps", HugeSteps(), true, kHugeStepsHash}};
  for (const auto& turn : cases) {
    const std::uint64_t hash = HashOfTurnedDemoLevels(editor, turn.steps, turn.bend);
    char shown[32];
    std::snprintf(shown, sizeof shown, "%016llx", static_cast<unsigned long long>(hash));
    CHECK(c, hash == turn.hash, std::string(turn.what) + ": the image's hash is " + shown);
  }
}

namespace {

// The platform of the editor with the file dialog answered by a name; the
// message boxes are the real ones.
class SaveAnswered : public Win32Platform {
 public:
  using Win32Platform::Win32Platform;
  std::string answer;
  std::optional<std::string> ShowFileDialog(const FileDialogRequest&) override { return answer; }
};

// The text of the box that the action shows, closed with OK.
std::wstring BoxTextOf(const std::function<void()>& action) {
  std::wstring text;
  WithSteps({[&] {
              HWND box = DialogOwnedBy(nullptr);
              wchar_t buffer[1024] = {};
              GetDlgItemTextW(box, 0xFFFF, buffer, 1024);
              text = buffer;
              Click(box, IDOK);
            }},
            action);
  return text;
}

}  // namespace

// A refused load and a failed save each show the message first and the
// reason on the second line of the real box.
void TestWarningBoxesGiveTheReason(Checker& c) {
  SaveAnswered platform(GetModuleHandleA(nullptr));
  Editor editor(platform);
  platform.Bind(editor);
  StartEditor(editor);
  const std::string small = WriteRom(TempFolder() + "wellory-short.118", 1024);
  const std::wstring refused = BoxTextOf([&] { OpenFileByPath(editor, small); });
  CHECK(c,
        refused ==
            L"Not a valid Tempest ROM 118 file\nwellory-short.118: ROM 118 image too short: "
            L"1024 bytes, needs 2048",
        "the refused load's box: " + Utf8FromWide(refused));

  // A save into a "folder" that is a file.
  const std::string rom = WriteRom(TempFolder() + "wellory-good.118");
  OpenFileByPath(editor, rom);
  platform.answer = small + "\\saved.118";
  const std::wstring failed = BoxTextOf([&] { SaveRomFile(editor); });
  const std::wstring first = L"Could not save \"" + WideFromUtf8(platform.answer) + L"\"\n";
  CHECK(c, failed.rfind(first, 0) == 0 && failed.size() > first.size() + 10,
        "the failed save's box: " + Utf8FromWide(failed));

  // Saves the harness makes fail from outside, where it can: a new and an
  // existing file on a read-only file system, and a file marked immutable.
  const struct {
    const char* variable;  // names the Windows path to save to
    const wchar_t* reason;
  } outside[] = {
      // Wine reports a read-only file system as access denied (Windows
      // itself as a write-protected medium, "the file system is read-only");
      // never "the file is read-only" for a file whose permissions are rw.
      {"WELLORY_TEST_READ_ONLY_NEW", L"permission denied"},
      {"WELLORY_TEST_READ_ONLY_EXISTING", L"permission denied"},
      // Windows has no immutable mark: the system refuses the replacement
      // as it refuses a file without permission.
      {"WELLORY_TEST_IMMUTABLE", L"permission denied"},
  };
  for (const auto& save : outside) {
    const char* path = std::getenv(save.variable);
    if (!path || !*path) {
      std::printf("  skipped: %s not set (the harness could not set it up)\n", save.variable);
      continue;
    }
    platform.answer = path;
    const std::wstring text = BoxTextOf([&] { SaveRomFile(editor); });
    const std::wstring name = WideFromUtf8(path).substr(WideFromUtf8(path).rfind(L'\\') + 1);
    const std::wstring want =
        L"Could not save \"" + WideFromUtf8(path) + L"\"\n" + name + L": " + save.reason;
    CHECK(c, text == want,
          std::string(save.variable) + ": the box reads \"" + Utf8FromWide(text) + "\"");
  }
  std::remove(small.c_str());
  std::remove(rom.c_str());
}

// Sized by a manager that sends only WM_SIZE: the window stays as it was
// made while the drag goes on, the picture fits inside it and the rest is
// colour 0; once settled the window has the picture's proportion.
void TestSizedWithoutWmSizing(Checker& c) {
  auto app = StartedApp(SW_SHOWNOACTIVATE);
  CHECK(c, app != nullptr, "main window");
  if (!app) return;
  HWND window = app->platform.window();
  Editor& editor = app->editor;
  // The right edge dragged out by 150 pixels, without WM_SIZING.
  auto drag_right = [&] {
    RECT outer{};
    GetWindowRect(window, &outer);
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + 150, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return app->platform.PictureArea();
  };
  auto size_text = [](ClientSize s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
  };
  const int k = app->platform.pixel_scale();

  // At full size: the window wider than the picture until it settles, and
  // the strip beside the picture colour 0.
  SetWindowScale(editor, 1.0);
  ClientSize area = drag_right();
  CHECK(c, area.width == 520 * k + 150 && area.height == 650 * k,
        "the window stays as the manager made it: " + size_text(area));
  RunFrame(editor);
  RunFrame(editor);
  HDC dc = GetDC(window);
  const COLORREF beside = GetPixel(dc, 520 * k + 20, 100);
  ReleaseDC(window, dc);
  char colour[32];
  std::snprintf(colour, sizeof colour, "%06lx", static_cast<unsigned long>(beside));
  CHECK(c, beside == RGB(0, 0, 0), std::string("beside the picture is colour 0, not ") + colour);
  RunLoopBriefly(*app, kSettleMs + 300);
  area = app->platform.PictureArea();
  CHECK(c, area.width == 520 * k && area.height == 650 * k,
        "settled back to the full picture: " + size_text(area));

  // At half size: the picture fits inside while the drag goes on, then the
  // width drives.
  SetWindowScale(editor, 0.5);
  area = drag_right();
  CHECK(c, area.width == 260 * k + 150 && area.height == 325 * k,
        "the window stays as the manager made it: " + size_text(area));
  CHECK(c, editor.client_width == 260 && editor.client_height == 325,
        "the picture fits inside: " + size_text({editor.client_width, editor.client_height}));
  RunLoopBriefly(*app, kSettleMs + 300);
  area = app->platform.PictureArea();
  const int settled = (260 * k + 150) / k;
  CHECK(c, area.width == settled * k && area.height == settled * 650 / 520 * k,
        "settled to the proportion, width-driven: " + size_text(area));
  CHECK(c, editor.client_width == settled, "the picture fills it");
  DestroyMainWindowForTest(window);
}

// The status bar shows the core's status text, fitted to the picture's width,
// with the segment values in sight while a segment is edited.
void TestStatusBarShowsTheCoreText(Checker& c) {
  auto app = StartedApp(SW_SHOWNOACTIVATE);
  CHECK(c, app != nullptr, "main window");
  if (!app) return;
  HWND window = app->platform.window();
  Editor& editor = app->editor;
  const std::string rom = WriteRom(TempFolder() + "wellory-status.118");
  OpenFileByPath(editor, rom);
  editor.data = MakeDemoLevels();
  editor.file_data = editor.data;
  editor.current_level = 7;
  EnterShapeView(editor);
  EnterSegmentEdit(editor);
  SetWindowScale(editor, 1.0);
  RunFrame(editor);
  app->platform.ShowStatusOf(editor);
  StatusBar& bar = app->platform.status_bar();
  wchar_t text[1024] = {};
  GetWindowTextW(bar.window, text, 1024);
  const std::string shown = Utf8FromWide(text);
  CHECK(c, !shown.empty(), "the bar shows a text");
  CHECK(c, shown.find("wellory-status.118") != std::string::npos, "the file name: " + shown);
  // The segment's number, length and angle lead the first line.
  CHECK(c, shown.rfind("seg 1/1 len 16 \xE2\x88\xA0 0\xC2\xB0", 0) == 0, "the segment: " + shown);
  RECT client{};
  GetClientRect(bar.window, &client);
  for (std::size_t start = 0; start <= shown.size();) {
    const std::size_t end = std::min(shown.find('\n', start), shown.size());
    const std::string line = shown.substr(start, end - start);
    CHECK(c, StatusTextWidth(bar, line) <= client.right,
          "the line fits the bar: " + std::to_string(StatusTextWidth(bar, line)) + " > " +
              std::to_string(client.right));
    start = end + 1;
  }
  CHECK(c, client.right == 520 * app->platform.pixel_scale(), "the bar is as wide as the picture");
  // In each mode the first line is the core's values whole, the second
  // starts with the file's name.
  const struct {
    const char* mode;
    void (*enter)(Editor&);
  } modes[] = {{"level select", EnterLevelSelect},
               {"shape view", EnterShapeView},
               {"segment editing", EnterSegmentEdit}};
  for (const auto& mode : modes) {
    mode.enter(editor);
    RunFrame(editor);
    app->platform.ShowStatusOf(editor);
    GetWindowTextW(bar.window, text, 1024);
    const std::string lines = Utf8FromWide(text);
    const StatusSections sections = StatusSectionsOf(editor, app->platform.TimeMs());
    CHECK(c, lines.rfind(sections.values + "\n" + sections.file_name, 0) == 0,
          std::string(mode.mode) + ": the bar reads \"" + lines + "\", the core's values \"" +
              sections.values + "\"");
  }
  // An edit marks the file.
  editor.data.coords.shape_x[editor.tables().level_shape[7]][0] += 1.0;
  app->platform.ShowStatusOf(editor);
  GetWindowTextW(bar.window, text, 1024);
  CHECK(c, Utf8FromWide(text).find("wellory-status.118 *") != std::string::npos,
        "the unsaved mark: " + Utf8FromWide(text));
  std::remove(rom.c_str());
  DestroyMainWindowForTest(window);
}

// Whole device pixels per frame pixel: what the density asks, as far as the
// work area allows; dragging works in frame pixels.
void TestPixelScale(Checker& c) {
  const ClientSize chrome{16, 120};
  struct Case {
    int dpi;
    ClientSize work;
    int scale;
  };
  const Case cases[] = {{96, {1920, 1040}, 1},  {144, {1920, 1040}, 1}, {192, {1600, 1460}, 2},
                        {192, {1600, 1400}, 1}, {288, {3840, 2100}, 3}, {288, {3000, 1500}, 2},
                        {0, {800, 600}, 1},     {192, {0, 0}, 1}};
  for (const Case& t : cases) {
    const int got = ChoosePixelScale(t.dpi, t.work, chrome);
    CHECK(c, got == t.scale,
          std::to_string(t.dpi) + " dpi on " + std::to_string(t.work.width) + "x" +
              std::to_string(t.work.height) + ": scale " + std::to_string(got));
  }
  // At 2, a right-edge drag to a picture 301 device pixels wide gives 150
  // frame pixels: 300 by 374 device pixels of picture.
  const Rect sized = ScaledSizingRect(2, {100, 100, 100 + 16 + 301, 400}, chrome, 2);
  CHECK(c,
        sized.left == 100 && sized.right == 100 + 16 + 300 && sized.top == 100 &&
            sized.bottom == 100 + 120 + 187 * 2,
        "a drag at scale 2");
  // The left edge moves for a left drag; the right one stays.
  const Rect left = ScaledSizingRect(1, {100, 100, 517, 400}, chrome, 2);
  CHECK(c, left.right == 517 && left.left == 517 - 16 - 400, "a left drag at scale 2");

  // The window on this display: at full size the picture is the frame
  // times the scale. WELLORY_EXPECT_PIXEL_SCALE, when set, is the scale the
  // display must give (2 for a display at 192 dots per inch with room).
  auto app = StartedApp(SW_SHOWNOACTIVATE);
  CHECK(c, app != nullptr, "main window");
  if (!app) return;
  SetWindowScale(app->editor, 1.0);
  const int k = app->platform.pixel_scale();
  const ClientSize picture = app->platform.PictureArea();
  std::printf("  pixel scale %d, picture %dx%d device pixels\n", k, picture.width, picture.height);
  CHECK(c, picture.width == 520 * k && picture.height == 650 * k,
        "the picture is the frame times the scale");
  // Started centred on the screen, so wholly on it (its caption too).
  RECT outer{};
  GetWindowRect(app->platform.window(), &outer);
  CHECK(c,
        outer.left >= 0 && outer.top >= 0 && outer.right <= GetSystemMetrics(SM_CXSCREEN) &&
            outer.bottom <= GetSystemMetrics(SM_CYSCREEN),
        "the started window lies on the screen: " + std::to_string(outer.left) + "," +
            std::to_string(outer.top) + " to " + std::to_string(outer.right) + "," +
            std::to_string(outer.bottom));
  char expected[16] = {};
  if (GetEnvironmentVariableA("WELLORY_EXPECT_PIXEL_SCALE", expected, sizeof expected) > 0)
    CHECK(c, k == std::atoi(expected), std::string("the pixel scale is ") + expected);
  // The device pixel (3k - 1, 4k - 1) lies in frame pixel (2, 3).
  SendMessageA(app->platform.window(), WM_MOUSEMOVE, 0, MAKELPARAM(3 * k - 1, 4 * k - 1));
  CHECK(c, app->editor.mouse_x == 2 && app->editor.mouse_y == 3, "the pointer in frame pixels");
  DestroyMainWindowForTest(app->platform.window());
}

}  // namespace wellory
