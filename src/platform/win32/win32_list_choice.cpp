/*
 * Asks the user to pick one item from a list in a modal dialog and returns its index. The dialog
 * is built in memory as a template, and its procedure adds and fills the list box on opening. The
 * answer travels back as the dialog's result: index plus one, with zero for no choice.
 */
#include "platform/win32/win32_list_choice.h"

#include <vector>

#include "platform/win32/win32_dialogs.h"
#include "platform/win32/win32_text.h"

namespace wellory {
namespace {

constexpr int kListId = 100;
constexpr int kListX = 7, kListY = 30, kListWidth = 186, kListHeight = 80;

// Lives on the caller's stack, which is enough because the modal call does not return until the
// dialog has closed.
struct ListContext {
  const ListChoiceRequest* request = nullptr;
};

// The label and the buttons come from a template; the list box, which the
// templates have no kind for, is made when the dialog opens.
DialogTemplate ListDialogTemplate(const ListChoiceRequest& request) {
  DialogTemplate t;
  t.caption = request.title;
  t.width = 200;
  t.height = 136;
  t.style = style::kPopup | style::kVisible | style::kCaption | style::kDsSetFont |
            style::kDsModalFrame | 0x00080000 /* WS_SYSMENU */;
  t.font_name = "MS Shell Dlg";
  t.font_points = 8;
  t.controls.push_back({ControlKind::Label, -1, request.text, 7, 7, 186, 20, 0, 0, 0});
  t.controls.push_back(
      {ControlKind::DefaultPushButton, IDOK, "OK", 89, 116, 50, 14, style::kTabStop, 0, 0});
  t.controls.push_back(
      {ControlKind::PushButton, IDCANCEL, "Cancel", 143, 116, 50, 14, style::kTabStop, 0, 0});
  return t;
}

INT_PTR CALLBACK ListDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    const auto* context = reinterpret_cast<const ListContext*>(lparam);
    // Dialog units, as in the template: the list spans y 30 to 110, between the label's end at 27
    // and the buttons at 116. MapDialogRect turns them into pixels, which CreateWindowExW expects.
    RECT r{kListX, kListY, kListX + kListWidth, kListY + kListHeight};
    MapDialogRect(dialog, &r);
    HWND list =
        CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                        WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, r.left, r.top,
                        r.right - r.left, r.bottom - r.top, dialog,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), nullptr, nullptr);
    // A control made by hand does not take over the dialog's font.
    SendMessageW(list, WM_SETFONT, SendMessageW(dialog, WM_GETFONT, 0, 0), TRUE);
    for (const std::string& item : context->request->items) {
      const std::wstring wide = WideFromUtf8(item);
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    }
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    SetFocus(list);
    return FALSE;  // the focus is set
  }
  if (message == WM_COMMAND) {
    const int id = LOWORD(wparam);
    // The double click arrives only because the list has LBS_NOTIFY.
    const bool take = id == IDOK || (id == kListId && HIWORD(wparam) == LBN_DBLCLK);
    if (take) {
      const LRESULT selected = SendDlgItemMessageW(dialog, kListId, LB_GETCURSEL, 0, 0);
      // The third item, index 2, ends as 3; an empty list has no selection and ends as 0, like
      // Cancel.
      EndDialog(dialog, selected == LB_ERR ? 0 : selected + 1);
      return TRUE;
    }
    // Esc and the title bar's close button arrive here as IDCANCEL too.
    if (id == IDCANCEL) {
      EndDialog(dialog, 0);
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace

std::optional<std::size_t> ChooseFromWin32List(HINSTANCE instance, HWND owner,
                                               const ListChoiceRequest& request) {
  const std::vector<WORD> words = BuildDialogTemplate(ListDialogTemplate(request));
  ListContext context{&request};
  const INT_PTR result =
      DialogBoxIndirectParamW(instance, reinterpret_cast<LPCDLGTEMPLATEW>(words.data()), owner,
                              ListDialogProc, reinterpret_cast<LPARAM>(&context));
  // Also covers -1, returned when the dialog could not be created.
  if (result <= 0) return std::nullopt;
  return static_cast<std::size_t>(result - 1);
}

}  // namespace wellory
