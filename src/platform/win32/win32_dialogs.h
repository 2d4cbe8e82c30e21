// Modal dialogs from the core's templates: an in-memory DLGTEMPLATE built
// from the template, run with DialogBoxIndirectParamA, its messages handed
// to the core's dialog procedure through a DialogView.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "core/platform.h"

namespace wellory {

// The window style a control of the template gets (WS_CHILD, WS_VISIBLE,
// the kind's own bits and the template's bits).
DWORD ControlStyle(const DialogControl& control);
// The predefined window class atom of a control's kind (0x0080 button,
// 0x0081 edit, 0x0082 static).
WORD ControlClassAtom(ControlKind kind);

// The template as the words of an in-memory DLGTEMPLATE with its
// DLGITEMTEMPLATEs. The vector's storage is DWORD-aligned at its start, and
// every item starts on a DWORD boundary relative to it.
std::vector<WORD> BuildDialogTemplate(const DialogTemplate& dialog);

// Runs the dialog modally, owned by owner, with resources (icon, bitmap)
// from instance; returns when the procedure has ended it.
void RunModalDialog(HINSTANCE instance, HWND owner, const DialogTemplate& dialog,
                    const DialogHandler& handler);

// The DialogView of a real dialog window.
class Win32DialogView : public DialogView {
 public:
  explicit Win32DialogView(HWND dialog) : dialog_(dialog) {}
  HWND handle() const { return dialog_; }
  std::string GetItemText(int id, int max_chars) override;
  void SetItemText(int id, const std::string& text) override;
  void SetCheck(int id, bool checked) override;
  void EnableItem(int id, bool enabled) override;
  BoxAnswer ShowMessageBox(const MessageBoxRequest& request) override;
  void EndDialog(int result) override;

 private:
  HWND dialog_;
};

// MessageBoxA with the request's text, caption, icon and buttons.
BoxAnswer ShowWin32MessageBox(HWND owner, const MessageBoxRequest& request);

}  // namespace wellory
