#include "framework/graphics/XInverseColorMap.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Every cell against every colour, in index order.
std::vector<uint8_t> Exhaustive(const std::vector<uint8_t>& colors, int bits) {
  const int n = 1 << bits, x = 1 << (8 - bits), count = static_cast<int>(colors.size() / 3);
  std::vector<uint8_t> map(static_cast<size_t>(n) * n * n);
  for (int r = 0; r < n; ++r)
    for (int g = 0; g < n; ++g)
      for (int b = 0; b < n; ++b) {
        const int cr = r * x + x / 2, cg = g * x + x / 2, cb = b * x + x / 2;
        int64_t best = INT64_MAX;
        for (int i = 0; i < count; ++i) {
          const int dr = colors[3 * i] - cr, dg = colors[3 * i + 1] - cg, db = colors[3 * i + 2] - cb;
          const int64_t d = dr * dr + dg * dg + db * db;
          if (d < best) {
            best = d;
            map[(r * n + g) * n + b] = static_cast<uint8_t>(i);
          }
        }
      }
  return map;
}

std::vector<uint8_t> Build(const std::vector<uint8_t>& colors, int bits) {
  const size_t cells = size_t{1} << (3 * bits);
  std::vector<uint32_t> distances(cells);
  std::vector<uint8_t> map(cells, 0xEE);
  BuildInverseColorMap(static_cast<int>(colors.size() / 3), colors.data(), bits, distances.data(),
                       map.data());
  return map;
}

// Random palettes, clustered ones (close colours make thin regions that
// pass between rows of cell centres) and ones with repeated colours.
std::vector<uint8_t> Palette(std::mt19937& rng, int kind, int count) {
  std::vector<uint8_t> colors(static_cast<size_t>(count) * 3);
  int centre[3] = {128, 128, 128};
  for (int i = 0; i < count; ++i) {
    for (int c = 0; c < 3; ++c) {
      uint8_t& v = colors[3 * i + c];
      if (kind == 0) v = static_cast<uint8_t>(rng());
      if (kind == 1) {
        if (i % 8 == 0) centre[c] = static_cast<int>(rng() % 256);
        v = static_cast<uint8_t>(std::clamp(centre[c] + static_cast<int>(rng() % 9) - 4, 0, 255));
      }
      if (kind == 2) v = i % 3 == 2 ? colors[3 * (i - 1) + c] : static_cast<uint8_t>(rng() % 4 * 85);
    }
  }
  return colors;
}

TEST(XInverseColorMap, EqualsTheExhaustiveSearch) {
  std::mt19937 rng(20240607);
  for (int bits : {5, 4, 3}) {
    for (int kind = 0; kind < 3; ++kind) {
      for (int trial = 0; trial < 3; ++trial) {
        const int count = trial == 0 ? 256 : 1 + static_cast<int>(rng() % 256);
        const std::vector<uint8_t> colors = Palette(rng, kind, count);
        ASSERT_EQ(Build(colors, bits), Exhaustive(colors, bits))
            << "bits " << bits << " kind " << kind << " count " << count;
      }
    }
  }
}

TEST(XInverseColorMap, TiesGoToTheLowerIndex) {
  // Cell (0, 0, 0) of a 1-bit map has its centre at 64: both colours are 64 away.
  const std::vector<uint8_t> colors = {0, 64, 64, 128, 64, 64};
  std::vector<uint8_t> map = Build(colors, 1);
  EXPECT_EQ(map[0], 0);
  const std::vector<uint8_t> reversed = {128, 64, 64, 0, 64, 64};
  EXPECT_EQ(Build(reversed, 1)[0], 0);  // now index 0 is the other colour
  // Equal colours: the first one takes everything.
  const std::vector<uint8_t> twins = {10, 20, 30, 10, 20, 30};
  for (uint8_t v : Build(twins, 4)) ASSERT_EQ(v, 0);
}

TEST(XInverseColorMap, OneColourFillsTheMap) {
  for (uint8_t v : Build({200, 3, 90}, 5)) ASSERT_EQ(v, 0);
  EXPECT_EQ(XInverseMapCell(255, 0, 0, 5), 31u << 10);
  EXPECT_EQ(XInverseMapCell(7, 15, 255, 5), (1u << 5) | 31u);
}

TEST(XInverseColorMap, NoColoursLeaveTheMap) {
  std::vector<uint8_t> map = Build({}, 5);
  EXPECT_EQ(map[0], 0xEE);
  EXPECT_EQ(map[32767], 0xEE);
}

}  // namespace
