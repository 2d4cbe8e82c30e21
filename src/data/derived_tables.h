// Direction codes and length codes, which follow from a shape's coordinate
// bytes and are recomputed just before every save.
#pragma once

#include "data/level_image.h"

namespace wellory {

// Direction code 0..15 of the step (dx, dy) in shape space.
int DirectionCode(int dx, int dy);
// Length code v for a mean segment length (always positive).
int LengthCodeForMean(int mean);

void ComputeDirections(ShapeTables& tables, int shape);
void ComputeLengthCode(ShapeTables& tables, int shape);
// ComputeDirections then ComputeLengthCode for shapes 0..15 in turn.
void UpdateDerivedTables(ShapeTables& tables);

}  // namespace wellory
