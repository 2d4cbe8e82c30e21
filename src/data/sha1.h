// SHA-1 of a byte string, for telling known ROMs apart. Written here because
// no digest library serves every build (the Windows builds have none from
// Debian, and the browser's digest is asynchronous); checked against the
// FIPS 180 test vectors.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace wellory {

using Sha1Digest = std::array<std::uint8_t, 20>;

Sha1Digest Sha1(std::span<const std::uint8_t> bytes);
// Forty lower-case hexadecimal digits.
std::string Sha1Hex(std::span<const std::uint8_t> bytes);

}  // namespace wellory
