// The off-screen 520 x 650 picture of colour indices and its palette.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace wellory {

inline constexpr int kFrameWidth = 520;
inline constexpr int kFrameHeight = 650;
inline constexpr int kFrameBytes = kFrameWidth * kFrameHeight;

// One colour table entry in the order Windows keeps it in memory.
struct PaletteEntry {
  std::uint8_t blue = 0;
  std::uint8_t green = 0;
  std::uint8_t red = 0;
  std::uint8_t reserved = 0;
};

// One line as DrawLine walked it: its ends after window scaling (and after
// cutting a very long line down), in frame pixels, and its colour.
struct DrawnLine {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::uint8_t colour = 0;
};

struct FrameBuffer {
  // Row-major, top row first, stride 520.
  std::array<std::uint8_t, kFrameBytes> pixels{};
  std::array<PaletteEntry, 256> palette{};
  // Colour of the line being drawn; set by DrawLine, stored by PlotPixel.
  std::uint8_t line_colour = 0;
  // When set, every line DrawLine walks is also appended here, for drawings
  // in vector form (wellory-tool render to .svg). Not owned.
  std::vector<DrawnLine>* line_log = nullptr;
};

void SetPaletteEntry(FrameBuffer& frame, int index, std::uint8_t red, std::uint8_t green,
                     std::uint8_t blue);
// Eight ramps of sixteen shades in entries 0..127; 128..255 stay black.
void SetDefaultPalette(FrameBuffer& frame);
void ClearFrame(FrameBuffer& frame);

// A rectangle of frame pixels; empty when width or height is 0.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The smallest rectangle holding every pixel in which two pictures of colour
// indices (rows of kFrameWidth) differ within their top-left width x height
// pixels (clipped to the frame; the whole frame unless given), empty when
// they are the same there: for sending a window or a page only what changed
// since the last frame it showed.
PixelRect ChangedRect(const std::uint8_t* shown, const std::uint8_t* next, int width = kFrameWidth,
                      int height = kFrameHeight);

}  // namespace wellory
