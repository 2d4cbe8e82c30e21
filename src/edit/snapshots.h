// Copy, Paste and Undo of one whole shape.
#pragma once

#include "core/editor.h"

namespace wellory {

void TakeSnapshot(Editor& editor, ShapeSnapshot& target);
void RestoreSnapshot(Editor& editor, const ShapeSnapshot& source);
void CopyShape(Editor& editor);
void PasteShape(Editor& editor);
void UndoShapeEdits(Editor& editor);

}  // namespace wellory
