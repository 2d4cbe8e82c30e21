/*
 * Checks Sha1Hex against known lowercase hex digests, from the empty message to a million bytes.
 */
#include "data/sha1.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wellory {
namespace {

std::string HexOf(const std::string& text) {
  // The length comes from size(), so the terminating zero is not hashed.
  return Sha1Hex({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// The FIPS 180 examples, and lengths either side of the block and padding
// boundaries (55, 56, 63, 64 bytes) checked against sha1sum.
TEST(Sha1, MatchesTheStandardsVectors) {
  EXPECT_EQ(HexOf("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(HexOf(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(HexOf("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
  // 1000000 is 15625 * 64, so the padding takes a block of its own.
  EXPECT_EQ(HexOf(std::string(1000000, 'a')), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
  // 55 + 1 marker byte + 8 length bytes fill one block exactly; 56 spills into a second.
  EXPECT_EQ(HexOf(std::string(55, 'x')), "cef734ba81a024479e09eb5a75b6ddae62e6abf1");
  EXPECT_EQ(HexOf(std::string(56, 'x')), "901305367c259952f4e7af8323f480d59f81335b");
  EXPECT_EQ(HexOf(std::string(63, 'x')), "0ddc4e0cccd9a12850deb5abb0853a4425559fec");
  EXPECT_EQ(HexOf(std::string(64, 'x')), "bb2fa3ee7afb9f54c6dfb5d021f14b1ffe40c163");
}

}  // namespace
}  // namespace wellory
