// Symmetry constructions that rebuild part of the current shape from the rest.
#pragma once

#include "core/editor.h"

namespace wellory {

void OneAxisRotate(Editor& editor);
void TwoAxisRotate(Editor& editor);
void OneAxisMirror(Editor& editor);
void TwoAxisMirror(Editor& editor);

}  // namespace wellory
