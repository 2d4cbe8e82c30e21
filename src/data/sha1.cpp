/*
 * Computes SHA-1 over a whole buffer in memory and can spell the digest in hexadecimal. Sha1 feeds
 * the full 64-byte blocks straight from the input through Sha1State::Block, then the padded
 * remainder from a small local buffer, and writes the five state words out big-endian.
 */
#include "data/sha1.h"

#include <cstddef>

namespace wellory {
namespace {

// n must stay within 1 to 31: at 0 the right shift would be by 32, which is undefined for a 32-bit
// value.
constexpr std::uint32_t Rotl(std::uint32_t v, int n) {
  return (v << n) | (v >> (32 - n));
}

struct Sha1State {
  std::uint32_t h[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};

  void Block(const std::uint8_t* p) {
    std::uint32_t w[80];
    for (int t = 0; t < 16; ++t) {
      w[t] = (std::uint32_t{p[4 * t]} << 24) | (std::uint32_t{p[4 * t + 1]} << 16) |
             (std::uint32_t{p[4 * t + 2]} << 8) | std::uint32_t{p[4 * t + 3]};
    }
    for (int t = 16; t < 80; ++t) w[t] = Rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    for (int t = 0; t < 80; ++t) {
      std::uint32_t f = 0, k = 0;
      if (t < 20) {
        f = (b & c) | (~b & d);
        k = 0x5A827999u;
      } else if (t < 40) {
        f = b ^ c ^ d;
        k = 0x6ED9EBA1u;
      } else if (t < 60) {
        f = (b & c) | (b & d) | (c & d);
        k = 0x8F1BBCDCu;
      } else {
        f = b ^ c ^ d;
        k = 0xCA62C1D6u;
      }
      const std::uint32_t temp = Rotl(a, 5) + f + e + k + w[t];
      e = d;
      d = c;
      c = Rotl(b, 30);
      b = a;
      a = temp;
    }
    // The block's result is added to the state it started from, modulo 2^32, so blocks must be fed
    // in order.
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
  }
};

}  // namespace

Sha1Digest Sha1(std::span<const std::uint8_t> bytes) {
  Sha1State state;
  const std::size_t whole = bytes.size() / 64 * 64;
  for (std::size_t i = 0; i < whole; i += 64) state.Block(bytes.data() + i);
  // The last part, the 0x80 marker and the length in bits fill one or two blocks.
  std::uint8_t tail[128] = {};
  const std::size_t rest = bytes.size() - whole;
  for (std::size_t i = 0; i < rest; ++i) tail[i] = bytes[whole + i];
  tail[rest] = 0x80;
  // The marker takes 1 byte and the length 8, so 55 left-over bytes fill one block exactly (55 + 1
  // + 8 = 64) and 56 need a second.
  const std::size_t tail_size = rest < 56 ? 64 : 128;
  const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
  // Big-endian: the lowest byte of the length lands in the last byte of the tail.
  for (int i = 0; i < 8; ++i)
    tail[tail_size - 1 - static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> (8 * i));
  state.Block(tail);
  if (tail_size == 128) state.Block(tail + 64);
  Sha1Digest out{};
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 4; ++j)
      out[static_cast<std::size_t>(4 * i + j)] =
          static_cast<std::uint8_t>(state.h[i] >> (24 - 8 * j));
  }
  return out;
}

std::string Sha1Hex(std::span<const std::uint8_t> bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : Sha1(bytes)) {
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
  return out;
}

}  // namespace wellory
