// What reading and writing zip archives needs of a compression library: raw
// deflate in both directions and CRC-32. The native and Windows builds use
// zlib (BuiltInZipCodec); the web page gives its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace wellory {

enum class InflateStatus {
  Done,      // the whole stream, at most limit bytes
  TooLarge,  // it holds more than limit bytes: out has limit + 1 and the rest was not inflated
  Corrupt,   // not a valid deflate stream, or cut short
};

struct ZipCodec {
  InflateStatus (*inflate_raw)(std::span<const std::uint8_t> in, std::size_t limit,
                               std::vector<std::uint8_t>& out);
  std::vector<std::uint8_t> (*deflate_raw)(std::span<const std::uint8_t> in);
  std::uint32_t (*crc32)(std::span<const std::uint8_t> in);
};

// zlib's, or null in a build without it (the web page's module).
const ZipCodec* BuiltInZipCodec();

}  // namespace wellory
