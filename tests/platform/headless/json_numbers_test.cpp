/*
 * Sends doubles through their JSON form and back, and checks that the value survives exactly.
 * Finite values go all the way to text and through the parser, since that is where digits could be
 * lost. Infinities and NaN have no JSON number, so they are checked as fixed strings in both
 * directions. The last test covers input that must be refused without touching the caller's
 * variable.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/headless/json_numbers.h"

namespace wellory {
namespace {

// Comparing bits tells 0.0 from -0.0, which == treats as equal.
std::uint64_t Bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

TEST(JsonNumbers, FiniteDoublesReadBackBitForBitThroughText) {
  // The last literal is 2^53 + 1, which no double holds, so it is already 9007199254740992 here.
  // 100.4 + 1e-13 is only about seven representable steps from 100.4, so a shortened text would
  // lose it.
  const double values[] = {0.0,
                           -0.0,
                           0.1,
                           1.0 / 3.0,
                           100.0,
                           127.5,
                           -1.0e300,
                           1.0e-300,
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::max(),
                           -std::numeric_limits<double>::min(),
                           100.4 + 1e-13,
                           9007199254740993.0};
  for (double v : values) {
    const std::string text = nlohmann::json::array({DoubleToJson(v)}).dump();
    double back = 12345.0;
    ASSERT_TRUE(DoubleFromJson(nlohmann::json::parse(text)[0], back)) << text;
    EXPECT_EQ(Bits(back), Bits(v)) << text;
  }
}

TEST(JsonNumbers, NonFiniteValuesAreStrings) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(DoubleToJson(inf), "inf");
  EXPECT_EQ(DoubleToJson(-inf), "-inf");
  EXPECT_EQ(DoubleToJson(nan), "nan");
  EXPECT_EQ(DoubleToJson(-nan), "nan");
  // The second argument keeps the sign of a NaN; without it both signs give "nan".
  EXPECT_EQ(DoubleToJson(-nan, true), "-nan");
  EXPECT_EQ(DoubleToJson(nan, true), "nan");

  double v = 0;
  ASSERT_TRUE(DoubleFromJson("inf", v));
  EXPECT_EQ(v, inf);
  ASSERT_TRUE(DoubleFromJson("-inf", v));
  EXPECT_EQ(v, -inf);
  ASSERT_TRUE(DoubleFromJson("nan", v));
  EXPECT_TRUE(std::isnan(v));
  // A NaN equals nothing, itself included, so its sign is read with signbit.
  EXPECT_FALSE(std::signbit(v));
  ASSERT_TRUE(DoubleFromJson("-nan", v));
  EXPECT_TRUE(std::isnan(v));
  EXPECT_TRUE(std::signbit(v));
}

TEST(JsonNumbers, OtherValuesAreRefusedAndLeaveTheTargetAlone) {
  const nlohmann::json bad[] = {"NaN",
                                "Infinity",
                                "12",
                                "",
                                nullptr,
                                true,
                                nlohmann::json::array(),
                                nlohmann::json::object()};
  for (const auto& j : bad) {
    double v = 7.0;
    EXPECT_FALSE(DoubleFromJson(j, v)) << j.dump();
    EXPECT_EQ(v, 7.0);
  }
  double v = 0;
  ASSERT_TRUE(DoubleFromJson(nlohmann::json(42), v));  // an integer is a number too
  EXPECT_EQ(v, 42.0);
}

}  // namespace
}  // namespace wellory
