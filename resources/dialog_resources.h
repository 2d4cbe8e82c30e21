// Dialogs 101 to 104 as templates.
#pragma once

#include "core/dialog_template.h"

namespace wellory {

inline constexpr int kDialogAngleStep = 101;
inline constexpr int kDialogScalePoints = 102;
inline constexpr int kDialogScaleLevel = 103;
inline constexpr int kDialogAbout = 104;
// The About dialog's icon and picture use these numbers, which repeat dialog ids 102 and 104, so a
// resource number identifies something only together with its kind.
inline constexpr int kIconResource = 102;
inline constexpr int kAboutBitmapResource = 104;

// Control ids.
inline constexpr int kIdEdit = 1000;
inline constexpr int kIdOk = 1001;
inline constexpr int kIdLabel = 1002;
inline constexpr int kIdCancel = 1003;
inline constexpr int kIdEditY = 1004;
inline constexpr int kIdScaleEqually = 1007;
inline constexpr int kIdLabelY = 1008;

// An unknown id gets a default-constructed template, not a failure.
const DialogTemplate& DialogResource(int id);

}  // namespace wellory
