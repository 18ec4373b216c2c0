/*
 * Encodes small pictures as PCX and GCD resources, then checks the bytes by hand-worked values or
 * by reading them back through the program's own decoders, XPcxData and XGcdPcxData. DecodeGcd
 * carries the GCD round trips, both for direct writes and for resources built by a manifest. The
 * manifest test puts its source files in a temporary folder, builds a container from them and cuts
 * each resource out again by its listed offset and size.
 */
#include "content/kit/ImageWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "content/kit/VrkManifest.h"
#include "framework/graphics/XPcxBits.h"
#include "platform/TempFolder.h"

namespace {

using kit::Bytes;

// Makes a picture one row high whose width is the number of values given.
Bytes Encoded(std::initializer_list<uint8_t> row, int32_t bytesPerLine = 0) {
  return kit::EncodePcxRows(kit::Picture{int32_t(row.size()), 1, Bytes(row)}, bytesPerLine);
}

// What the program's decoder makes of a GCD resource.
kit::Picture DecodeGcd(const Bytes& gcd, bool swap, XPoint* origin = nullptr, uint32_t* palette = nullptr) {
  // SwapHeader works in place, so the header is copied out and the resource bytes stay as written.
  uint8_t header[XGcdPcxData::kHeaderCopySize];
  std::memcpy(header, gcd.data(), sizeof header);
  if (swap) XGcdPcxData::SwapHeader(header);
  XGcdPcxData data(header, int32_t(gcd.size()));
  data.SetData(gcd.data(), int32_t(gcd.size()));
  if (origin) *origin = data.GetOrigin();
  if (palette) *palette = XGcdPcxData::ReadPaletteId(header);
  kit::Picture p{data.GetWidth(), data.GetHeight(), Bytes(size_t(data.GetWidth() * data.GetHeight()))};
  // A table that maps each value to itself, so the unpacked pixels can be compared with the source
  // pixels directly.
  uint8_t identity[256];
  for (int i = 0; i < 256; ++i) identity[i] = uint8_t(i);
  data.UnpackWhole({p.pixels.data(), p.width, p.width, p.height}, data.GetBounds(), identity);
  return p;
}

TEST(ImageWriterTest, CodesRunsLiteralsAndPadding) {
  // Three 5s become a count byte, 0xC0 + 3 = 0xC3, and the value; the single 7 is below 0xC0 and
  // stands for itself.
  EXPECT_EQ(Encoded({5, 5, 5, 7}), Bytes({0xC3, 0x05, 0x07}));
  // High values always go as runs; the odd width gets a padding 0.
  EXPECT_EQ(Encoded({0xC0, 1, 0xFF}), Bytes({0xC1, 0xC0, 0x01, 0xC1, 0xFF, 0x00}));
  // Two pixels in a row of 6 bytes leave four padding zeros, coded as a run of their own.
  EXPECT_EQ(Encoded({9, 9}, 6), Bytes({0xC2, 0x09, 0xC4, 0x00}));
  // Runs stop at 63.
  const Bytes long_run = kit::EncodePcxRows(kit::Picture{100, 1, Bytes(100, 4)});
  // 100 pixels split into 63 and 37: 0xC0 + 63 = 0xFF and 0xC0 + 37 = 0xE5.
  EXPECT_EQ(long_run, Bytes({0xFF, 0x04, 0xE5, 0x04}));
  // A row of 4 pixels does not fit in 3 bytes.
  EXPECT_THROW(kit::EncodePcxRows(kit::Picture{4, 1, Bytes(4, 0)}, 3), std::invalid_argument);
  // A 4 by 2 picture needs 8 pixels and only 4 are given.
  EXPECT_THROW(kit::EncodePcxRows(kit::Picture{4, 2, Bytes(4, 0)}), std::invalid_argument);
}

TEST(ImageWriterTest, WritesAPcxHeaderTheDecoderReads) {
  kit::PcxOptions options;
  options.originX = 10;
  options.originY = 20;
  const Bytes pcx = kit::WritePcx(kit::Picture{100, 50, Bytes(5000, 1)}, options);
  EXPECT_EQ(pcx[0], 0x0A);
  // The palette ends the file: a marker byte and 256 * 3 = 768 bytes, so the marker is 769 from
  // the end.
  EXPECT_EQ(pcx[pcx.size() - 769], 0x0C);
  EXPECT_EQ(pcx[pcx.size() - 1], 0xFF);  // grey entry 255
  XPcxData data(pcx.data(), int32_t(pcx.size()));
  // The bounds start at 0, 0 whatever the origin; the origin is read separately.
  EXPECT_EQ(data.GetBounds(), XRect(0, 0, 100, 50));
  EXPECT_EQ(data.GetOrigin(), XPoint(10, 20));
}

TEST(ImageWriterTest, WritesGcdHeadersInEitherOrder) {
  // The 200 is above 0xC0 and the width is odd, so the round trip covers both the forced run and
  // the row padding.
  kit::Picture picture{3, 2, Bytes({1, 2, 3, 4, 200, 6})};
  kit::GcdOptions options;
  options.order = kit::ByteOrder::big;
  options.paletteId = 0x11223344;
  options.originX = -2;
  const Bytes big = kit::WriteGcd(picture, options);
  // The high byte of the palette id comes first in big-endian order.
  EXPECT_EQ(big[48], 0x11);
  EXPECT_EQ(big.size(), 68 + kit::EncodePcxRows(picture).size());
  XPoint origin;
  uint32_t palette = 0;
  const kit::Picture back = DecodeGcd(big, true, &origin, &palette);
  EXPECT_EQ(back.pixels, picture.pixels);
  // A negative origin shows that the sign survives the swap.
  EXPECT_EQ(origin, XPoint(-2, 0));
  EXPECT_EQ(palette, 0x11223344u);
  // An offset of 10 would put the pixel data inside the 68-byte header.
  options.dataOffset = 10;
  EXPECT_THROW(kit::WriteGcd(picture, options), std::invalid_argument);
}

TEST(ImageWriterTest, ManifestsMakeImagesFromRawAndPcxSources) {
  platform::TempFolder folder;
  const std::string dir = folder.HostPath();
  kit::WriteHostFile(dir + "/cells.raw", Bytes({1, 2, 3, 4, 5, 6}));
  kit::Palette palette{};
  // At three bytes a colour, index 3 is the first byte of colour 1.
  palette[3] = 0x80;
  kit::WriteHostFile(dir + "/colours.pal", Bytes(palette.begin(), palette.end()));
  kit::PcxOptions at;
  at.originX = 4;
  kit::WriteHostFile(dir + "/logo.pcx", kit::WritePcx(kit::Picture{2, 2, Bytes({9, 8, 7, 6})}, at));
  kit::RegisterImageGenerators();
  const std::string manifest =
      "order big\n"
      "'PCX ' 1 pcx raw 3 2 cells.raw palette colours.pal origin 5 6\n"
      "'PCX ' 2 pcx pcx logo.pcx\n"
      "'IMG ' 3 gcd 128 raw 3 2 cells.raw\n"
      "'IMG ' 4 gcd 129 pcx logo.pcx\n";
  kit::GeneratorContext context;
  context.baseDir = dir;
  const Bytes file = kit::ParseManifest(manifest, "m.txt", context).Build();
  const auto listing = kit::ReadContainerListing(file);
  ASSERT_EQ(listing.entries.size(), 4u);
  auto resource = [&](size_t i) {
    const auto& e = listing.entries[i];
    return Bytes(file.begin() + e.offset, file.begin() + e.offset + e.size);
  };
  // Sorted by type: 'IMG ' first.
  XPoint origin;
  uint32_t id = 0;
  EXPECT_EQ(DecodeGcd(resource(0), true, &origin, &id).pixels, Bytes({1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(id, 128u);
  // The GCD made from logo.pcx takes over its pixels, and also its origin of 4, 0.
  EXPECT_EQ(DecodeGcd(resource(1), true, &origin, &id).pixels, Bytes({9, 8, 7, 6}));
  EXPECT_EQ(origin, XPoint(4, 0));
  const Bytes pcx = resource(2);
  XPcxData data(pcx.data(), int32_t(pcx.size()));
  EXPECT_EQ(data.GetOrigin(), XPoint(5, 6));
  // The same palette byte, counted from the start of the 768 bytes at the end of the file.
  EXPECT_EQ(pcx[pcx.size() - 768 + 3], 0x80);
  // A PCX resource from a PCX source is the file itself, byte for byte.
  EXPECT_EQ(resource(3), kit::ReadHostFile(dir + "/logo.pcx"));

  const char* bad[] = {
      "'PCX ' 1 pcx raw 4 2 cells.raw\n",                        // the file is 6 bytes
      "'PCX ' 1 pcx png cells.raw\n",                            // no such source
      "'PCX ' 1 pcx pcx cells.raw\n",                            // not a PCX file
      "'IMG ' 1 gcd 1 raw 3 2 cells.raw palette colours.pal\n",  // GCD palettes are resources
      "'PCX ' 1 pcx raw 0 2 cells.raw\n",
  };
  // The error must come from parsing alone, as Build is not called.
  for (const char* line : bad)
    EXPECT_THROW(kit::ParseManifest(line, "m.txt", context), kit::ManifestError) << line;
}

}  // namespace
