/*
 * Checks the direction and length codes worked out from a shape's sixteen points. The first two
 * tests hold DirectionCode and LengthCodeForMean to fixed values; the later ones fill a
 * ShapeTables by hand, run the compute functions and compare the stored bytes with those scalar
 * results. A length code is one number split over two tables, high part times 128 plus low part.
 */
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "data/derived_tables.h"
#include "data/level_image.h"

namespace wellory {
namespace {

// Codes run from 0 at +x through 4 at +y, 8 at -x and 12 at -y, and a zero vector gives 0. The
// sector bounds are not symmetric about an axis: with dx 100 the code leaves 0 between dy 17 and
// 18 on one side, but between -21 and -22 on the other.
TEST(DirectionCode, AxesDiagonalsAndSectorBounds) {
  struct Case {
    int dx, dy, code;
  };
  const Case cases[] = {
      {10, 0, 0},     {0, 10, 4},     {-10, 0, 8},     {0, -10, 12},  {10, 10, 2},
      {10, 4, 1},     {100, 17, 0},   {100, 18, 1},    {100, -21, 0}, {100, -22, 15},
      {-100, -17, 8}, {-100, -18, 9}, {0, 0, 0},       {-10, 10, 6},  {-10, -10, 10},
      {10, -10, 14},  {255, 0, 0},    {-255, 0, 8},    {0, 255, 4},   {0, -255, 12},
      {-255, -1, 8},  {-255, 255, 6}, {255, -255, 14}, {1, 0, 0},     {-1, 0, 8},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DirectionCode(c.dx, c.dy), c.code) << "(" << c.dx << ", " << c.dy << ")";
}

TEST(LengthCode, MeetsTheTableOfMeansExactly) {
  struct Case {
    int mean, v, hi, lo;
  };
  // The code falls as the mean grows. For mean 14, 720 splits into 5 * 128 + 80. The last mean,
  // 360, is the longest there can be: two byte points are at most sqrt(255^2 + 255^2) = 360.6
  // apart, cut to 360.
  const Case cases[] = {
      {0, 856, 6, 88},   {14, 720, 5, 80},  {20, 674, 5, 34},   {50, 511, 3, 127},
      {64, 459, 3, 75},  {65, 455, 3, 71},  {100, 364, 2, 108}, {200, 231, 1, 103},
      {299, 169, 1, 41}, {360, 146, 1, 18},
  };
  for (const Case& c : cases) {
    const int v = LengthCodeForMean(c.mean);
    EXPECT_EQ(v, c.v) << "mean " << c.mean;
    EXPECT_EQ(v / 128, c.hi) << "mean " << c.mean;
    EXPECT_EQ(v % 128, c.lo) << "mean " << c.mean;
  }
}

// Fills shape s with the points of a closed walk of the given steps from a
// start point.
void SetWalk(ShapeTables& t, int s, int x0, int y0, const int (&steps)[16][2]) {
  int x = x0, y = y0;
  for (int p = 0; p < 16; ++p) {
    t.x_bytes[s][p] = static_cast<std::uint8_t>(x);
    t.y_bytes[s][p] = static_cast<std::uint8_t>(y);
    // The step is added after the point is stored, so the segment from point 15 back to point 0
    // matches steps[15] only when the steps sum to zero.
    x += steps[p][0];
    y += steps[p][1];
  }
}

TEST(DerivedTables, AllCoincidentShape) {
  ShapeTables t{};
  for (int p = 0; p < 16; ++p) {
    t.x_bytes[4][p] = 77;
    t.y_bytes[4][p] = 200;
    // A stale code other than 0, so the zeros expected below must have been written by
    // ComputeDirections.
    t.directions[4][p] = 9;
  }
  ComputeDirections(t, 4);
  ComputeLengthCode(t, 4);
  for (int p = 0; p < 16; ++p) EXPECT_EQ(t.directions[4][p], 0);
  EXPECT_EQ(t.length_hi[4], 6);
  EXPECT_EQ(t.length_lo[4], 88);
}

TEST(DerivedTables, MeanIsIntegerDivisionOfTruncatedLengths) {
  // Points out and back along a line: segment lengths 10 x 7, 11, 10 x 6,
  // 11, 10 give sum 162 and mean 10 (not 10.125 rounded or 11).
  ShapeTables t{};
  const int xs[16] = {0, 10, 20, 30, 40, 50, 60, 70, 81, 71, 61, 51, 41, 31, 21, 10};
  for (int p = 0; p < 16; ++p) {
    t.x_bytes[0][p] = static_cast<std::uint8_t>(xs[p]);
    t.y_bytes[0][p] = 50;
  }
  ComputeLengthCode(t, 0);
  const int v10 = LengthCodeForMean(10);
  EXPECT_EQ(t.length_hi[0] * 128 + t.length_lo[0], v10);

  // Steps of (2, 3) are 3.6 long: truncated to 3, so the mean is 3, not 4.
  ShapeTables d{};
  const int steps[16][2] = {{2, 3},   {2, 3},   {2, 3},   {2, 3},   {2, 3},   {2, 3},
                            {2, 3},   {2, 3},   {-2, -3}, {-2, -3}, {-2, -3}, {-2, -3},
                            {-2, -3}, {-2, -3}, {-2, -3}, {-2, -3}};
  SetWalk(d, 1, 100, 100, steps);
  ComputeLengthCode(d, 1);
  EXPECT_EQ(d.length_hi[1] * 128 + d.length_lo[1], LengthCodeForMean(3));
  // Without this the check above could not tell a truncated 3 from a rounded 4.
  EXPECT_NE(LengthCodeForMean(3), LengthCodeForMean(4));
}

TEST(DerivedTables, OpenShapeDropsSegmentFifteenFromTheLengthOnly) {
  // Fifteen steps of 12 to the right, then a long closing segment back.
  ShapeTables t{};
  for (int p = 0; p < 16; ++p) {
    t.x_bytes[7][p] = static_cast<std::uint8_t>(20 + 12 * p);
    t.y_bytes[7][p] = 30;
  }
  ComputeDirections(t, 7);
  ComputeLengthCode(t, 7);
  std::uint8_t closed_dirs[16];
  for (int p = 0; p < 16; ++p) closed_dirs[p] = t.directions[7][p];
  // Closed: (15 * 12 + 180) / 16 = 22.
  EXPECT_EQ(t.length_hi[7] * 128 + t.length_lo[7], LengthCodeForMean(22));
  EXPECT_EQ(closed_dirs[15], 8);

  t.open_flag[7] = 0xFF;
  ComputeDirections(t, 7);
  ComputeLengthCode(t, 7);
  for (int p = 0; p < 16; ++p) EXPECT_EQ(t.directions[7][p], closed_dirs[p]);
  // Open: 15 * 12 / 15 = 12.
  EXPECT_EQ(t.length_hi[7] * 128 + t.length_lo[7], LengthCodeForMean(12));
}

TEST(DerivedTables, UpdateCoversEveryShapeAndIsStable) {
  ShapeTables t{};
  for (int s = 0; s < 16; ++s)
    for (int p = 0; p < 16; ++p) {
      t.x_bytes[s][p] = static_cast<std::uint8_t>((p * 37 + s * 11) & 0xFF);
      t.y_bytes[s][p] = static_cast<std::uint8_t>((p * 91 + s * 5) & 0xFF);
      // 0xEE lies outside the codes 0 to 15, so an entry the update skipped would show.
      t.directions[s][p] = 0xEE;
    }
  UpdateDerivedTables(t);
  const ShapeTables first = t;
  for (int s = 0; s < 16; ++s) {
    for (int p = 0; p < 16; ++p) {
      const int j = (p + 1) % 16;
      EXPECT_EQ(t.directions[s][p], DirectionCode(t.x_bytes[s][j] - t.x_bytes[s][p],
                                                  t.y_bytes[s][j] - t.y_bytes[s][p]));
    }
    // Mean 0 gives 856 / 128 = 6 and mean 360 gives 146 / 128 = 1, which bounds the high part.
    EXPECT_GE(t.length_hi[s], 1);
    EXPECT_LE(t.length_hi[s], 6);
    EXPECT_LE(t.length_lo[s], 127);
  }
  UpdateDerivedTables(t);
  EXPECT_EQ(0, std::memcmp(&first, &t, sizeof t));
}

}  // namespace
}  // namespace wellory
