#include "framework/graphics/XInverseColorMap.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Every cell against every colour, in index order.
std::vector<uint8_t> Exhaustive(const std::vector<uint8_t>& colors, int bits) {
  const int n = 1 << bits, x = 1 << (8 - bits), count = static_cast<int>(colors.size() / 3);
  std::vector<uint8_t> map(static_cast<size_t>(n) * n * n);
  std::vector<int> best(map.size(), INT32_MAX);
  std::vector<int> channel(3 * n);  // squared distances per channel and cell
  for (int i = 0; i < count; ++i) {
    int* d = channel.data();
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < n; ++k) {
        const int diff = colors[3 * i + c] - (k * x + x / 2);
        d[c * n + k] = diff * diff;
      }
    int* b = best.data();
    uint8_t* m = map.data();
    for (int r = 0; r < n; ++r)
      for (int g = 0; g < n; ++g) {
        const int drg = d[r] + d[n + g];
        const int* db = d + 2 * n;
        for (int bl = 0; bl < n; ++bl, ++b, ++m) {
          const int dist = drg + db[bl];
          if (dist < *b) {
            *b = dist;
            *m = static_cast<uint8_t>(i);
          }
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

// Random palettes; clustered ones; colours along a diagonal line (close
// neighbours on a slanted line make thin regions that pass between rows of
// cell centres); and ones with repeated colours.
enum Kind { kRandom, kClustered, kDiagonal, kRepeated, kKinds };

std::vector<uint8_t> Palette(std::mt19937& rng, int kind, int count) {
  std::vector<uint8_t> colors(static_cast<size_t>(count) * 3);
  int centre[3] = {128, 128, 128};
  auto noisy = [&](int v, int spread) {
    return static_cast<uint8_t>(std::clamp(v + static_cast<int>(rng() % (2 * spread + 1)) - spread, 0, 255));
  };
  for (int i = 0; i < count; ++i) {
    uint8_t* c = &colors[3 * i];
    const int s = static_cast<int>(rng() % 256);
    switch (kind) {
      case kRandom:
        for (int k = 0; k < 3; ++k) c[k] = static_cast<uint8_t>(rng());
        break;
      case kClustered:
        if (i % 8 == 0)
          for (int k = 0; k < 3; ++k) centre[k] = static_cast<int>(rng() % 256);
        for (int k = 0; k < 3; ++k) c[k] = noisy(centre[k], 4);
        break;
      case kDiagonal:
        c[0] = static_cast<uint8_t>(s);
        c[1] = noisy(s / 2, 1);
        c[2] = noisy(255 - s, 1);
        break;
      default:
        for (int k = 0; k < 3; ++k) c[k] = i % 3 == 2 ? c[k - 3] : static_cast<uint8_t>(rng() % 4 * 85);
    }
  }
  return colors;
}

TEST(XInverseColorMap, EqualsTheExhaustiveSearch) {
  std::mt19937 rng(20240607);
  // The 5-bit map is the one the program uses; the coarser ones are cheap
  // to check against many palettes.
  struct Case {
    int bits, kind, count;
  } cases[] = {{5, kRandom, 128}, {5, kClustered, 64}, {5, kDiagonal, 128}, {5, kRepeated, 30}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> colors = Palette(rng, c.kind, c.count);
    ASSERT_EQ(Build(colors, c.bits), Exhaustive(colors, c.bits)) << "bits 5 kind " << c.kind;
  }
  for (int bits : {4, 3}) {
    const int trials = bits == 4 ? 2 : 3;
    for (int kind = 0; kind < kKinds; ++kind) {
      for (int trial = 0; trial < trials; ++trial) {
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
