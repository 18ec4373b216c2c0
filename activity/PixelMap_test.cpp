/*
 * Checks storing, scaling and recolouring of pixel maps on small maps written out as rows of
 * palette indexes. The fixture supplies a five-entry colour table and the inverse map built from
 * it, and its helpers convert between rows and maps. Destinations are mostly prefilled with 9, an
 * index outside the table, so a pixel the scaler left alone can be told from one it wrote.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "activity/KestoApplication.h"
#include "activity/PixelMapRecolor.h"
#include "activity/PixelMapStore.h"
#include "activity/ScaledCopyPixelMap.h"
#include "content/kit/PaneRecordWriter.h"
#include "framework/core/XInHandleStream.h"
#include "framework/core/XOutHandleStream.h"
#include "framework/core/XStreamTesting.h"
#include "framework/graphics/GraphicsTesting.h"
#include "framework/graphics/XColorTable.h"
#include "framework/graphics/XInverseColorMap.h"
#include "platform/Exceptions.h"

namespace {

using Rows = std::vector<std::vector<uint8_t>>;

class PixelMapTest : public GraphicsTest {
 protected:
  // The first row sets the width, so there must be at least one row and none may be longer than
  // the first.
  static std::unique_ptr<XPixelMap> MapOf(const Rows& rows) {
    auto map = std::make_unique<XPixelMap>(XSize(int32_t(rows[0].size()), int32_t(rows.size())));
    XLockGuard lock(*map);
    for (size_t y = 0; y < rows.size(); ++y)
      for (size_t x = 0; x < rows[y].size(); ++x) *map->GetPixelAddress(int32_t(x), int32_t(y)) = rows[y][x];
    return map;
  }
  // Reads pixel by pixel through GetPixelAddress, so padding bytes never enter the comparison.
  static Rows RowsOf(XPixelMap& map) {
    XLockGuard lock(map);
    Rows rows(size_t(map.GetSize().height));
    for (int32_t y = 0; y < map.GetSize().height; ++y)
      for (int32_t x = 0; x < map.GetSize().width; ++x) rows[size_t(y)].push_back(*map.GetPixelAddress(x, y));
    return rows;
  }
  // The right and bottom edges are exclusive, and the area must lie within the map because nothing
  // clips it.
  static void Fill(XPixelMap& map, uint8_t value, const XRect& area) {
    XLockGuard lock(map);
    for (int32_t y = area.top; y < area.bottom; ++y)
      for (int32_t x = area.left; x < area.right; ++x) *map.GetPixelAddress(x, y) = value;
  }

  // Red 1, blue 2, purple 3 between them, green 4.
  PixelMapTest() {
    // Index 3 is exactly the mean of 1 and 2, which lets a test predict the result of averaging
    // them. The inverse map is built from the table, so the colours have to be set before it is
    // made.
    table.SetCount(5);
    table.SetColor(1, XColor(200, 0, 0));
    table.SetColor(2, XColor(0, 0, 200));
    table.SetColor(3, XColor(100, 0, 100));
    table.SetColor(4, XColor(0, 200, 0));
    KestoApplication::MakeInverseColorMap(table, inverse);
  }
  const uint8_t* Inverse() {
    // The lock stays in the fixture to keep the returned pointer valid after the call. On a second
    // call the new guard is made before the old one goes, so the handle is locked throughout.
    lock = std::make_unique<XLockGuard>(inverse);
    return static_cast<const uint8_t*>(inverse.GetData());
  }
  void Scale(XPixelMap& source, XPixelMap& dest, const XRect& sourceRect, const XRect& destRect, int flags = 0,
             const XRect* clip = nullptr) {
    ScaledCopyPixelMap(source, dest, sourceRect, destRect, clip, flags, table, Inverse(),
                       KestoApplication::kInverseMapBits);
  }

  XColorTable table;
  XMemHandle inverse;
  // Declared after the handle it locks and therefore destroyed before it.
  std::unique_ptr<XLockGuard> lock;
};

TEST_F(PixelMapTest, AStoredMapHasNoRowPaddingAndReadsBackInEitherByteOrder) {
  auto map = MapOf({{1, 2, 3}, {4, 5, 6}});
  ASSERT_EQ(map->GetRowBytes(), 4);  // padded in memory
  XOutHandleStream out;
  WritePixelMap(out, *map);
  const StreamBytes bytes = BytesOf(out.GetHandle());
  // The stream puts 4 bytes of its own ahead of the two sizes, so the pixels start at byte 12. Six
  // pixel bytes, not eight, show that the padding was left out.
  ASSERT_EQ(bytes.size(), 4u + 4 + 4 + 6);
  XInHandleStream sizes(out.GetHandle());
  EXPECT_EQ(sizes.ReadULong(), 3u);
  EXPECT_EQ(sizes.ReadULong(), 2u);
  EXPECT_EQ(StreamBytes(bytes.begin() + 12, bytes.end()), (StreamBytes{1, 2, 3, 4, 5, 6}));

  for (kit::ByteOrder order : {kit::ByteOrder::little, kit::ByteOrder::big}) {
    kit::StreamWriter w(order);
    w.U32(3).U32(2);
    StreamBytes stored = w.GetBytes();
    stored.insert(stored.end(), {1, 2, 3, 4, 5, 6});
    // The reader is not told the byte order, so it has to find it in the stored bytes.
    XInHandleStream in(HandleOf(stored));
    std::unique_ptr<XPixelMap> read(ReadPixelMap(in));
    EXPECT_EQ(read->GetSize(), XSize(3, 2));
    EXPECT_EQ(RowsOf(*read), (Rows{{1, 2, 3}, {4, 5, 6}}));
    EXPECT_TRUE(in.AtEnd());
  }
}

TEST_F(PixelMapTest, DamagedSizesAreRefusedBeforeAnythingIsMade) {
  struct Case {
    uint32_t width, height;
    size_t pixels;
    bool sizeRefused;  // else: the rows run past the end
  };
  // Where a side is too large but the rows could be present, only the size check can refuse:
  // 0x10049 has 73 in its low 16 bits and comes with 73 pixels, and 2049 is one above the limit
  // with its full row. The last two cases have valid sides but too few bytes, such as 5 where 3 x
  // 2 needs 6.
  const Case cases[] = {
      {0, 2, 0, true},          {3, 0, 0, true},          {0xFFFFFFFFu, 2, 8, true},
      {2, 0xFFFF8000u, 8, true}, {0x10049, 1, 73, true},  {2049, 1, 2049, true},
      {2048, 2048, 10, false},  {3, 2, 5, false},
  };
  for (const Case& c : cases) {
    kit::StreamWriter w;
    w.U32(c.width).U32(c.height);
    StreamBytes stored = w.GetBytes();
    stored.resize(stored.size() + c.pixels, 7);
    XInHandleStream in(HandleOf(stored));
    if (c.sizeRefused) {
      EXPECT_THROW(ReadPixelMap(in), CFileException) << c.width << " x " << c.height;
    } else {
      EXPECT_THROW(ReadPixelMap(in), XRangeException) << c.width << " x " << c.height;
    }
  }
}

TEST_F(PixelMapTest, ScalingASceneKeepsFlatColoursAndLeavesEmptyBlocksAlone) {
  XPixelMap source(XSize(640, 480));
  Fill(source, 4, source.GetBounds());
  Fill(source, 0, XRect(0, 0, 9, 9));  // exactly the block of destination pixel (0, 0)
  XPixelMap dest(XSize(73, 52));
  Fill(dest, 9, dest.GetBounds());
  Scale(source, dest, source.GetBounds(), dest.GetBounds());
  const Rows rows = RowsOf(dest);
  // The block behind this pixel holds nothing but index 0, so there is no colour to average and
  // the 9 stays.
  EXPECT_EQ(rows[0][0], 9);
  for (int32_t y = 0; y < 52; ++y)
    for (int32_t x = 0; x < 73; ++x)
      if (x || y) ASSERT_EQ(rows[size_t(y)][size_t(x)], 4) << x << ", " << y;
}

TEST_F(PixelMapTest, MixedBlocksAreAveragedThroughTheInverseMap) {
  // Each destination pixel covers three source pixels. The first block averages only its red and
  // blue, giving (100, 0, 100); dividing by three would give 66 instead of 100. The second block
  // is plain red.
  auto source = MapOf({{1, 2, 0, 1, 1, 1}});  // red and blue; red with a transparent pixel
  auto dest = MapOf({{9, 9}});
  Scale(*source, *dest, XRect(0, 0, 6, 1), XRect(0, 0, 2, 1));
  const uint8_t mean = Inverse()[XInverseMapCell(100, 0, 100, KestoApplication::kInverseMapBits)];
  // Checks the inverse map by itself, so that a failure there is not mistaken for one in the
  // scaling.
  EXPECT_EQ(mean, 3);
  EXPECT_EQ(RowsOf(*dest), (Rows{{3, 1}}));
}

TEST_F(PixelMapTest, AMatchOfIndexZeroIsNeverWritten) {
  auto source = MapOf({{1, 2}});
  auto dest = MapOf({{9}});
  // With this inverse map every colour looks up index 0, so the red and blue block has a mean but
  // no index that may be written.
  const std::vector<uint8_t> zeros(KestoApplication::kInverseMapSize, 0);
  ScaledCopyPixelMap(*source, *dest, XRect(0, 0, 2, 1), XRect(0, 0, 1, 1), nullptr, 0, table, zeros.data(),
                     KestoApplication::kInverseMapBits);
  EXPECT_EQ(RowsOf(*dest), (Rows{{9}}));
}

TEST_F(PixelMapTest, MirroringAndFlippingReverseTheWalk) {
  struct Case {
    Rows source;
    int flags;
    Rows expected;
  };
  const Case cases[] = {
      {{{1, 2, 3, 4}}, kScaleMirror, {{4, 3, 2, 1}}},
      {{{1}, {2}, {3}}, kScaleFlip, {{3}, {2}, {1}}},
      {{{1, 2}, {3, 4}}, kScaleMirror | kScaleFlip, {{4, 3}, {2, 1}}},
      {{{1, 2}, {3, 4}}, 0, {{1, 2}, {3, 4}}},
  };
  for (const Case& c : cases) {
    auto source = MapOf(c.source);
    // The destination has the source's size, so each block is a single pixel and only the order of
    // the walk can change the result.
    auto dest = MapOf(Rows(c.source.size(), std::vector<uint8_t>(c.source[0].size(), 9)));
    Scale(*source, *dest, source->GetBounds(), dest->GetBounds(), c.flags);
    EXPECT_EQ(RowsOf(*dest), c.expected) << "flags " << c.flags;
  }
}

TEST_F(PixelMapTest, ClippingMovesTheSourceStartAndSourceEdgesAreNeverPassed) {
  auto source = MapOf({{1, 2, 3, 4}});
  auto dest = MapOf({{9, 9, 9, 9}});
  // Half outside the destination map, on the left.
  Scale(*source, *dest, XRect(0, 0, 4, 1), XRect(-2, 0, 2, 1));
  // Destination column 0 is the third column of a rectangle that starts at -2, so it takes source
  // column 2.
  EXPECT_EQ(RowsOf(*dest), (Rows{{3, 4, 9, 9}}));
  // The clip leaves one column.
  const XRect clip(3, 0, 4, 1);
  Scale(*source, *dest, XRect(0, 0, 4, 1), XRect(0, 0, 4, 1), kScaleMirror, &clip);
  // Mirrored, column 3 takes source column 0. The other columns lie outside the clip and keep the
  // first copy's result.
  EXPECT_EQ(RowsOf(*dest), (Rows{{3, 4, 9, 1}}));
  // A source rectangle larger than the map reads only the map.
  auto small = MapOf({{2, 2}, {2, 2}});
  auto out = MapOf({{9, 9}, {9, 9}});
  Scale(*small, *out, XRect(0, 0, 40, 40), out->GetBounds());
  // Scaling 40 down to 2 makes blocks of 20 x 20. Only the first one touches the 2 x 2 map; the
  // others begin at 20 in at least one direction and leave their 9.
  EXPECT_EQ(RowsOf(*out), (Rows{{2, 9}, {9, 9}}));
  // Nothing to cover copies nothing.
  Scale(*small, *out, XRect(0, 0, 2, 2), XRect(5, 5, 5, 9));
  EXPECT_EQ(RowsOf(*out), (Rows{{2, 9}, {9, 9}}));
}

TEST_F(PixelMapTest, CheckerAndReplace) {
  auto map = MapOf({{7, 7}, {7, 7}});
  CheckerPixelMap(*map);
  EXPECT_EQ(RowsOf(*map), (Rows{{7, 0}, {0, 7}}));
  // The odd width shows that the pattern starts afresh in each row instead of running on from the
  // end of the row before.
  auto wide = MapOf({{5, 5, 5}, {5, 5, 5}, {5, 5, 5}});
  CheckerPixelMap(*wide);
  EXPECT_EQ(RowsOf(*wide), (Rows{{5, 0, 5}, {0, 5, 0}, {5, 0, 5}}));

  auto colours = MapOf({{5, 1, 5}, {0, 5, 6}});
  ReplacePixelColor(*colours, 5, 0);
  // The 0 that was already there stays, and 1 and 6 show that only exact matches change.
  EXPECT_EQ(RowsOf(*colours), (Rows{{0, 1, 0}, {0, 0, 6}}));
}

}  // namespace
