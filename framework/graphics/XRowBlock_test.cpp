#include "framework/graphics/XRowBlock.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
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

// Memory with a page on either side that faults when touched: masked vector
// loads and stores are out of the address checker's sight, so a copier
// going one byte beyond its rows shows here as a crash.
class GuardedPage {
 public:
  GuardedPage() : m_page(static_cast<size_t>(::sysconf(_SC_PAGESIZE))) {
    void* p = ::mmap(nullptr, 3 * m_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return;
    m_base = static_cast<uint8_t*>(p);
    if (::mprotect(m_base, m_page, PROT_NONE) != 0 || ::mprotect(m_base + 2 * m_page, m_page, PROT_NONE) != 0) {
      ::munmap(m_base, 3 * m_page);
      m_base = nullptr;
    }
  }
  ~GuardedPage() {
    if (m_base) ::munmap(m_base, 3 * m_page);
  }
  GuardedPage(const GuardedPage&) = delete;
  GuardedPage& operator=(const GuardedPage&) = delete;
  uint8_t* Begin() const { return m_base ? m_base + m_page : nullptr; }
  uint8_t* End() const { return m_base ? m_base + 2 * m_page : nullptr; }
  size_t Size() const { return m_page; }

 private:
  size_t m_page;
  uint8_t* m_base = nullptr;
};

// Points a block's rows at memory whose first or last byte is the block's
// own: upward rows start at the highest row.
void Place(uint8_t* begin, uint8_t* end, bool atEnd, bool up, int32_t pitch, int32_t width, int32_t rows,
           uint8_t*& first, ptrdiff_t& step) {
  const ptrdiff_t span = ptrdiff_t(pitch) * (rows - 1) + width;
  uint8_t* low = atEnd ? end - span : begin;
  first = up ? low + ptrdiff_t(pitch) * (rows - 1) : low;
  step = up ? -pitch : pitch;
}

TEST(XRowBlockTest, NoCopierTouchesAByteBeyondItsRows) {
  GuardedPage src, dst;
  ASSERT_TRUE(src.Begin() && dst.Begin());
  std::memset(src.Begin(), 7, src.Size());
  for (const XRowBlockCopiers& set : XRowBlockCopierSets())
    for (const XRowBlockCopier copy : {set.opaque, set.transparent})
      for (int32_t width = 1; width <= 200; ++width)
        for (int placing = 0; placing < 32; ++placing) {
          const int32_t rows = 1 + placing % 2, pitch = width + 3;
          XRowBlock r;
          uint8_t* from = nullptr;
          Place(src.Begin(), src.End(), placing & 2, placing & 4, pitch, width, rows, from, r.srcStep);
          r.src = from;
          Place(dst.Begin(), dst.End(), placing & 8, placing & 16, pitch, width, rows, r.dst, r.dstStep);
          r.width = width;
          r.rows = rows;
          std::memset(dst.Begin(), 0, dst.Size());
          copy(r);
          ASSERT_EQ(r.dst[r.dstStep * (rows - 1) + width - 1], 7) << "width " << width;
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
