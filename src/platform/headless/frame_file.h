// Writing a frame buffer to a picture file: binary PGM of the colour indices,
// or PNG through the palette. Shared by wellory-tool and replays.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/frame_buffer.h"

namespace wellory {

enum class FrameFormat { Pgm, Png };

// The format named by a path's extension (.pgm or .png, either case); false
// for any other extension.
bool FrameFormatForPath(const std::filesystem::path& path, FrameFormat& format);

// "P5 520 650 255" and one byte per pixel: the colour index as a grey value.
std::vector<std::uint8_t> EncodePgm(const FrameBuffer& frame);
// An 8-bit palette PNG: the pixels are the colour indices and the PNG palette
// is the frame's 256 entries, so it shows the frame's colours and keeps its
// indices. False (error_text set) when the encoder fails.
bool EncodePng(const FrameBuffer& frame, std::vector<std::uint8_t>& out, std::string& error_text);

// Encodes by the path's extension and writes with SafeWriteFile. False, with
// error_text set, for an unknown extension or a failed write.
bool WriteFrameFile(const FrameBuffer& frame, const std::filesystem::path& path,
                    std::string& error_text);

}  // namespace wellory
