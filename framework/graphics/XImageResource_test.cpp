/*
 * Checks image resources from their creation to the pixels they write, with pictures encoded on
 * the spot and served from memory. The fixture registers the creators for both image types and for
 * palettes; a test then adds bytes under an id, makes the image, unpacks it into a map and
 * compares pixels. Damaged inputs are made by cutting or patching bytes of a valid file. Colour
 * matching and the last palette id are process-wide, so teardown puts both back for the next test.
 */
#include "framework/graphics/XImageResource.h"

#include <gtest/gtest.h>

#include "content/kit/ImageWriter.h"
#include "framework/core/XResource.h"
#include "framework/graphics/GraphicsTesting.h"
#include "framework/graphics/XImageGroup.h"
#include "framework/graphics/XPcxBits.h"
#include "platform/Exceptions.h"

namespace {

constexpr XResType kPCX = XPcxResource::kType;
constexpr XResType kIMG = XGcdImageResource::kType;
constexpr XResType kPAL = XVrkColorsInitter::kType;

// The values run from 1 to 250 and are never 0, so a written pixel differs from an untouched one.
// Pixel (5, 6) is 1 + (15 + 102) % 250 = 118.
kit::Picture Pattern(int32_t width, int32_t height) {
  kit::Picture p{width, height, {}};
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) p.pixels.push_back(uint8_t(1 + (x * 3 + y * 17) % 250));
  return p;
}

// Stores the low byte first, the order of PCX header fields: 4096 becomes the bytes 0 and 16.
void Put16(kit::Bytes& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}

// Releases the creator's reference at the end of a test.
struct ImageRef {
  explicit ImageRef(XImageResource* i) : image(i) {}
  // As a destructor it also runs when an ASSERT leaves the test early.
  ~ImageRef() {
    if (image) image->RemoveReference();
  }
  XImageResource* operator->() const { return image; }
  XImageResource* image;
};

class XImageResourceTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    XRegisterImageCreator(kPCX, &XPcxResource::Create);
    XRegisterImageCreator(kIMG, &XGcdImageResource::Create);
    // Needed by GCD images, which load their colours from a palette resource while matching is on.
    RegisterColorsInitter(kPAL, &XVrkColorsInitter::Create);
    m_fetcher = AddFetcher();
  }
  void TearDown() override {
    // These statics outlive the fixture; a test that leaves matching off would change how GCD
    // images draw in the next one.
    XImageResource::SetColorMatching(true);
    XImageResource::SetLastGcdPaletteId(0);
    GraphicsTest::TearDown();
  }

  // The map's pixel, or -1 for one that was never written (the map is
  // filled with 0 first, which no pattern pixel is).
  static int PixelAt(XPixelMap& map, int32_t x, int32_t y) {
    // The address is read while the map is locked, and the value is copied out before the guard
    // releases it.
    XLockGuard lock(map);
    return *map.GetPixelAddress(x, y);
  }
  // Walks the whole map and not just the picture, so pixels written outside the picture's place
  // fail as well.
  static void ExpectPicture(XPixelMap& map, const kit::Picture& picture, XPoint at) {
    for (int32_t y = 0; y < map.GetSize().height; ++y) {
      for (int32_t x = 0; x < map.GetSize().width; ++x) {
        const XPoint p(x - at.x, y - at.y);
        const bool inside = p.x >= 0 && p.y >= 0 && p.x < picture.width && p.y < picture.height;
        ASSERT_EQ(PixelAt(map, x, y), inside ? picture.At(p.x, p.y) : 0) << x << "," << y;
      }
    }
  }

  kit::MemoryFetcher* m_fetcher = nullptr;
};

TEST_F(XImageResourceTest, APcxResourceUnpacksWholeAndClipped) {
  const kit::Picture picture = Pattern(30, 20);
  kit::PcxOptions options;
  options.originX = 10;
  options.originY = 20;
  m_fetcher->Add(kPCX, 128, kit::WritePcx(picture, options));
  ImageRef image(XMakeImageRef(128));
  auto* pcx = dynamic_cast<XPcxResource*>(image.image);
  ASSERT_NE(pcx, nullptr);
  EXPECT_EQ(image->GetSize(), XSize(30, 20));
  EXPECT_EQ(image->GetOrigin(), XPoint(10, 20));
  EXPECT_EQ(image->GetDepth(), 8);
  ASSERT_NE(pcx->GetColorTable(), nullptr);
  EXPECT_EQ(pcx->GetColorTable()->GetCount(), 256);

  XPixelMap whole(XSize(30, 20));
  image->UnpackAt(whole, {0, 0});
  ExpectPicture(whole, picture, {0, 0});

  // The first position covers the whole map with the inside of the picture. The second starts
  // right of the 12 columns and the third ends left of column 0, so both must leave the map empty.
  for (XPoint at : {XPoint(-10, -10), XPoint(25, 3), XPoint(-40, 0)}) {
    XPixelMap map(XSize(12, 8));
    image->UnpackAt(map, at);
    ExpectPicture(map, picture, at);
  }

  XPixelMap part(XSize(12, 8));
  // The source is 4 x 2 and the destination far larger, yet nothing is stretched: only columns 1
  // to 4 of rows 1 and 2 are written.
  image->UnpackRect(part, XRect(5, 6, 9, 8), XRect(1, 1, 100, 100));
  EXPECT_EQ(PixelAt(part, 1, 1), picture.At(5, 6));
  EXPECT_EQ(PixelAt(part, 4, 2), picture.At(8, 7));
  EXPECT_EQ(PixelAt(part, 5, 1), 0);
  EXPECT_EQ(PixelAt(part, 1, 3), 0);
}

TEST_F(XImageResourceTest, BytesMayBeDroppedBetweenDraws) {
  const kit::Picture picture = Pattern(8, 8);
  m_fetcher->Add(kPCX, 5, kit::WritePcx(picture));
  ImageRef image(XMakeImageRef(5));
  const int32_t before = image->GetMemorySize();
  image->UnloadData();
  EXPECT_FALSE(image->GetResource()->IsLoaded());
  XPixelMap map(XSize(4, 4));
  image->UnpackAt(map, {-2, -2});  // a partial unpack loads them and builds the row index
  ExpectPicture(map, picture, {-2, -2});
  // The growth is 4 bytes for each of the 8 rows, 32 in all.
  EXPECT_EQ(image->GetMemorySize(), before + 8 * 4);
  image->LoadData();
  EXPECT_TRUE(image->GetResource()->IsLoaded());
}

TEST_F(XImageResourceTest, AGcdImageReadsItsHeaderInTheContainersOrder) {
  auto* big = new kit::MemoryFetcher(true);
  AddResourceFetcher(big);
  const kit::Picture picture = Pattern(13, 7);
  kit::GcdOptions options;
  options.order = kit::ByteOrder::big;
  options.paletteId = 300;
  options.originX = -4;
  options.originY = 9;
  big->Add(kIMG, 40, kit::WriteGcd(picture, options));
  big->Add(kPAL, 300, kit::WritePaletteResource(Ramp(256), 1));
  ImageRef image(XMakeImageRef(40));
  auto* gcd = dynamic_cast<XGcdImageResource*>(image.image);
  ASSERT_NE(gcd, nullptr);
  EXPECT_EQ(gcd->GetPaletteId(), 300u);
  // A 16-bit 13 read in the wrong byte order would be 3328, so this fails if the header is not
  // swapped.
  EXPECT_EQ(image->GetSize(), XSize(13, 7));
  EXPECT_EQ(image->GetOrigin(), XPoint(-4, 9));
  XPixelMap map(XSize(13, 7));
  image->UnpackAt(map, {0, 0});
  ExpectPicture(map, picture, {0, 0});
  EXPECT_EQ(XImageResource::GetLastGcdPaletteId(), 300u);
  // A second draw with the same palette reuses the colours already noted.
  image->UnpackAt(map, {0, 0});
  EXPECT_EQ(XImageResource::GetLastGcdPaletteId(), 300u);
}

TEST_F(XImageResourceTest, AGcdImageWithoutItsPaletteFailsToDrawWhileMatching) {
  kit::GcdOptions options;
  options.paletteId = 77;
  m_fetcher->Add(kIMG, 41, kit::WriteGcd(Pattern(4, 4), options));
  ImageRef image(XMakeImageRef(41));
  XPixelMap map(XSize(4, 4));
  // Making the image succeeded because the constructor only stores the palette id; palette 77 is
  // first looked up when drawing asks for the remap table.
  EXPECT_THROW(image->UnpackAt(map, {0, 0}), CResourceException);
  XImageResource::SetColorMatching(false);
  image->UnpackAt(map, {0, 0});
  EXPECT_EQ(PixelAt(map, 0, 0), Pattern(4, 4).At(0, 0));
  // The path without matching sets the id to 0, so a later draw with matching on does not take the
  // noted colours for those of palette 77.
  EXPECT_EQ(XImageResource::GetLastGcdPaletteId(), 0u);
}

TEST_F(XImageResourceTest, TheRemapTableStaysTheIdentity) {
  m_fetcher->Add(kPCX, 1, kit::WritePcx(Pattern(2, 2)));
  ImageRef image(XMakeImageRef(1));
  XPixelMap map(XSize(2, 2));
  // A nonzero id is planted so that the check for 0 below shows GetColorMap clearing it.
  XImageResource::SetLastGcdPaletteId(12);
  XColorTable other;
  other.SetColor(3, XColor(1, 2, 3));
  for (bool matching : {true, false}) {
    XImageResource::SetColorMatching(matching);
    const uint8_t* table = image->GetColorMap(&other, map);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(table[i], i);
    EXPECT_EQ(XImageResource::GetLastGcdPaletteId(), 0u);
  }
}

TEST_F(XImageResourceTest, CorruptOrMissingImagesRaise) {
  EXPECT_THROW(XMakeImageRef(999), CResourceException);
  kit::Bytes shortPcx = kit::WritePcx(Pattern(4, 4));
  // 300 bytes keep the 128-byte header but cannot hold the 768 palette bytes that end a 256-colour
  // PCX file.
  shortPcx.resize(300);
  m_fetcher->Add(kPCX, 2, shortPcx);
  EXPECT_THROW(XMakeImageRef(2), CResourceException);
  // 40 bytes are fewer than the header copy needs, so the constructor stops at its length check.
  m_fetcher->Add(kIMG, 3, kit::Bytes(40, 0));
  EXPECT_THROW(XMakeImageRef(3), CResourceException);
  // Rows that end early: made, but drawing raises and writes only inside the map.
  kit::Bytes cut = kit::WriteGcd(Pattern(40, 40));
  // Neighbouring pixels of the pattern differ, so runs cannot shorten the rows, and 200 bytes are
  // too few for 40 rows of 40 pixels.
  cut.resize(200);
  m_fetcher->Add(kIMG, 4, cut);
  ImageRef image(XMakeImageRef(4));
  // No palette was added, so matching is turned off to let the exception come from the rows.
  XImageResource::SetColorMatching(false);
  XPixelMap map(XSize(40, 40));
  EXPECT_THROW(image->UnpackAt(map, {0, 0}), CResourceException);
}

TEST_F(XImageResourceTest, ImagesDeeperThanEightBitsHaveNoColoursAndDrawNothing) {
  kit::Bytes pcx = kit::WritePcx(Pattern(4, 4));
  // Byte 65 of a PCX header is the number of colour planes; three planes of 8 bits make 24.
  pcx[65] = 3;  // 24 bits
  m_fetcher->Add(kPCX, 6, pcx);
  ImageRef image(XMakeImageRef(6));
  EXPECT_EQ(dynamic_cast<XPcxResource*>(image.image)->GetColorTable(), nullptr);
  EXPECT_EQ(image->GetSize(), XSize(4, 4));
  XPixelMap map(XSize(4, 4));
  // Drawing does not raise here; it leaves the map as it was, which the 0 below shows.
  image->UnpackAt(map, {0, 0});
  EXPECT_EQ(PixelAt(map, 1, 1), 0);
}

TEST_F(XImageResourceTest, HeadersClaimingMoreRowsThanTheirBytesAreRefusedBeforeAnyPicture) {
  // A 134-byte PCX and a 68-byte GCD claiming 32767 x 32767: no picture,
  // image group or pixel map is made for them (each would clear 1 GiB).
  kit::Bytes pcx = kit::WritePcx(Pattern(2, 2));
  pcx[3] = 1;  // one bit a pixel: a palette of 6 bytes
  pcx.resize(134);
  // Offsets 8 and 10 hold the last column and row, which are inclusive, so 32766 counted from 0
  // claims 32767.
  Put16(pcx, 8, 32766);
  Put16(pcx, 10, 32766);
  // The bytes in a row: 32767 pixels of one bit need 4095.875 bytes, rounded up to 4096.
  Put16(pcx, 66, 4096);
  kit::Bytes gcd = kit::WriteGcd(Pattern(2, 2), {});
  // Leaves the header alone, with no coded bytes behind it for the rows it claims.
  gcd.resize(XGcdPcxData::kHeaderCopySize);
  Put16(gcd, 10, 0);
  Put16(gcd, 36, 32767);
  Put16(gcd, 38, 32767);
  Put16(gcd, 46, 32767);
  m_fetcher->Add(kPCX, 60, pcx);
  m_fetcher->Add(kIMG, 61, gcd);
  for (int32_t id : {60, 61}) {
    EXPECT_THROW(XMakeImageRef(id), CResourceException) << id;
    EXPECT_THROW(XPixelMap{id}, CResourceException) << id;
    // Three cells are a valid count, so the refusal has to come from the image.
    EXPECT_THROW(XImageGroup(3, id), CResourceException) << id;
  }
  // Rows that can fit are taken: 63 values a two-byte run.
  kit::Bytes runs = kit::WritePcx(Pattern(2, 2));
  Put16(runs, 8, 125);  // 126 pixels a row: two runs
  Put16(runs, 66, 126);
  // Two rows of two runs need 8 bytes, and only 4 stand between the header and the palette, so the
  // image is accepted only if the palette's 768 bytes count too.
  runs.resize(128 + 4);
  runs.insert(runs.end(), 768, 0);  // the palette's bytes are codes as well
  m_fetcher->Add(kPCX, 62, runs);
  ImageRef fits(XMakeImageRef(62));
  EXPECT_EQ(fits->GetSize(), XSize(126, 2));
}

TEST_F(XImageResourceTest, APictureThatCannotBeDrawnGetsNoPixelMap) {
  kit::Bytes pcx = kit::WritePcx(Pattern(8, 2));
  // Byte 3 is the number of bits per pixel in a plane.
  pcx[3] = 4;  // 4 bits a pixel: the image reports its size and draws nothing
  m_fetcher->Add(kPCX, 63, pcx);
  ImageRef image(XMakeImageRef(63));
  EXPECT_EQ(image->GetSize(), XSize(8, 2));
  // The same id makes an image object but no map, because a map made from it would have no drawn
  // pixels.
  EXPECT_THROW(XPixelMap{63}, CResourceException);
}

}  // namespace
