// The built-in demo: sixteen shapes of Wellory's own design in an image that
// is zero but for the signature and the shape tables.
#pragma once

#include "data/level_image.h"

namespace wellory {

// The demo level data, with coordinate bytes synced from the doubles (which
// are whole numbers) and the derived tables computed as a save computes them.
LevelData MakeDemoLevels();

}  // namespace wellory
