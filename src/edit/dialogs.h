// The parameter dialogs: procedures written against DialogView, and the
// commands that run them through the platform.
#pragma once

#include "core/editor.h"
#include "core/platform.h"

namespace wellory {

bool NumberDialogProc(Editor& editor, DialogView& view, DialogEvent event, int id, int code);
bool ScalePointsDialogProc(Editor& editor, DialogView& view, DialogEvent event, int id, int code);
bool AboutDialogProc(Editor& editor, DialogView& view, DialogEvent event, int id, int code);

void ShowAngleStepDialog(Editor& editor);
void ShowScalePointsDialog(Editor& editor);
void ShowScaleLevelDialog(Editor& editor);
void ShowAboutDialog(Editor& editor);

}  // namespace wellory
