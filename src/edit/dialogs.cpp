/*
 * Shows the parameter dialogs and carries their input into the editor. Each Show function passes a
 * dialog procedure to Run, which forwards the dialog's events to it until it calls EndDialog. The
 * number dialog is shared: editor.dialog_value tells it which double to show and overwrite, so a
 * caller sets that pointer before Run and clears it after. The scaling dialog keeps its choice of
 * one or two factors in editor.scale_separately.
 */
#include "edit/dialogs.h"

#include "core/modal_calls.h"
#include "dialog_resources.h"
#include "edit/number_text.h"
#include "edit/transforms.h"

namespace wellory {

namespace {

constexpr int kTextBuffer = 32;  // 31 characters and the terminator

void Run(Editor& editor, int dialog,
         bool (*procedure)(Editor&, DialogView&, DialogEvent, int, int)) {
  RunDialog(editor, DialogResource(dialog),
            [&editor, procedure](DialogView& view, DialogEvent event, int id, int code) {
              return procedure(editor, view, event, id, code);
            });
}

}  // namespace

bool NumberDialogProc(Editor& editor, DialogView& view, DialogEvent event, int id, int) {
  if (event == DialogEvent::Init) {
    view.SetItemText(kIdEdit, FormatNumber(editor.dialog_value ? *editor.dialog_value : 0.0));
    return true;
  }
  if (id == kIdOk) {
    const ParsedNumber parsed = ParseNumber(view.GetItemText(kIdEdit, kTextBuffer));
    // Blank text passes this test and closes the dialog with the value unchanged; text that gives
    // no finite number keeps the dialog open.
    if (parsed.status == ParseStatus::NotANumber) {
      Warn(view, "Please enter a number");
      return false;
    }
    if (parsed.status == ParseStatus::Number && editor.dialog_value)
      *editor.dialog_value = parsed.value;
    view.EndDialog(0);
    return false;
  }
  if (id == kIdCancel) view.EndDialog(0);
  return false;
}

bool ScalePointsDialogProc(Editor& editor, DialogView& view, DialogEvent event, int id, int code) {
  if (event == DialogEvent::Init) {
    view.SetItemText(kIdEdit, "100");
    view.SetItemText(kIdEditY, "100");
    // The box and the flag start out in step because the click handler below flips the flag
    // without reading the box.
    view.SetCheck(kIdScaleEqually, true);
    editor.scale_separately = false;
    return true;
  }
  if (id == kIdScaleEqually && code == kBnClicked) {
    editor.scale_separately = !editor.scale_separately;
    view.EnableItem(kIdEditY, editor.scale_separately);
    view.EnableItem(kIdLabelY, editor.scale_separately);
    return false;
  }
  if (id == kIdOk) {
    const ParsedNumber x = ParseNumber(view.GetItemText(kIdEdit, kTextBuffer));
    // Blank text is an error here, unlike in the number dialog, since there is no old value to
    // keep.
    bool error = x.status != ParseStatus::Number;
    // With scale_separately off, x serves both axes: 50 gives the factors 0.5 and 0.5.
    double sy = x.value;
    if (editor.scale_separately) {
      const ParsedNumber y = ParseNumber(view.GetItemText(kIdEditY, kTextBuffer));
      if (y.status != ParseStatus::Number) error = true;
      sy = y.value;
    }
    if (error) {
      Warn(view, "Please enter numbers");
      return false;
    }
    ScaleShape(editor, x.value / 100.0, sy / 100.0);
    view.EndDialog(0);
    return false;
  }
  if (id == kIdCancel) view.EndDialog(0);
  return false;
}

bool AboutDialogProc(Editor&, DialogView& view, DialogEvent event, int id, int) {
  if (event == DialogEvent::Command && id == kIdOk) view.EndDialog(0);
  return false;
}

void ShowAngleStepDialog(Editor& editor) {
  editor.dialog_value = &editor.angle_step;
  Run(editor, kDialogAngleStep, NumberDialogProc);
  editor.dialog_value = nullptr;
}

void ShowScalePointsDialog(Editor& editor) {
  Run(editor, kDialogScalePoints, ScalePointsDialogProc);
}

void ShowScaleLevelDialog(Editor& editor) {
  const int s = CurrentShape(editor);
  // The table holds bytes but the dialog edits a double, so it works on this local; the pointer to
  // it must be cleared before the function returns. The cast back drops the fraction, so 99.9 is
  // stored as 99.
  double v = editor.tables().level_scale[s];
  editor.dialog_value = &v;
  Run(editor, kDialogScaleLevel, NumberDialogProc);
  editor.dialog_value = nullptr;
  // Whatever the dialog ended with, the stored scale stays within 1..255.
  if (!(v >= 1.0)) v = 1.0;
  if (v > 255.0) v = 255.0;
  editor.tables().level_scale[s] = static_cast<std::uint8_t>(v);
}

void ShowAboutDialog(Editor& editor) {
  Run(editor, kDialogAbout, AboutDialogProc);
}

}  // namespace wellory
