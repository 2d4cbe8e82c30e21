/*
 * Turns a dialog template into the in-memory form Windows reads, runs it as a modal dialog and
 * passes its initialisation and command messages to the caller's handler. RunModalDialog lends the
 * handler to TemplateDialogProc through a context on its own stack, and the window carries the
 * pointer to it in its DWLP_USER slot. The handler works on the controls through a Win32DialogView
 * made for each message. Text is UTF-8 on the caller's side and UTF-16 towards Windows, converted
 * at the crossing.
 */
#include "platform/win32/win32_dialogs.h"

#include <string>

#include "platform/win32/win32_text.h"

namespace wellory {

namespace {

// Appends the text as UTF-16 with an end mark. The first conversion only measures; since the
// length is passed explicitly, n counts no end mark, and the last push supplies it. Empty text,
// which the conversion would reject, and a failed conversion both leave just the 0, an empty
// string to the template's reader.
void PushWide(std::vector<WORD>& words, const std::string& text) {
  if (!text.empty()) {
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n > 0) {
      std::wstring wide(static_cast<std::size_t>(n), L'\0');
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
      for (wchar_t c : wide) words.push_back(static_cast<WORD>(c));
    }
  }
  words.push_back(0);
}

// Low word first, as a little-endian DWORD lies in memory: 0x50010080 becomes 0x0080, 0x5001.
void PushDword(std::vector<WORD>& words, DWORD value) {
  words.push_back(static_cast<WORD>(value & 0xFFFFu));
  words.push_back(static_cast<WORD>(value >> 16));
}

void PushShort(std::vector<WORD>& words, int value) {
  words.push_back(static_cast<WORD>(static_cast<std::uint16_t>(static_cast<std::int16_t>(value))));
}

// Pads by one word when the count is odd, so 15 words become 16 and the next one starts at byte
// 32.
void AlignToDword(std::vector<WORD>& words) {
  if (words.size() % 2 != 0) words.push_back(0);
}

struct DialogContext {
  const DialogHandler* handler = nullptr;
};

INT_PTR CALLBACK TemplateDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    auto* context = reinterpret_cast<DialogContext*>(lparam);
    // Stored before the handler runs, because filling in a control during Init can already send
    // WM_COMMAND back here.
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(context));
    Win32DialogView view(dialog);
    return (*context->handler)(view, DialogEvent::Init, 0, 0) ? TRUE : FALSE;
  }
  auto* context = reinterpret_cast<DialogContext*>(GetWindowLongPtrA(dialog, DWLP_USER));
  // Windows sends some messages, such as WM_SETFONT, ahead of WM_INITDIALOG, while the slot is
  // still zero.
  if (!context) return FALSE;
  if (message == WM_COMMAND) {
    Win32DialogView view(dialog);
    const int id = static_cast<int>(LOWORD(wparam));
    // For example, wparam 0x03000065 is control 101 with code 0x0300, EN_CHANGE.
    const int code = static_cast<int>(HIWORD(wparam));
    return (*context->handler)(view, DialogEvent::Command, id, code) ? TRUE : FALSE;
  }
  return FALSE;
}

}  // namespace

namespace {

constexpr WORD kButtonClass = 0x0080;
constexpr WORD kEditClass = 0x0081;
constexpr WORD kStaticClass = 0x0082;

// Each control kind's predefined window class and style bits.
struct ControlClass {
  ControlKind kind;
  WORD atom;
  DWORD style;
};
constexpr ControlClass kControlClasses[] = {
    {ControlKind::Edit, kEditClass, ES_LEFT},
    {ControlKind::Label, kStaticClass, SS_LEFT | WS_GROUP},
    {ControlKind::PushButton, kButtonClass, BS_PUSHBUTTON},
    {ControlKind::DefaultPushButton, kButtonClass, BS_DEFPUSHBUTTON},
    {ControlKind::CheckBox, kButtonClass, BS_AUTOCHECKBOX},
    {ControlKind::Icon, kStaticClass, SS_ICON},
    {ControlKind::GroupBox, kButtonClass, BS_GROUPBOX},
    // The bitmap is centred in the control, which keeps its template size.
    {ControlKind::Picture, kStaticClass, SS_BITMAP | SS_CENTERIMAGE},
};

ControlClass ClassOf(ControlKind kind) {
  for (const ControlClass& entry : kControlClasses) {
    if (entry.kind == kind) return entry;
  }
  // A kind without a row becomes a static control with no style bits of its own.
  return {kind, kStaticClass, 0};
}

}  // namespace

WORD ControlClassAtom(ControlKind kind) {
  return ClassOf(kind).atom;
}

DWORD ControlStyle(const DialogControl& control) {
  return WS_CHILD | WS_VISIBLE | ClassOf(control.kind).style | static_cast<DWORD>(control.style);
}

std::vector<WORD> BuildDialogTemplate(const DialogTemplate& dialog) {
  std::vector<WORD> words;
  const DWORD dialog_style = static_cast<DWORD>(dialog.style);
  PushDword(words, dialog_style);
  PushDword(words, 0);  // extended style
  // Windows reads exactly this many items, so the loop below must append one for each control.
  words.push_back(static_cast<WORD>(dialog.controls.size()));
  PushShort(words, dialog.x);
  PushShort(words, dialog.y);
  PushShort(words, dialog.width);
  PushShort(words, dialog.height);
  words.push_back(0);  // no menu
  words.push_back(0);  // the predefined dialog class
  PushWide(words, dialog.caption);
  // The font fields exist in the layout only under this style bit; written without it, they would
  // be read as the start of the first item.
  if (dialog_style & DS_SETFONT) {
    words.push_back(static_cast<WORD>(dialog.font_points));
    PushWide(words, dialog.font_name);
  }
  for (const DialogControl& control : dialog.controls) {
    // The strings before an item vary in length: 11 fixed words and the caption "Hey" with its end
    // mark make 15, so one word of padding goes in.
    AlignToDword(words);
    PushDword(words, ControlStyle(control));
    PushDword(words, static_cast<DWORD>(control.ex_style));
    PushShort(words, control.x);
    PushShort(words, control.y);
    PushShort(words, control.width);
    PushShort(words, control.height);
    PushShort(words, control.id);  // -1 becomes 0xFFFF, the static id
    // 0xFFFF says that a class atom follows instead of a class name spelled out as a string.
    words.push_back(0xFFFF);
    words.push_back(ControlClassAtom(control.kind));
    if (control.kind == ControlKind::Icon || control.kind == ControlKind::Picture) {
      words.push_back(0xFFFF);  // the text is a resource number
      words.push_back(static_cast<WORD>(control.resource));
    } else {
      PushWide(words, control.text);
    }
    words.push_back(0);  // no creation data
  }
  return words;
}

void RunModalDialog(HINSTANCE instance, HWND owner, const DialogTemplate& dialog,
                    const DialogHandler& handler) {
  const std::vector<WORD> words = BuildDialogTemplate(dialog);
  // The context and the words can live on this stack frame because the modal call returns only
  // after the dialog is gone.
  DialogContext context;
  context.handler = &handler;
  // A Unicode dialog: what is typed reaches the procedure as typed, not
  // through the ANSI code page (which would make a fullwidth digit an ASCII one).
  DialogBoxIndirectParamW(instance, reinterpret_cast<LPCDLGTEMPLATEW>(words.data()), owner,
                          TemplateDialogProc, reinterpret_cast<LPARAM>(&context));
}

std::string Win32DialogView::GetItemText(int id, int max_chars) {
  // Zero or a negative count would turn into a huge size in the casts below.
  if (max_chars <= 0) return {};
  // Read wide and handed on as UTF-8, so that the core sees every character
  // as it is; a buffer of max_chars holds max_chars - 1 and the end mark.
  const auto limit = static_cast<std::size_t>(max_chars - 1);
  std::wstring buffer(static_cast<std::size_t>(max_chars), L'\0');
  const UINT n = GetDlgItemTextW(dialog_, id, buffer.data(), max_chars);
  // n leaves out the end mark, so this cuts the buffer to the characters actually read.
  buffer.resize(n < limit ? n : limit);
  std::string text = Utf8FromWide(buffer);
  if (text.size() > limit) text.resize(limit);
  return text;
}

// On a single-line edit control this sends EN_CHANGE, so the handler can be entered again before
// the call returns.
void Win32DialogView::SetItemText(int id, const std::string& text) {
  SetDlgItemTextW(dialog_, id, WideFromUtf8(text).c_str());
}

void Win32DialogView::SetCheck(int id, bool checked) {
  CheckDlgButton(dialog_, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

void Win32DialogView::EnableItem(int id, bool enabled) {
  EnableWindow(GetDlgItem(dialog_, id), enabled ? TRUE : FALSE);
}

BoxAnswer Win32DialogView::ShowMessageBox(const MessageBoxRequest& request) {
  return ShowWin32MessageBox(dialog_, request);
}

// The leading :: picks the Windows function over this member. It only marks the dialog as ended;
// the modal loop stops once the procedure has returned.
void Win32DialogView::EndDialog(int result) {
  ::EndDialog(dialog_, result);
}

namespace {

constexpr struct {
  BoxButtons buttons;
  UINT type;
} kBoxButtons[] = {
    {BoxButtons::Ok, MB_OK}, {BoxButtons::OkCancel, MB_OKCANCEL}, {BoxButtons::YesNo, MB_YESNO}};

// What the box's answer means; anything else (IDCANCEL, a closed box) is Cancel.
constexpr struct {
  int result;
  BoxAnswer answer;
} kBoxAnswers[] = {{IDOK, BoxAnswer::Ok}, {IDYES, BoxAnswer::Yes}, {IDNO, BoxAnswer::No}};

}  // namespace

BoxAnswer ShowWin32MessageBox(HWND owner, const MessageBoxRequest& request) {
  UINT type = request.icon == BoxIcon::Question ? MB_ICONQUESTION : MB_ICONWARNING;
  // MB_OK is 0, so a request that matches no row shows a plain OK box.
  for (const auto& entry : kBoxButtons) {
    if (entry.buttons == request.buttons) type |= entry.type;
  }
  const std::wstring text = WideFromUtf8(request.text);
  const std::wstring caption = WideFromUtf8(request.caption);
  const int result = MessageBoxW(owner, text.c_str(), caption.c_str(), type);
  for (const auto& entry : kBoxAnswers) {
    if (entry.result == result) return entry.answer;
  }
  return BoxAnswer::Cancel;
}

}  // namespace wellory
