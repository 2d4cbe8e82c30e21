// IPS patches: "PATCH", records of (3-byte offset, 2-byte size, data) or
// (offset, 0, 2-byte run length, 1 byte) in big-endian order, then "EOF".
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace wellory::tool {

// A patch that turns original into modified (same length).
std::vector<std::uint8_t> MakeIps(std::span<const std::uint8_t> original,
                                  std::span<const std::uint8_t> modified);

// Applies patch to image in place. Refuses (false, error says why, image
// untouched) a patch without the header or the end marker, with a cut-off
// record, a run of length 0, bytes after the end marker, or a record that
// reaches outside the image.
bool ApplyIps(std::span<const std::uint8_t> patch, std::vector<std::uint8_t>& image,
              std::string& error);

}  // namespace wellory::tool
