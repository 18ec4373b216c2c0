/*
 * Runs the decoder and both header readers on hand-written codes and on pictures encoded by the
 * kit, and compares the result pixel by pixel. Pattern supplies pixels whose values follow from
 * their position, and Canvas receives them in a buffer preset to a marker value, so misplaced
 * pixels and writes outside the picture both show. Damaged input is expected to raise, either when
 * the header is read or, if the header is plausible, while rows are decoded.
 */
#include "framework/graphics/XPcxBits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "content/kit/ImageWriter.h"
#include "platform/Exceptions.h"

namespace {

using kit::Bytes;

constexpr uint8_t kUntouched = 0xEE;

// The table is static, so the pointer stays good after the return; each call fills in the same
// values.
const uint8_t* Identity() {
  static uint8_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = uint8_t(i);
  return table;
}

// A picture with a margin of untouched bytes right of every row.
struct Canvas {
  Canvas(int32_t w, int32_t h, int32_t margin = 4) : width(w), height(h), stride(w + margin) {
    bytes.assign(size_t(stride) * size_t(h), kUntouched);
  }
  // Reports the width without the margin, so a write past a row's end lands in bytes that
  // MarginsUntouched checks. The target points into this canvas, which must outlive it.
  XUnpackTarget Target() { return {bytes.data(), stride, width, height}; }
  uint8_t At(int32_t x, int32_t y) const { return bytes[size_t(y) * size_t(stride) + size_t(x)]; }
  bool MarginsUntouched() const {
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = width; x < stride; ++x)
        if (At(x, y) != kUntouched) return false;
    return true;
  }
  int32_t width, height, stride;
  std::vector<uint8_t> bytes;
};

// The first five columns hold 200, which can only be coded as a run. From column 5 on, neighbours
// in a row differ by 7 modulo 256, so they cannot share a run; pixel (6, 1) is 42 + 13 = 55.
kit::Picture Pattern(int32_t width, int32_t height) {
  kit::Picture p{width, height, {}};
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) p.pixels.push_back(uint8_t(x < 5 ? 200 : (x * 7 + y * 13) % 256));
  return p;
}

// Low byte first, the order in which the PCX header is read.
void Put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}

TEST(XPcxBitsTest, DecodesARunAndALiteral) {
  // Three fives as a run, then a single 7.
  const uint8_t row[] = {0xC3, 0x05, 0x07};
  XPcxBits bits(row, sizeof row, 4, 1, 8);
  Canvas whole(4, 1);
  bits.UnpackWhole(whole.Target(), bits.GetBounds(), Identity());
  EXPECT_EQ(std::vector<uint8_t>(whole.bytes.begin(), whole.bytes.begin() + 4),
            std::vector<uint8_t>({5, 5, 5, 7}));

  Canvas part(4, 1);
  // The window opens inside the run: columns 2 and 3 move to 0 and 1, so just the last of the
  // three fives is written.
  bits.Unpack(part.Target(), XRect(2, 0, 4, 1), XRect(0, 0, 2, 1), Identity());
  EXPECT_EQ(part.At(0, 0), 5);
  EXPECT_EQ(part.At(1, 0), 7);
  EXPECT_EQ(part.At(2, 0), kUntouched);
  EXPECT_EQ(bits.GetPixel({3, 0}), 7);
  // Column 4 is one past the right edge, where the answer is 0.
  EXPECT_EQ(bits.GetPixel({4, 0}), 0);
}

TEST(XPcxBitsTest, AWholeUnpackMatchesThePictureAndSkipsThePadding) {
  const kit::Picture picture = Pattern(37, 11);  // odd: one padding value a row
  const Bytes pcx = kit::WritePcx(picture);
  XPcxData data(pcx.data(), int32_t(pcx.size()));
  // The width of 37 is padded to 38, so each row has one decoded value that must not become a
  // pixel.
  EXPECT_EQ(data.GetBytesPerLine(), 38);
  // A table that changes nearly every value shows that both runs and single values go through it,
  // and it keeps the decoder off its plain-copy path.
  uint8_t inverted[256];
  for (int i = 0; i < 256; ++i) inverted[i] = uint8_t(255 - i);
  Canvas canvas(37, 11);
  data.UnpackWhole(canvas.Target(), data.GetBounds(), inverted);
  for (int32_t y = 0; y < 11; ++y)
    for (int32_t x = 0; x < 37; ++x) ASSERT_EQ(canvas.At(x, y), 255 - picture.At(x, y)) << x << "," << y;
  EXPECT_TRUE(canvas.MarginsUntouched());
  EXPECT_EQ(data.GetMemorySize(), 0);  // no row index for a whole unpack
}

TEST(XPcxBitsTest, PartialUnpacksClipToImageDestinationAndTarget) {
  const kit::Picture picture = Pattern(30, 20);
  const Bytes pcx = kit::WritePcx(picture);
  XPcxData data(pcx.data(), int32_t(pcx.size()));
  struct Case {
    XRect source, dest;
    XPoint firstSource;  // the image pixel that lands at firstDest
    XPoint firstDest;
    XSize written;
  };
  const Case cases[] = {
      {{3, 4, 9, 7}, {1, 2, 100, 100}, {3, 4}, {1, 2}, {6, 3}},
      // The placement of UnpackAt at (-10, -10).
      {{10, 10, 30, 20}, {0, 0, 20, 10}, {10, 10}, {0, 0}, {12, 8}},
      // Past the image's right and bottom.
      {{25, 15, 60, 60}, {0, 0, 60, 60}, {25, 15}, {0, 0}, {5, 5}},
      // A smaller destination rectangle cuts the source.
      {{0, 0, 30, 20}, {2, 2, 5, 4}, {0, 0}, {2, 2}, {3, 2}},
      // A source starting left of the image keeps each pixel in its place.
      {{-3, 0, 4, 2}, {0, 0, 7, 2}, {0, 0}, {3, 0}, {4, 2}},
      // A destination starting outside the target does the same.
      {{0, 0, 6, 6}, {-2, -1, 4, 5}, {2, 1}, {0, 0}, {4, 5}},
  };
  for (const Case& c : cases) {
    // The canvas is 12 by 8, which is what cuts the second case from 20 by 10. In the last case
    // the shift is (-2, -1), so the target's corner matches image pixel (2, 1) and the
    // destination's far corner leaves 4 by 5.
    Canvas canvas(12, 8);
    data.Unpack(canvas.Target(), c.source, c.dest, Identity());
    for (int32_t y = 0; y < canvas.height; ++y) {
      for (int32_t x = 0; x < canvas.width; ++x) {
        // Pixels outside the written box must still hold the marker, so one loop checks both the
        // placement and the clipping.
        const bool inside = x >= c.firstDest.x && y >= c.firstDest.y && x < c.firstDest.x + c.written.width &&
                            y < c.firstDest.y + c.written.height;
        const uint8_t expected =
            inside ? picture.At(c.firstSource.x + x - c.firstDest.x, c.firstSource.y + y - c.firstDest.y)
                   : kUntouched;
        ASSERT_EQ(canvas.At(x, y), expected)
            << c.source.left << "," << c.source.top << " at " << x << "," << y;
      }
    }
    EXPECT_TRUE(canvas.MarginsUntouched());
  }
  // One 32-bit offset for each of the 20 rows; the index is built once and shared by the cases
  // above.
  EXPECT_EQ(data.GetMemorySize(), 20 * 4);  // the row index
  EXPECT_EQ(data.GetPixel({7, 9}), picture.At(7, 9));
}

TEST(XPcxBitsTest, WritesIntoBottomUpRows) {
  const kit::Picture picture = Pattern(6, 3);
  const Bytes pcx = kit::WritePcx(picture);
  XPcxData data(pcx.data(), int32_t(pcx.size()));
  std::vector<uint8_t> rows(6 * 3, kUntouched);
  // Row 0 starts at offset 12, row 1 at 6 and row 2 at 0.
  const XUnpackTarget target{rows.data() + 12, -6, 6, 3};  // row 0 is the last in memory
  data.UnpackWhole(target, data.GetBounds(), Identity());
  EXPECT_EQ(rows[12], picture.At(0, 0));
  // Pixel (5, 2) lies at 12 - 2 * 6 + 5 = 5.
  EXPECT_EQ(rows[0 + 5], picture.At(5, 2));
  // Image pixel (1, 1) goes to (4, 2), which is offset 12 - 12 + 4 = 4, over what the whole unpack
  // left there.
  data.Unpack(target, XRect(1, 1, 3, 2), XRect(4, 2, 6, 3), Identity());
  EXPECT_EQ(rows[4], picture.At(1, 1));
}

TEST(XPcxBitsTest, RunsThatCrossARowEndAreCutThere) {
  // Rows of 4: the run of 6 fills row 0; row 1 starts with the next code.
  const uint8_t rows[] = {0xC6, 0x05, 0x09, 0x08, 0x07, 0x06};
  XPcxBits bits(rows, sizeof rows, 4, 2, 8);
  Canvas fast(4, 2);
  bits.UnpackWhole(fast.Target(), bits.GetBounds(), Identity());
  const std::vector<uint8_t> expected = {5, 5, 5, 5, kUntouched, kUntouched, kUntouched, kUntouched,
                                         9, 8, 7, 6, kUntouched, kUntouched, kUntouched, kUntouched};
  EXPECT_EQ(fast.bytes, expected);
  Canvas slow(4, 2);
  // This goes through the row index, which must place row 1 at offset 2, right after the two bytes
  // of the cut run.
  bits.Unpack(slow.Target(), XRect(0, 1, 4, 2), XRect(0, 1, 4, 2), Identity());
  EXPECT_EQ(slow.At(0, 1), 9);
  EXPECT_EQ(slow.At(3, 1), 6);
}

TEST(XPcxBitsTest, OtherDepthsDrawNothing) {
  Bytes pcx = kit::WritePcx(Pattern(8, 2));
  pcx[3] = 4;  // 4 bits a pixel, one plane
  // The header is accepted, because bytes per line are compared with the width for a depth of 8
  // alone; it is Unpack that declines to draw.
  XPcxData data(pcx.data(), int32_t(pcx.size()));
  EXPECT_EQ(data.GetDepth(), 4);
  EXPECT_EQ(data.GetBounds(), XRect(0, 0, 8, 2));
  EXPECT_EQ(data.GetPaletteCount(), 16);
  Canvas canvas(8, 2);
  data.UnpackWhole(canvas.Target(), data.GetBounds(), Identity());
  EXPECT_EQ(canvas.bytes, std::vector<uint8_t>(canvas.bytes.size(), kUntouched));
  // Three planes of 4 bits give a depth of 12, for which the palette count is 0 and the table is
  // null.
  pcx[65] = 3;  // 12 bits: no palette
  XPcxData deep(pcx.data(), int32_t(pcx.size()));
  EXPECT_EQ(deep.GetColorTable(), nullptr);
}

TEST(XPcxDataTest, ReadsSizeOriginAndPalette) {
  kit::PcxOptions options;
  options.originX = 10;
  options.originY = 20;
  // Each palette byte is three times its index, cut to 8 bits, so entry 0 is 0, 3, 6 and entry 255
  // starts at index 765.
  for (size_t i = 0; i < options.palette.size(); ++i) options.palette[i] = uint8_t(i * 3);
  const Bytes pcx = kit::WritePcx(Pattern(100, 50), options);
  XPcxData data(pcx.data(), int32_t(pcx.size()));
  EXPECT_EQ(data.GetBounds(), XRect(0, 0, 100, 50));
  EXPECT_EQ(data.GetOrigin(), XPoint(10, 20));
  EXPECT_EQ(data.GetDepth(), 8);
  EXPECT_EQ(data.GetHeaderSize(), 128);
  const XColorTable* colors = data.GetColorTable();
  ASSERT_NE(colors, nullptr);
  EXPECT_EQ(colors->GetCount(), 256);
  EXPECT_EQ(colors->GetColor(0), XColor(0, 3, 6));
  // Entries beyond the corrected range keep the file's values.
  EXPECT_EQ(colors->GetColor(255), XColor(uint8_t(765 * 3), uint8_t(766 * 3), uint8_t(767 * 3)));
  EXPECT_EQ(data.GetColorTable(), colors);  // made once
  // The colour table counts once it is made; no row index exists here.
  EXPECT_GT(data.GetMemorySize(), 0);
}

TEST(XPcxDataTest, RefusesCorruptFiles) {
  const Bytes good = kit::WritePcx(Pattern(9, 4));
  // Works on a copy, so each case damages one field of an otherwise good file.
  auto patched = [&](size_t at, uint16_t v) {
    Bytes b = good;
    Put16(b, at, v);
    return b;
  };
  Bytes noPlanes = good;
  noPlanes[65] = 0;
  Bytes negativePlanes = good;
  // Read as -1 planes, which makes the depth negative.
  negativePlanes[65] = 0xFF;
  const std::vector<Bytes> headers = {
      Bytes(good.begin(), good.begin() + 127),        // no whole header
      Bytes(good.begin(), good.begin() + 128 + 767),  // no room for the palette
      patched(8, 0xFFF0),                             // xmax before xmin
      patched(10, 0x8000),                            // ymax far before ymin
      patched(66, 4),                                 // fewer bytes per line than pixels
      patched(66, 0xFFFE),                            // negative bytes per line
      noPlanes,
      negativePlanes,
  };
  // The 127-byte case lacks one header byte and the 128 + 767 case one palette byte. With an xmin
  // of 0, an xmax of 0xFFF0 is -16 and the width -15.
  for (const Bytes& b : headers) {
    EXPECT_THROW(XPcxData(b.data(), int32_t(b.size())), CResourceException);
    try {
      XPcxData(b.data(), int32_t(b.size()));
    } catch (const CResourceException& e) {
      // Finding the prefix at position 0 shows that the refusal came from the decoder's own check
      // and carries its wording.
      EXPECT_EQ(std::string(e.what()).rfind("the image is damaged: ", 0), 0u) << e.what();
    }
  }
}

TEST(XPcxDataTest, DataThatEndsEarlyRaisesWithoutWritingOutside) {
  // Big enough for the palette, but the rows run out: the palette bytes
  // are taken as codes and the end comes before the last row.
  const kit::Picture picture{64, 64, Bytes(64 * 64, 0)};
  for (size_t i = 0; i < picture.pixels.size(); ++i) const_cast<Bytes&>(picture.pixels)[i] = uint8_t(i % 150);
  Bytes pcx = kit::WritePcx(picture);
  // 900 bytes after the header get past the constructor: the palette needs 768, and 64 rows of 64
  // values could in theory be coded in 64 * 3 = 192. The shortage is found only by decoding.
  pcx.resize(128 + 900);
  XPcxData data(pcx.data(), int32_t(pcx.size()));
  Canvas fast(64, 64);
  EXPECT_THROW(data.UnpackWhole(fast.Target(), data.GetBounds(), Identity()), CResourceException);
  EXPECT_TRUE(fast.MarginsUntouched());
  Canvas slow(10, 10);
  // Just ten rows are asked for, but building the row index walks all 64 and meets the end of the
  // data.
  EXPECT_THROW(data.Unpack(slow.Target(), XRect(0, 0, 10, 10), XRect(0, 0, 10, 10), Identity()),
               CResourceException);
  // The failed walk stored no index, so this call walks again and raises again.
  EXPECT_THROW(data.GetPixel({1, 1}), CResourceException);

  // A run code as the last byte has no value to repeat.
  const uint8_t lonely[] = {0x01, 0xC2};
  // A width of 3 gives 4 bytes per line, which two bytes could code as one run, so the constructor
  // accepts them. Decoding takes the single 1 and then finds no value after 0xC2.
  XPcxBits bits(lonely, sizeof lonely, 3, 1, 8);
  Canvas one(3, 1);
  EXPECT_THROW(bits.UnpackWhole(one.Target(), bits.GetBounds(), Identity()), CResourceException);
}

TEST(XPcxBitsTest, BytesOfAnotherLengthAreRefused) {
  const Bytes pcx = kit::WritePcx(Pattern(4, 4));
  XPcxData data(pcx.data(), int32_t(pcx.size()));
  // The same length as at construction is accepted; one byte less is not.
  data.SetData(pcx.data(), int32_t(pcx.size()));
  EXPECT_THROW(data.SetData(pcx.data(), int32_t(pcx.size()) - 1), CResourceException);
  EXPECT_THROW(XPcxBits(pcx.data(), 10, 0, 4, 8), CResourceException);
  EXPECT_THROW(XPcxBits(pcx.data(), 10, 4, -1, 8), CResourceException);
}

TEST(XGcdPcxDataTest, ReadsItsHeaderInEitherByteOrder) {
  const kit::Picture picture = Pattern(21, 6);
  for (kit::ByteOrder order : {kit::ByteOrder::little, kit::ByteOrder::big}) {
    kit::GcdOptions options;
    options.order = order;
    options.paletteId = 0x01020304;
    options.originX = -7;
    options.originY = 300;
    options.dataOffset = 50;
    const Bytes gcd = kit::WriteGcd(picture, options);
    uint8_t header[XGcdPcxData::kHeaderCopySize];
    // The header is copied out so that the swap leaves the resource bytes as they were written.
    std::memcpy(header, gcd.data(), sizeof header);
    // Only the big-endian file is swapped, so the test counts on a little-endian machine.
    if (order == kit::ByteOrder::big) XGcdPcxData::SwapHeader(header);
    EXPECT_EQ(XGcdPcxData::ReadPaletteId(header), 0x01020304u);
    XGcdPcxData data(header, int32_t(gcd.size()));
    EXPECT_EQ(data.GetBounds(), XRect(0, 0, 21, 6));
    EXPECT_EQ(data.GetOrigin(), XPoint(-7, 300));
    // 32 plus the data offset of 50.
    EXPECT_EQ(data.GetHeaderSize(), 82);
    // The constructor saw only the header copy, so the pixels must be supplied before unpacking.
    data.SetData(gcd.data(), int32_t(gcd.size()));
    Canvas canvas(21, 6);
    data.UnpackWhole(canvas.Target(), data.GetBounds(), Identity());
    for (int32_t y = 0; y < 6; ++y)
      for (int32_t x = 0; x < 21; ++x) ASSERT_EQ(canvas.At(x, y), picture.At(x, y));
  }
}

TEST(XGcdPcxDataTest, RefusesCorruptHeaders) {
  const Bytes good = kit::WriteGcd(Pattern(9, 4));
  auto header = [&](size_t at, uint16_t v) {
    Bytes b(good.begin(), good.begin() + XGcdPcxData::kHeaderCopySize);
    Put16(b, at, v);
    return b;
  };
  const std::vector<Bytes> bad = {
      header(10, 0xFFF0),  // rows past the end
      header(38, 0),       // no width
      header(36, 0),       // no height
      header(38, 40000),   // too wide
      header(46, 3),       // fewer bytes per line than pixels
      header(46, 0x8000),  // negative bytes per line
  };
  // Only the 68 header bytes are passed, together with the length of the whole resource, since the
  // constructor reads no coded rows.
  for (const Bytes& b : bad) EXPECT_THROW(XGcdPcxData(b.data(), int32_t(good.size())), CResourceException);
}

}  // namespace
