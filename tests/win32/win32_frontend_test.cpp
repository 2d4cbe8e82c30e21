// Tests of what only the Windows front end does: menus rendered from the
// model, dialogs built from the templates, and the window sized against the
// real frame. A console program; it runs under Wine in the smoke test and
// ends with the usual "N passed, N failed" line.
#include <windows.h>

#include <shlobj.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/file_commands.h"
#include "app/main_window.h"
#include "core/command_list.h"
#include "core/frame_buffer.h"
#include "core/menu_model.h"
#include "data/derived_tables.h"
#include "dialog_resources.h"
#include "edit/dialogs.h"
#include "edit/modes.h"
#include "menu_resources.h"
#include "platform/win32/win32_dialogs.h"
#include "platform/win32/win32_menus.h"
#include "platform/win32/win32_platform.h"
#include "win32_test_support.h"

namespace wellory {
namespace {

// Only for failure messages. It names a radio mark just on a checked item, as CompareMenus ignores
// the flag on an unchecked one; a grayed, checked radio item ends in "grayed radio".
std::string Describe(const MenuItem& item) {
  if (item.separator) return "separator";
  std::string d = "\"" + item.text + "\" " + std::to_string(item.command);
  if (item.grayed) d += " grayed";
  if (item.checked) d += item.radio ? " radio" : " checked";
  return d;
}

// Everything a menu shows: texts, commands, marks, graying, nesting. A radio
// flag on an unchecked item shows nothing and is not compared.
void CompareMenus(Checker& c, const Menu& shown, const Menu& model, const std::string& where) {
  // A differing count is reported but does not end the comparison: the items both sides have are
  // still compared one by one, so a failure also shows where the menus part.
  CHECK(c, shown.items.size() == model.items.size(),
        where + ": " + std::to_string(shown.items.size()) + " items shown, model has " +
            std::to_string(model.items.size()));
  const std::size_t n = std::min(shown.items.size(), model.items.size());
  for (std::size_t i = 0; i < n; ++i) {
    const MenuItem& s = shown.items[i];
    const MenuItem& m = model.items[i];
    const std::string at = where + "[" + std::to_string(i) + "]";
    CHECK(c, s.separator == m.separator, at + " separator");
    // A separator carries nothing else to compare. The test is on the model's flag, so a separator
    // shown where the model has a command still goes on and is described in the next message.
    if (m.separator) continue;
    const bool same = s.text == m.text && s.command == m.command && s.grayed == m.grayed &&
                      s.checked == m.checked && (!m.checked || s.radio == m.radio);
    CHECK(c, same, at + ": shown " + Describe(s) + ", model " + Describe(m));
    CHECK(c, s.is_submenu() == m.is_submenu(), at + " submenu");
    // The model decides whether to descend. The path grows with each level, so a message from deep
    // inside names the index and text of each parent.
    if (m.is_submenu()) CompareMenus(c, s.submenu, m.submenu, at + " " + m.text);
  }
}

// Gives a model with the same items and nesting as MakeMainMenu and differing only in text, marks
// and graying. TestMenusKeptInStep relies on that: an added or removed item here would make
// SyncMenu rebuild instead of updating in place.
Menu ChangedMainMenu() {
  Menu menu = MakeMainMenu();
  // What the mode entries and the display commands do to it.
  const int n = GetMenuItemCount(menu);
  // Leaves out the first and the last top-level entry: with 5 entries p runs over 1, 2 and 3.
  for (int p = 1; p <= n - 2; ++p) {
    Menu* sub = GetSubMenu(menu, p);
    // A top-level entry with no submenu gives a null pointer, which ends this loop before its
    // first step.
    for (int i = 0; sub && i < GetMenuItemCount(*sub); ++i) {
      EnableMenuItem(*sub, i, kMfByPosition | kMfGrayed);
    }
  }
  // Changes the text of an item while its command stays, so the update must carry over new text
  // and not only flags.
  SetMenuItemText(menu, cmd::kEditLevel, "&End Edit");
  // First and last command of the group, then the one to mark.
  CheckMenuRadioItem(menu, cmd::kView3d, cmd::kView2d, cmd::kView2d);
  CheckMenuRadioItem(menu, cmd::kOpen, cmd::kClosed, cmd::kClosed);
  // State 0 has neither the grayed nor the checked flag. These two calls come after the loop,
  // which would otherwise gray again whichever of the items lies in the menus it walks.
  SetMenuItemState(menu, cmd::kClaw, 0);
  SetMenuItemState(menu, cmd::kSaveRom, 0);
  return menu;
}

// A round trip: the model becomes a real HMENU, ReadMenu turns that back into a model, and the two
// are compared. The changed bar is there so that graying, marks and replaced text are also covered
// at creation, not only by SyncMenu.
void TestMenusBuiltFromModel(Checker& c) {
  const Menu models[] = {MakeMainMenu(), MakePopupMenu(), ChangedMainMenu()};
  const char* names[] = {"bar 101", "popup 103", "changed bar"};
  for (int k = 0; k < 3; ++k) {
    HMENU handle = BuildMenu(models[k], false);
    CHECK(c, MenuMatchesStructure(handle, models[k]), std::string(names[k]) + " structure");
    CompareMenus(c, ReadMenu(handle), models[k], names[k]);
    // No window owns these menus, so nothing else would destroy them.
    DestroyMenu(handle);
  }
}

// SyncMenu returns false when it updated the menu in place and true when it rebuilt it. It takes
// the handle by reference, so after each call the handle must be read afresh, as the rebuilt case
// below does.
void TestMenusKeptInStep(Checker& c) {
  HMENU handle = BuildMenu(MakeMainMenu(), false);
  const Menu changed = ChangedMainMenu();
  HMENU before = handle;
  CHECK(c, !SyncMenu(handle, changed, false), "same structure updates in place");
  CHECK(c, handle == before, "the same HMENU is kept");
  CompareMenus(c, ReadMenu(handle), changed, "updated bar");
  // And back: marks and graying are cleared again, not only set.
  const Menu fresh = MakeMainMenu();
  SyncMenu(handle, fresh, false);
  CompareMenus(c, ReadMenu(handle), fresh, "restored bar");
  // Another structure replaces the menu.
  Menu shorter = MakeMainMenu();
  // Dropping the last top-level entry is enough to make the structure differ.
  shorter.items.pop_back();
  CHECK(c, SyncMenu(handle, shorter, false), "a different structure rebuilds");
  CompareMenus(c, ReadMenu(handle), shorter, "rebuilt bar");
  // This is the handle SyncMenu left behind, not necessarily the one BuildMenu gave.
  DestroyMenu(handle);
}

std::string Describe(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
         std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

// A ROM image with the signature and nothing else, in the temp directory.
std::string WriteTestRom(const char* name) {
  // GetTempPathA returns the directory with its trailing backslash, so the name can be appended
  // directly.
  char dir[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, dir);
  const std::string path = std::string(dir) + name;
  std::vector<unsigned char> rom(2048, 0);
  rom[0] = 0x3B;
  rom[1] = 0x01;
  rom[2] = 0xCE;
  rom[3] = 0x3C;
  // If the file cannot be created the path is returned all the same, and the failure shows later
  // in the check that the ROM opened the level select. Removing the file is up to the caller.
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(rom.data(), 1, rom.size(), file);
    std::fclose(file);
  }
  return path;
}

// The class name in lower case, since the system registers its controls as "Button", "Edit" and
// "Static" while the checks compare with lower-case names.
std::string ClassOf(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  std::string s = name;
  // Changes only A to Z, so the result does not depend on the locale.
  for (char& ch : s) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
  return s;
}

std::string TextOf(HWND window) {
  char text[256] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// Returning FALSE leaves each message to the dialog manager. The template is thus tested by
// itself, without the core's procedure changing texts or states first.
INT_PTR CALLBACK QuietDialogProc(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}

// Creates each dialog modeless from its template, then reads back what Windows made of it:
// caption, style, size, font, and the child windows in step with the template's control list.
// Being modeless, the dialogs need no message loop.
void TestDialogTemplates(Checker& c) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  for (int id : {kDialogAngleStep, kDialogScalePoints, kDialogScaleLevel, kDialogAbout}) {
    const DialogTemplate& dialog = DialogResource(id);
    const std::string where = "dialog " + std::to_string(id);
    // Holds the template that the next call reads through a raw pointer, so it must live until the
    // dialog exists.
    const std::vector<WORD> words = BuildDialogTemplate(dialog);
    HWND window = CreateDialogIndirectParamA(
        instance, reinterpret_cast<LPCDLGTEMPLATEA>(words.data()), nullptr, QuietDialogProc, 0);
    CHECK(c, window != nullptr, where + " is created");
    if (!window) continue;
    CHECK(c, TextOf(window) == dialog.caption, where + " caption \"" + TextOf(window) + "\"");
    const auto style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    // WS_CAPTION consists of two bits, one of them WS_BORDER, so the whole mask is compared; a
    // test for nonzero would accept a plain border.
    CHECK(c, (style & WS_CAPTION) == WS_CAPTION && (style & WS_POPUP) && !(style & WS_SYSMENU),
          where + " caption without a system menu");

    // The dialog's own size in dialog units, through the dialog's font.
    RECT expected{0, 0, dialog.width, dialog.height};
    // Dialog units depend on the font the dialog was created with, so the expected pixels can only
    // be worked out with the live window.
    MapDialogRect(window, &expected);
    RECT client{};
    GetClientRect(window, &client);
    CHECK(c, client.right == expected.right && client.bottom == expected.bottom,
          where + " client " + std::to_string(client.right) + "x" + std::to_string(client.bottom) +
              ", expected " + std::to_string(expected.right) + "x" +
              std::to_string(expected.bottom));

    auto font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
    LOGFONTA logfont{};
    // Without a font GetObjectA is not called and logfont stays zeroed, so the name and height
    // checks below fail with a message and do not crash.
    CHECK(c, font && GetObjectA(font, sizeof logfont, &logfont) != 0, where + " has a font");
    CHECK(c, std::string(logfont.lfFaceName) == dialog.font_name,
          where + " font \"" + std::string(logfont.lfFaceName) + "\"");
    HDC dc = GetDC(nullptr);
    // A negative lfHeight asks for a character height instead of a cell height. 8 points at 96 dpi
    // are 8 * 96 / 72 = 10.67, which MulDiv rounds to 11, giving -11.
    const int height = -MulDiv(dialog.font_points, GetDeviceCaps(dc, LOGPIXELSY), 72);
    ReleaseDC(nullptr, dc);
    CHECK(c, logfont.lfHeight == height,
          where + " font height " + std::to_string(logfont.lfHeight));

    // The controls, in template (and so tab and z) order.
    HWND child = GetWindow(window, GW_CHILD);
    // The child windows and the template's controls advance together, one step each per round, so
    // a control out of order shows up as a wrong id, class or place.
    for (const DialogControl& control : dialog.controls) {
      const std::string at =
          where + " control " + std::to_string(control.id) + " \"" + control.text + "\"";
      CHECK(c, child != nullptr, at + " exists");
      // Once the children run out there is none for the later controls either, so the loop ends
      // here and does not go on with a null handle.
      if (!child) break;
      // The item template stores the id in 16 bits, so -1 reads back as 0xFFFF.
      CHECK(c, GetDlgCtrlID(child) == (control.id == -1 ? 0xFFFF : control.id), at + " id");
      const std::string cls = ClassOf(child);
      const WORD atom = ControlClassAtom(control.kind);
      // The template names a class by its atom, the window by its name. An atom other than the two
      // listed is expected to be a static control.
      CHECK(c,
            cls == (atom == 0x0080   ? "button"
                    : atom == 0x0081 ? "edit"
                                     : "static"),
            at + " class " + cls);
      const auto child_style = static_cast<DWORD>(GetWindowLongA(child, GWL_STYLE));
      // WS_VISIBLE is left out of the comparison. The other bits must be present in the child;
      // bits the system adds on its own are accepted, as the check below masks with the wanted
      // ones.
      DWORD want = ControlStyle(control) & ~static_cast<DWORD>(WS_VISIBLE);
      const auto ex = static_cast<DWORD>(GetWindowLongA(child, GWL_EXSTYLE));
      if (control.kind == ControlKind::Edit && (want & WS_BORDER)) {
        // The dialog manager draws an edit field's border as a sunken edge.
        CHECK(c, (child_style & WS_BORDER) || (ex & WS_EX_CLIENTEDGE), at + " border");
        // The border has just been checked in either of its forms, so it must not be demanded
        // again as a plain style bit.
        want &= ~static_cast<DWORD>(WS_BORDER);
      }
      CHECK(c, (child_style & want) == want, at + " style");
      CHECK(c, (ex & control.ex_style) == control.ex_style, at + " extended style");
      if (control.kind == ControlKind::Icon) {
        CHECK(c, SendMessageA(child, STM_GETICON, 0, 0) != 0, at + " shows icon 102");
      } else if (control.kind == ControlKind::Picture) {
        CHECK(c, SendMessageA(child, STM_GETIMAGE, IMAGE_BITMAP, 0) != 0, at + " shows bitmap");
      } else if (control.kind != ControlKind::Edit) {
        // Edit fields are left out here, and icons and pictures are checked by the image they
        // hold.
        CHECK(c, TextOf(child) == control.text, at + " text \"" + TextOf(child) + "\"");
      }
      // A static control that shows an icon takes its size from the icon, so the template's width
      // and height do not hold for it.
      if (control.kind != ControlKind::Icon) {
        // The dialog manager converts the corner and the size separately.
        RECT corner{control.x, control.y, 0, 0};
        RECT size{0, 0, control.width, control.height};
        // Mapping both in one rectangle would round differently. With a base width of 7 pixels, x
        // 1 and width 2 give 2 + 4 = 6 for the right edge, while a right edge of 3 units mapped at
        // once gives 5.
        MapDialogRect(window, &corner);
        MapDialogRect(window, &size);
        const RECT want_rect{corner.left, corner.top, corner.left + size.right,
                             corner.top + size.bottom};
        RECT got{};
        GetWindowRect(child, &got);
        // GetWindowRect answers in screen coordinates. Mapping from the null window brings both
        // corners of the rectangle into the dialog's client area, where the template's coordinates
        // start.
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&got), 2);
        // RECT is four LONGs with no padding, so comparing the bytes compares the four fields.
        CHECK(c, std::memcmp(&got, &want_rect, sizeof got) == 0,
              at + " place " + Describe(got) + ", expected " + Describe(want_rect));
      }
      // Both sides are reduced to true or false first, because the template's flag and WS_DISABLED
      // need not be the same bit.
      CHECK(c, ((child_style & WS_DISABLED) != 0) == ((control.style & style::kDisabled) != 0),
            at + " enabled state");
      child = GetWindow(child, GW_HWNDNEXT);
    }
    // A child left over means the dialog has more controls than the template. After the early
    // break the child is null too, so a missing control is not reported a second time here.
    CHECK(c, child == nullptr, where + " has no extra controls");
    DestroyWindow(window);
  }
}

// A platform whose dialogs type into their fields and press their buttons
// once the core's procedure has set them up.
class ScriptedDialogPlatform : public Win32Platform {
 public:
  using Win32Platform::Win32Platform;
  // Runs once the core has handled Init, with the dialog's handle and view; left empty, nothing is
  // scripted. It must see to it that the dialog gets closed, for no user is there to do it.
  std::function<void(HWND, DialogView&)> after_init;
  void RunDialog(const DialogTemplate& dialog, const DialogHandler& handler) override {
    // Captures by reference, which holds as long as RunModalDialog returns only when the dialog
    // has ended.
    DialogHandler wrapped = [&](DialogView& view, DialogEvent event, int id, int code) {
      // The core's handler goes first, so the script sees fields that are already filled and can
      // overwrite them. Its result is passed on unchanged.
      const bool result = handler(view, event, id, code);
      if (event == DialogEvent::Init && after_init) {
        // The downcast relies on RunModalDialog handing out Win32DialogView objects; another kind
        // of view would make it undefined.
        after_init(static_cast<Win32DialogView&>(view).handle(), view);
      }
      return result;
    };
    RunModalDialog(GetModuleHandleA(nullptr), nullptr, dialog, wrapped);
  }
};

// The flags the real file dialogs get for the four file commands.
class FileFlagsPlatform : public Win32Platform {
 public:
  using Win32Platform::Win32Platform;
  std::vector<DWORD> flags;
  std::optional<std::string> ShowFileDialog(const FileDialogRequest& request) override {
    // Records the flags and opens no dialog; the empty result below stands for no file chosen. The
    // order of the entries is the order of the commands.
    flags.push_back(OpenFileNameFlags(request));
    return std::nullopt;
  }
};

void TestFileDialogFlags(Checker& c) {
  // The platform is declared before the editor that refers to it, so the editor is destroyed
  // first. Bind then gives the platform its way back to the editor, before a command runs.
  FileFlagsPlatform platform(GetModuleHandleA(nullptr));
  auto editor = std::make_unique<Editor>(platform);
  platform.Bind(*editor);
  LoadRomFile(*editor);
  LoadTldFile(*editor);
  SaveRomFile(*editor);
  SaveTldFile(*editor);
  // Opening demands that the file exists; saving asks before it overwrites one. The other flags
  // are the same.
  const DWORD open = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  const DWORD save = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  // Two opens and two saves, in the order of the calls above.
  CHECK(c, platform.flags == (std::vector<DWORD>{open, open, save, save}),
        "the file dialogs' flags");
}

// Posts the notification a clicked button would send to its dialog. Posting and not sending
// matters: the script runs inside initialisation, and the click must wait until that is over and
// the dialog's message loop runs. Several presses are handled in the order they were posted.
void Press(HWND dialog, int id) {
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void TestDialogsDriveTheCoreProcedures(Checker& c) {
  ScriptedDialogPlatform platform(GetModuleHandleA(nullptr));
  auto editor = std::make_unique<Editor>(platform);
  platform.Bind(*editor);

  // Angle Step shows the value with %g, and OK parses the field back.
  std::string shown;
  editor->angle_step = 15.0;
  platform.after_init = [&](HWND dialog, DialogView& view) {
    // Read before the next line overwrites the field, otherwise the initial text would be lost.
    shown = view.GetItemText(kIdEdit, 32);
    view.SetItemText(kIdEdit, "7.5");
    // Esc reaches the procedure as IDCANCEL and does not close the dialog;
    // OK then does.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    Press(dialog, kIdOk);
  };
  ShowAngleStepDialog(*editor);
  CHECK(c, shown == "15", "Angle Step shows \"" + shown + "\"");
  // 7.5 is exact in binary, so comparing with == is sound.
  CHECK(c, editor->angle_step == 7.5, "Angle Step stored " + std::to_string(editor->angle_step));

  // A field is read through a 32-character buffer: 31 characters at most.
  std::string read;
  platform.after_init = [&](HWND dialog, DialogView& view) {
    view.SetItemText(kIdEdit, std::string(40, '7'));
    read = view.GetItemText(kIdEdit, 32);
    // This is the dialog's own Cancel button, unlike the IDCANCEL that Esc sends. Without it the
    // call below would not return.
    Press(dialog, kIdCancel);
  };
  ShowAngleStepDialog(*editor);
  CHECK(c, read.size() == 31, "a long field reads as " + std::to_string(read.size()) + " chars");
  // The 7.5 comes from the first run of the dialog, so the two halves of this test depend on their
  // order.
  CHECK(c, editor->angle_step == 7.5, "Cancel keeps the step");

  // Scale Points: the check box starts checked and its click enables the Y
  // field, through the core's procedure.
  bool y_enabled_before = true;
  // This flag and its two neighbours start with the value the checks below reject, so a script
  // that never ran cannot pass them.
  bool y_enabled_after = false;
  bool checked = false;
  platform.after_init = [&](HWND dialog, DialogView&) {
    checked = IsDlgButtonChecked(dialog, kIdScaleEqually) == BST_CHECKED;
    y_enabled_before = IsWindowEnabled(GetDlgItem(dialog, kIdEditY)) != FALSE;
    // Sent, not posted: the click and the notification to the dialog are finished when the call
    // returns, so the next line already sees the Y field's new state.
    SendMessageA(GetDlgItem(dialog, kIdScaleEqually), BM_CLICK, 0, 0);
    y_enabled_after = IsWindowEnabled(GetDlgItem(dialog, kIdEditY)) != FALSE;
    Press(dialog, kIdCancel);
  };
  ShowScalePointsDialog(*editor);
  CHECK(c, checked, "Scale equally starts checked");
  CHECK(c, !y_enabled_before, "the Y field starts disabled");
  CHECK(c, y_enabled_after, "unchecking Scale equally enables the Y field");
}

void TestWindowSizing(Checker& c) {
  auto app = CreatedApp();
  CHECK(c, app != nullptr, "main window is created");
  if (!app) return;
  HWND window = app->platform.window();

  // Every client size the scale rule gives comes out exact.
  for (double scale : {1.0, 0.8, 0.5, 0.4, 0.25}) {
    const ClientSize want = ClientSizeForScale(scale);
    SizeWindowForClient(window, want.width, want.height);
    RECT client{};
    GetClientRect(window, &client);
    CHECK(c, client.right == want.width && client.bottom == want.height,
          "scale " + std::to_string(scale) + ": client " + std::to_string(client.right) + "x" +
              std::to_string(client.bottom) + ", wanted " + std::to_string(want.width) + "x" +
              std::to_string(want.height));
  }

  // WM_SIZING keeps the proportion against the window's real frame: after
  // moving to the adjusted rectangle the client area is cw by cw*650/520
  // (width-driven) or ch*520/650 by ch (height-driven).
  SizeWindowForClient(window, 260, 325);
  struct Drag {
    int edge;
    int dx, dy;  // how far the dragged edge or corner moves
  };
  const Drag drags[] = {{WMSZ_RIGHT, 100, 0},  {WMSZ_LEFT, 60, 0},        {WMSZ_BOTTOM, 0, 130},
                        {WMSZ_TOP, 0, 90},     {WMSZ_BOTTOMRIGHT, 40, 7}, {WMSZ_TOPLEFT, 52, 300},
                        {WMSZ_BOTTOM, 0, 900}, {WMSZ_RIGHT, 700, 0}};
  for (const Drag& drag : drags) {
    RECT outer{};
    GetWindowRect(window, &outer);
    RECT proposed = outer;
    if (drag.edge == WMSZ_LEFT || drag.edge == WMSZ_TOPLEFT || drag.edge == WMSZ_BOTTOMLEFT) {
      proposed.left -= drag.dx;
    } else {
      proposed.right += drag.dx;
    }
    if (drag.edge == WMSZ_TOP || drag.edge == WMSZ_TOPLEFT || drag.edge == WMSZ_TOPRIGHT) {
      proposed.top -= drag.dy;
    } else {
      proposed.bottom += drag.dy;
    }
    RECT adjusted = proposed;
    CHECK(c,
          SendMessageA(window, WM_SIZING, static_cast<WPARAM>(drag.edge),
                       reinterpret_cast<LPARAM>(&adjusted)) == TRUE,
          "WM_SIZING returns TRUE");
    SetWindowPos(window, nullptr, adjusted.left, adjusted.top, adjusted.right - adjusted.left,
                 adjusted.bottom - adjusted.top, SWP_NOZORDER);
    // The picture: the client area above the status bar.
    RECT client{};
    GetClientRect(window, &client);
    client.bottom -= StatusBarHeight(app->platform.status_bar());
    const bool height_driven = drag.edge == WMSZ_TOP || drag.edge == WMSZ_BOTTOM;
    const std::string at = "drag " + std::to_string(drag.edge) + ": client " +
                           std::to_string(client.right) + "x" + std::to_string(client.bottom);
    if (height_driven) {
      CHECK(c, client.bottom <= 650 && client.right == client.bottom * 520 / 650, at);
    } else {
      CHECK(c, client.right <= 520 && client.bottom == client.right * 650 / 520, at);
    }
    // The edges opposite the dragged ones stay put.
    const bool moves_left =
        drag.edge == WMSZ_LEFT || drag.edge == WMSZ_TOPLEFT || drag.edge == WMSZ_BOTTOMLEFT;
    const bool moves_top =
        drag.edge == WMSZ_TOP || drag.edge == WMSZ_TOPLEFT || drag.edge == WMSZ_TOPRIGHT;
    CHECK(c, moves_left ? adjusted.right == outer.right : adjusted.left == outer.left,
          at + " horizontal anchor");
    CHECK(c, moves_top ? adjusted.bottom == outer.bottom : adjusted.top == outer.top,
          at + " vertical anchor");
  }
  // The longest drags end at the full frame.
  const ClientSize picture = app->platform.PictureArea();
  CHECK(c, picture.width == 520 && picture.height == 650, "a long drag stops at 520x650");
  DestroyMainWindowForTest(window);
}

void TestStartedWindowShowsTheModel(Checker& c) {
  auto app = StartedApp(SW_HIDE);
  CHECK(c, app != nullptr, "main window is created");
  if (!app) return;
  HWND window = app->platform.window();
  CompareMenus(c, ReadMenu(GetMenu(window)), app->editor.main_menu, "started bar");
  CompareMenus(c, ReadMenu(app->platform.popup_menu()), app->editor.popup_menu, "started popup");
  // Client size for the screen's scale.
  const ClientSize want = ClientSizeForScale(app->editor.window_scale);
  ClientSize picture = app->platform.PictureArea();
  CHECK(c, picture.width == want.width && picture.height == want.height, "started client size");

  // WM_SIZE goes through the scale rule; a minimised window keeps its scale
  // (its client width of 0 would otherwise collapse the restored window).
  SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(260, 300));
  picture = app->platform.PictureArea();
  CHECK(c, app->editor.window_scale == 0.5, "WM_SIZE 260 gives scale 0.5");
  CHECK(c, picture.width == 260 && picture.height == 325,
        "WM_SIZE 260 gives a client of " + std::to_string(picture.width) + "x" +
            std::to_string(picture.height));
  SendMessageA(window, WM_SIZE, SIZE_MINIMIZED, 0);
  CHECK(c, app->editor.window_scale == 0.5, "a minimised window keeps its scale");

  // Below the platform's smallest window, and maximised: the window ends at
  // a client size that matches the scale it ends with.
  auto consistent = [&](const std::string& what) {
    const ClientSize now = app->platform.PictureArea();
    const ClientSize want_now = ClientSizeForScale(app->editor.window_scale);
    CHECK(c, now.width == want_now.width && now.height == want_now.height,
          what + ": client " + std::to_string(now.width) + "x" + std::to_string(now.height) +
              " at scale " + std::to_string(app->editor.window_scale));
  };
  for (int width : {0, 20}) {
    SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, 10));
    consistent("WM_SIZE " + std::to_string(width));
  }
  ShowWindow(window, SW_MAXIMIZE);
  CHECK(c, app->editor.window_scale == 1.0, "maximising sets scale 1");
  consistent("maximised");
  ShowWindow(window, SW_RESTORE);
  consistent("restored");

  // A file dropped on the window loads as the command line's does.
  const std::string path = WriteTestRom("wellory-drop-test.118");
  HGLOBAL memory = DropFilesFor(std::wstring(path.begin(), path.end()));
  CHECK(c, app->editor.mode == EditorMode::Attract, "starts in the start-up animation");
  SendMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
  CHECK(c, app->editor.mode == EditorMode::LevelSelect, "a dropped ROM opens the level select");
  CHECK(c, !app->editor.mouse_latch, "a dropped file sets no click latch");
  std::remove(path.c_str());
  DestroyMainWindowForTest(window);
}

// CPU time of the whole process, all threads, in kernel and user mode. FILETIME counts units of
// 100 ns, so 25,000,000 units become 2500 ms. Useful only as a difference between two calls.
ULONGLONG ProcessCpuMs() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto ms = [](const FILETIME& t) {
    return ((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000;
  };
  return ms(kernel) + ms(user);
}

void CALLBACK QuitLoop(HWND window, UINT, UINT_PTR timer, DWORD) {
  // Windows timers repeat, so without this the timer would fire again in a later loop.
  KillTimer(window, timer);
  PostQuitMessage(0);
}

// What one run of the main loop used, as differences between the counters after and before it.
struct LoopRun {
  std::uint64_t frames = 0;
  ULONGLONG wall_ms = 0;
  ULONGLONG cpu_ms = 0;
};

// Runs the main loop for about duration_ms.
LoopRun RunLoopFor(Win32App& app, UINT duration_ms) {
  // QuitLoop is called when the loop dispatches the timer message, and the quit message it posts
  // ends RunMainLoop. Such messages arrive late when the thread is busy, so the checks use the
  // measured time and not the duration asked for.
  SetTimer(app.platform.window(), 1, duration_ms, QuitLoop);
  // A running total, so frames presented before the loop started are subtracted at the end.
  const std::uint64_t frames = app.platform.presented_frames();
  const ULONGLONG cpu = ProcessCpuMs();
  const ULONGLONG start = GetTickCount64();
  RunMainLoop(app);
  return {app.platform.presented_frames() - frames, GetTickCount64() - start, ProcessCpuMs() - cpu};
}

// The loop neither spins nor stalls: outside the start-up animation at most
// one frame per display refresh, and the thread mostly idle in every mode.
// Only upper bounds are checked, so a slow or busy machine cannot fail it.
void TestFramesArePaced(Checker& c) {
  auto attract = StartedApp(SW_SHOWNOACTIVATE);
  CHECK(c, attract != nullptr, "main window for the animation is created");
  if (attract) {
    HWND window = attract->platform.window();
    const LoopRun run = RunLoopFor(*attract, 700);
    CHECK(c, run.frames >= 1, "the start-up animation runs");
    // Its frames take at least 16 ms each.
    CHECK(
        c, run.frames <= run.wall_ms / 16 + 2,
        std::to_string(run.frames) + " animation frames in " + std::to_string(run.wall_ms) + " ms");
    CHECK(c, run.cpu_ms * 2 <= run.wall_ms,
          "the animation's waits sleep: " + std::to_string(run.cpu_ms) + " ms CPU in " +
              std::to_string(run.wall_ms) + " ms");
    DestroyMainWindowForTest(window);
  }

  auto app = StartedApp(SW_SHOWNOACTIVATE);
  CHECK(c, app != nullptr, "main window is created");
  if (!app) return;
  HWND window = app->platform.window();
  const std::string path = WriteTestRom("wellory-pacing-test.118");
  OpenFileByPath(app->editor, path);
  std::remove(path.c_str());
  CHECK(c, app->editor.mode == EditorMode::LevelSelect, "the level select runs");
  const int refresh = static_cast<int>(1'000'000'000 / app->pacer.period_ns);
  const LoopRun run = RunLoopFor(*app, 1000);
  CHECK(c, run.frames >= 1, "level select frames run");
  CHECK(c, run.frames <= run.wall_ms * static_cast<ULONGLONG>(refresh) * 5 / 4000 + 5,
        std::to_string(run.frames) + " frames in " + std::to_string(run.wall_ms) + " ms at " +
            std::to_string(refresh) + " Hz");
  CHECK(c, run.cpu_ms * 2 <= run.wall_ms,
        "the loop idles between frames: " + std::to_string(run.cpu_ms) + " ms CPU in " +
            std::to_string(run.wall_ms) + " ms");
  std::printf("  pacing: %llu frames in %llu ms at %d Hz, %llu ms CPU\n",
              static_cast<unsigned long long>(run.frames),
              static_cast<unsigned long long>(run.wall_ms), refresh,
              static_cast<unsigned long long>(run.cpu_ms));
  DestroyMainWindowForTest(window);
}

// What the window shows, read back: the colour of each device pixel of the
// picture (520 x 650 frame pixels of k x k device pixels), as 0x00RRGGBB.
std::vector<std::uint32_t> ShownPicture(HWND window, int k) {
  const int width = kFrameWidth * k;
  const int height = kFrameHeight * k;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<std::uint32_t> shown(static_cast<std::size_t>(width) * height, 0xFFFFFFFF);
  HDC window_dc = GetDC(window);
  HDC copy_dc = CreateCompatibleDC(window_dc);
  void* bits = nullptr;
  HBITMAP copy = CreateDIBSection(window_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (copy && bits) {
    HGDIOBJ old = SelectObject(copy_dc, copy);
    BitBlt(copy_dc, 0, 0, width, height, window_dc, 0, 0, SRCCOPY);
    GdiFlush();
    std::memcpy(shown.data(), bits, shown.size() * sizeof shown[0]);
    SelectObject(copy_dc, old);
  }
  if (copy) DeleteObject(copy);
  DeleteDC(copy_dc);
  ReleaseDC(window, window_dc);
  return shown;
}

// A frame is sent to the window only where it differs from the one shown,
// and the window then shows every pixel as a whole copy would: frames that
// change in a pixel, a few scattered pixels, a rectangle, or not at all; at
// any pixel scale (the density test runs it at 2).
void TestPresentingTheChangeShowsTheWholeFrame(Checker& c) {
  auto app = StartedApp(SW_SHOWNOACTIVATE);
  CHECK(c, app != nullptr, "main window");
  if (!app) return;
  HWND window = app->platform.window();
  const int k = app->platform.pixel_scale();
  std::printf("  presenting at pixel scale %d\n", k);
  FrameBuffer& frame = app->editor.frame;
  std::uint32_t seed = 24;
  auto random = [&seed](std::uint32_t below) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % below;
  };
  for (auto& pixel : frame.pixels) pixel = static_cast<std::uint8_t>(random(128));
  app->platform.PresentFrame(frame);
  const struct {
    const char* what;
    int pixels;      // single pixels changed anywhere
    int rect_width;  // and one rectangle of this size, if not 0
    int rect_height;
    bool corners;  // and the first and last pixels
  } rounds[] = {
      {"one pixel", 1, 0, 0, false},       {"scattered pixels", 7, 0, 0, false},
      {"a rectangle", 0, 129, 129, false}, {"nothing", 0, 0, 0, false},
      {"a row", 0, kFrameWidth, 1, false}, {"a column and a pixel", 1, 1, kFrameHeight, false},
      {"two far corners", 0, 0, 0, true}};
  for (const auto& round : rounds) {
    for (int i = 0; i < round.pixels; ++i) {
      const std::size_t at = random(kFrameBytes);
      frame.pixels[at] = static_cast<std::uint8_t>((frame.pixels[at] + 1 + random(126)) % 128);
    }
    if (round.corners) {
      frame.pixels.front() = static_cast<std::uint8_t>((frame.pixels.front() + 1) % 128);
      frame.pixels.back() = static_cast<std::uint8_t>((frame.pixels.back() + 1) % 128);
    }
    if (round.rect_width > 0) {
      const int x0 = static_cast<int>(random(kFrameWidth - round.rect_width + 1));
      const int y0 = static_cast<int>(random(kFrameHeight - round.rect_height + 1));
      const auto colour = static_cast<std::uint8_t>(random(128));
      for (int y = y0; y < y0 + round.rect_height; ++y) {
        for (int x = x0; x < x0 + round.rect_width; ++x) {
          frame.pixels[static_cast<std::size_t>(y * kFrameWidth + x)] = colour;
        }
      }
    }
    app->platform.PresentFrame(frame);
    const std::vector<std::uint32_t> shown = ShownPicture(window, k);
    int wrong = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const std::size_t x = i % (kFrameWidth * k) / k;
      const std::size_t y = i / (kFrameWidth * k) / k;
      const PaletteEntry& entry = frame.palette[frame.pixels[y * kFrameWidth + x]];
      const std::uint32_t want =
          (std::uint32_t{entry.red} << 16) | (std::uint32_t{entry.green} << 8) | entry.blue;
      if ((shown[i] & 0xFFFFFF) != want) ++wrong;
    }
    CHECK(c, wrong == 0,
          std::string(round.what) + ": " + std::to_string(wrong) +
              " device pixels not as the frame's");
  }
  DestroyMainWindowForTest(window);
}

// The core's double arithmetic gives the same results in this build as on
// x86-64 Linux: a compiler setting that keeps wider intermediates (x87)
// moves truncated results by one. A few length codes and direction sector
// bounds, each on an edge where that shows.
void TestCoreArithmeticAsOnLinux(Checker& c) {
  // Pairs of a mean and its expected code; the codes fall as the mean rises.
  const int lengths[][2] = {{0, 856},  {14, 720},  {20, 674},  {50, 511},  {64, 459},
                            {65, 455}, {100, 364}, {200, 231}, {299, 169}, {360, 146}};
  for (const auto& [mean, code] : lengths) {
    const int got = LengthCodeForMean(mean);
    CHECK(c, got == code,
          "length code for mean " + std::to_string(mean) + " is " + std::to_string(got) +
              ", expected " + std::to_string(code));
  }
  // dx, dy and the expected code. The entries are pairs one unit of dy apart that fall on either
  // side of a sector bound: (100, 17) is still 0 and (100, 18) already 1. Code 0 borders on 15, so
  // the codes run in a circle.
  const int directions[][3] = {{100, 17, 0},   {100, 18, 1},   {100, -21, 0},
                               {100, -22, 15}, {-100, -17, 8}, {-100, -18, 9}};
  for (const auto& [dx, dy, code] : directions) {
    const int got = DirectionCode(dx, dy);
    CHECK(c, got == code,
          "direction code of (" + std::to_string(dx) + "," + std::to_string(dy) + ") is " +
              std::to_string(got) + ", expected " + std::to_string(code));
  }
}

}  // namespace
}  // namespace wellory

// With names on the command line, only the cases of those names run.
int main(int argc, char** argv) {
  using namespace wellory;
  struct Case {
    const char* name;
    void (*run)(Checker&);
  };
  const Case cases[] = {
      {"CoreArithmeticAsOnLinux", TestCoreArithmeticAsOnLinux},
      {"MenusBuiltFromModel", TestMenusBuiltFromModel},
      {"MenusKeptInStep", TestMenusKeptInStep},
      {"DialogTemplates", TestDialogTemplates},
      {"DialogsDriveTheCoreProcedures", TestDialogsDriveTheCoreProcedures},
      {"FileDialogFlags", TestFileDialogFlags},
      {"WindowSizing", TestWindowSizing},
      {"StartedWindowShowsTheModel", TestStartedWindowShowsTheModel},
      {"FramesArePaced", TestFramesArePaced},
      {"PresentingTheChangeShowsTheWholeFrame", TestPresentingTheChangeShowsTheWholeFrame},
      {"UnicodeFileNames", TestUnicodeFileNames},
      {"KeysFromMessages", TestKeysFromMessages},
      {"PostedCommandsNeedAnEnabledItem", TestPostedCommandsNeedAnEnabledItem},
      {"DropsWaitForModals", TestDropsWaitForModals},
      {"DialogFolders", TestDialogFolders},
      {"FullwidthDigitIsNoNumber", TestFullwidthDigitIsNoNumber},
      {"LongAngleStepAsOnLinux", TestLongAngleStepAsOnLinux},
      {"SizedWithoutWmSizing", TestSizedWithoutWmSizing},
      {"StatusBarShowsTheCoreText", TestStatusBarShowsTheCoreText},
      {"PixelScale", TestPixelScale},
      {"WarningBoxesGiveTheReason", TestWarningBoxesGiveTheReason},
  };
  int passed = 0;
  int failed = 0;
  for (const Case& test : cases) {
    bool chosen = argc < 2;
    for (int i = 1; i < argc; ++i) chosen = chosen || std::strcmp(argv[i], test.name) == 0;
    if (!chosen) continue;
    Checker checker;
    checker.test = test.name;
    const ULONGLONG start = GetTickCount64();
    test.run(checker);
    std::printf("%s %s (%llu ms)\n", checker.failures == 0 ? "ok  " : "FAIL", test.name,
                static_cast<unsigned long long>(GetTickCount64() - start));
    if (checker.failures == 0) {
      ++passed;
    } else {
      ++failed;
    }
  }
  std::printf("%d passed, %d failed\n", passed, failed);
  std::fflush(stdout);
  return failed == 0 ? 0 : 1;
}
