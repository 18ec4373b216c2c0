#include "framework/graphics/XRowBlock.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Sources with clear and solid runs and lone pixels, as sprite edges have.
std::vector<uint8_t> Source(std::mt19937& rng, size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size;) {
    const size_t run = 1 + rng() % 70;
    const int kind = static_cast<int>(rng() % 3);
    for (size_t k = 0; k < run && i < size; ++k, ++i)
      bytes[i] = kind == 0 ? 0 : kind == 1 ? static_cast<uint8_t>(1 + rng() % 255) : static_cast<uint8_t>(rng() % 2 ? rng() : 0);
  }
  return bytes;
}

// Each routine against the rule written plainly, on widths across every
// block size and its tails, rows read and written either way.
TEST(XRowBlockTest, EveryCopierStoresExactlyTheBytesOfEachRow) {
  const std::vector<XRowBlockCopiers> sets = XRowBlockCopierSets();
  ASSERT_FALSE(sets.empty());
  std::mt19937 rng(11);
  for (size_t c = 0; c < sets.size() * 2; ++c) {
    const bool transparent = c % 2;
    const XRowBlockCopier copy = transparent ? sets[c / 2].transparent : sets[c / 2].opaque;
    for (int32_t width = 1; width <= 200; ++width) {
      const int32_t rows = 1 + static_cast<int32_t>(rng() % 4);
      // Rows of the destination lie apart, with guard bytes between them;
      // the source is read upward or downward.
      const int32_t srcPitch = width + static_cast<int32_t>(rng() % 9);
      const int32_t dstPitch = width + 1 + static_cast<int32_t>(rng() % 70);
      const int32_t dstOffset = static_cast<int32_t>(rng() % 64);
      const bool srcUp = rng() % 2, dstUp = rng() % 2;
      const std::vector<uint8_t> src = Source(rng, size_t(srcPitch) * rows);
      std::vector<uint8_t> dst = Source(rng, size_t(dstOffset) + size_t(dstPitch) * rows + 64);
      for (uint8_t& v : dst) v = v ? v : 0xEE;
      std::vector<uint8_t> expected = dst;
      XRowBlock r;
      r.src = src.data() + (srcUp ? size_t(srcPitch) * (rows - 1) : 0);
      r.srcStep = srcUp ? -srcPitch : srcPitch;
      r.dst = dst.data() + dstOffset + (dstUp ? size_t(dstPitch) * (rows - 1) : 0);
      r.dstStep = dstUp ? -dstPitch : dstPitch;
      r.width = width;
      r.rows = rows;
      for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = 0; x < width; ++x) {
          const uint8_t v = r.src[y * r.srcStep + x];
          if (v || !transparent) expected[size_t(r.dst - dst.data()) + y * r.dstStep + x] = v;
        }
      copy(r);
      ASSERT_EQ(dst, expected) << "copier " << c / 2 << (transparent ? " transparent" : " opaque") << " width " << width << " rows " << rows;
    }
  }
}

TEST(XRowBlockTest, NothingIsTouchedForAnEmptyBlock) {
  std::vector<uint8_t> src(8, 5), dst(8, 1);
  XRowBlock r{dst.data(), 0, src.data(), 0, 0, 3};
  XCopyRowBlock(r);
  XCopyRowBlockTransparent(r);
  r.width = 8;
  r.rows = 0;
  XCopyRowBlock(r);
  XCopyRowBlockTransparent(r);
  EXPECT_EQ(dst, std::vector<uint8_t>(8, 1));
}

}  // namespace
