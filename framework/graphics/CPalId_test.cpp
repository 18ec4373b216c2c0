/*
 * Checks the palette object with and without a palette display, which a test gets by creating a
 * HeadlessSession. Without a session the colours must come back as given; with one, the static
 * colours take both ends and the program's entries between them are marked for animation. Further
 * tests cover the system palette and the reading of BMP and PCX files, including files that are
 * missing or one byte too short.
 */
#include "framework/graphics/CPalId.h"

#include <gtest/gtest.h>

#include "framework/graphics/GraphicsTesting.h"
#include "framework/graphics/XSystemPalette.h"
#include "platform/DeviceContext.h"
#include "platform/Exceptions.h"
#include "platform/TempFolder.h"
#include "platform/Trace.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessSession.h"

namespace {

using platform::PaletteEntry;

class CPalIdTest : public GraphicsTest {
 protected:
  // Reads the whole palette and fails the test if fewer than 256 entries are copied, as for an
  // object without a palette.
  std::vector<PaletteEntry> Entries(const CPalId& p) {
    std::vector<PaletteEntry> e(256);
    EXPECT_EQ(p.GetPaletteEntries(0, 256, e.data()), 256);
    return e;
  }
};

// Red rises, green falls and blue rises at half speed, so entry 100 is 100, 155, 50. The three
// differ there, which makes a swapped channel order show up.
std::vector<uint8_t> RampTriples() {
  std::vector<uint8_t> rgb(768);
  for (int i = 0; i < 256; ++i) {
    rgb[3 * i] = static_cast<uint8_t>(i);
    rgb[3 * i + 1] = static_cast<uint8_t>(255 - i);
    rgb[3 * i + 2] = static_cast<uint8_t>(i / 2);
  }
  return rgb;
}

TEST_F(CPalIdTest, WithoutADisplayThePaletteIsTheColoursAsGiven) {
  CPalId p;
  EXPECT_FALSE(p.IsValid());
  uint8_t quads[1024];
  // Without a palette GetColors must answer false; the buffer is not read until a later call has
  // filled it.
  EXPECT_FALSE(p.GetColors(quads));
  const std::vector<uint8_t> rgb = RampTriples();
  p.CreateFromRGB(rgb.data());
  ASSERT_TRUE(p.IsValid());
  std::vector<PaletteEntry> e = Entries(p);
  EXPECT_EQ(e[0], (PaletteEntry{0, 255, 0, 0}));
  EXPECT_EQ(e[100], (PaletteEntry{100, 155, 50, 0}));
  EXPECT_TRUE(p.GetColors(quads));
  // Quad 100 starts at byte 4 * 100.
  EXPECT_EQ(quads[400], 50);  // blue, green, red, 0
  EXPECT_EQ(quads[401], 155);
  EXPECT_EQ(quads[402], 100);
  EXPECT_EQ(quads[403], 0);

  CPalId q;
  // Feeding the quads back in must give the same entry, which shows that GetColors and
  // CreateFromQuads agree on the byte order.
  q.CreateFromQuads(quads);
  EXPECT_EQ(Entries(q)[100], e[100]);
  std::vector<uint8_t> bgr(768);
  for (int i = 0; i < 256; ++i) {
    // The same ramp with red and blue exchanged; CreateFromBGR has to undo that, so entry 200 is
    // again 200, 55, 100.
    bgr[3 * i] = rgb[3 * i + 2];
    bgr[3 * i + 1] = rgb[3 * i + 1];
    bgr[3 * i + 2] = rgb[3 * i];
  }
  q.CreateFromBGR(bgr.data());  // replaces the palette it held
  EXPECT_EQ(Entries(q)[200], (PaletteEntry{200, 55, 100, 0}));
  q.Clear();
  EXPECT_FALSE(q.IsValid());
}

TEST_F(CPalIdTest, OnThePaletteDisplayItIsAnIdentityPalette) {
  // The session has to exist before the palette is made, since the display is asked for at
  // creation and not later.
  platform::HeadlessSession session;
  EXPECT_TRUE(IsPaletteDevice());
  CPalId p;
  const std::vector<uint8_t> rgb = RampTriples();
  p.CreateFromRGB(rgb.data());
  std::vector<PaletteEntry> e = Entries(p);
  // The ramp would give 0, 255, 0 here, but the static black takes its place.
  EXPECT_EQ(e[0], (PaletteEntry{0, 0, 0, 0}));
  EXPECT_EQ(e[1], (PaletteEntry{128, 0, 0, 0}));  // the static colours
  EXPECT_EQ(e[249], (PaletteEntry{255, 0, 0, 0}));
  EXPECT_EQ(e[255], (PaletteEntry{255, 255, 255, 0}));
  EXPECT_EQ(e[10], (PaletteEntry{10, 245, 5, kAnimatedEntryFlags}));
  // 245 is the last entry of the program: green is 255 - 245 and blue 245 / 2, rounded down to
  // 122.
  EXPECT_EQ(e[245], (PaletteEntry{245, 10, 122, kAnimatedEntryFlags}));
  EXPECT_TRUE(SystemPaletteMatches(*p.GetHandle()));  // the ten at each end
  std::vector<PaletteEntry> other = e;
  // The colour of entry 250 is unchanged, so the flags alone are enough to spoil the match.
  other[250].flags = 1;
  EXPECT_FALSE(SystemPaletteMatches(platform::LogicalPalette(other)));
  other = e;
  // Flipping the lowest bit of one channel is the smallest colour difference there can be, and it
  // must be noticed.
  other[3].red ^= 1;
  EXPECT_FALSE(SystemPaletteMatches(platform::LogicalPalette(other)));
}

TEST_F(CPalIdTest, IdentityPalettesEndBlackAndWhiteWhateverTheSystemHolds) {
  platform::PaletteEntries entries{};
  // Flags of 3 go in so the test can see them replaced: by 0 in the static entries and by the
  // animation flags in the middle.
  entries.fill({9, 9, 9, 3});
  MakeIdentityPalette(entries);  // no display: the static colours stand in
  EXPECT_EQ(entries[0], (PaletteEntry{0, 0, 0, 0}));
  EXPECT_EQ(entries[255], (PaletteEntry{255, 255, 255, 0}));
  EXPECT_EQ(entries[9], platform::StaticColor(9));
  EXPECT_EQ(entries[128], (PaletteEntry{9, 9, 9, kAnimatedEntryFlags}));
}

TEST_F(CPalIdTest, ClearingTheSystemPaletteBlacksOutTheProgramsEntries) {
  platform::HeadlessSession session;
  CPalId p;
  // Every byte is 200, so entry 50 is a light grey that cannot be mistaken for the black expected
  // after clearing.
  std::vector<uint8_t> rgb(768, 200);
  p.CreateFromRGB(rgb.data());
  {
    platform::ScopedDC dc(platform::kNoWindow);
    // Realizing is what carries the logical palette into the system palette. The context is gone
    // before the entries are read, and the colours must stay.
    dc->SelectPalette(p.GetHandle(), false);
    dc->RealizePalette();
  }
  PaletteEntry e;
  platform::GetSystemPaletteEntries(50, 1, &e);
  // The logical entry is marked for animation, but the system palette reports the colour with
  // flags of 0.
  EXPECT_EQ(e, (PaletteEntry{200, 200, 200, 0}));
  EXPECT_TRUE(SystemPaletteMatches(*p.GetHandle()));
  ClearSystemPalette();
  platform::GetSystemPaletteEntries(50, 1, &e);
  EXPECT_EQ(e, (PaletteEntry{0, 0, 0, 0}));

  CPalId system;
  system.CreateFromSystem();
  // The cleared entry is read back as black, and making the identity palette marks it for
  // animation again.
  EXPECT_EQ(Entries(system)[50], (PaletteEntry{0, 0, 0, kAnimatedEntryFlags}));
  EXPECT_EQ(Entries(system)[7], platform::StaticColor(7));
}

TEST_F(CPalIdTest, ReadsBmpAndPcxFiles) {
  platform::TempFolder temp;
  kit::Bitmap bitmap{2, 2, {1, 2, 3, 4}, Ramp(256)};
  kit::WriteHostFile(temp.HostPath() + "/pal.bmp", kit::WriteBmpFile(bitmap));
  // The filler stands where a picture would be. A reader that started too early would pick up 0xAB
  // in place of the colours.
  kit::Bytes pcx(1000, 0xAB);  // whatever comes before the palette
  for (int i = 0; i < 256; ++i) {
    pcx.push_back(static_cast<uint8_t>(255 - i));
    pcx.push_back(7);
    pcx.push_back(static_cast<uint8_t>(i));
  }
  kit::WriteHostFile(temp.HostPath() + "/pal.pcx", pcx);

  CPalId bmp;
  bmp.Create(XString((temp / "pal.bmp").c_str()), CPalId::kBmpFile);
  EXPECT_EQ(Entries(bmp)[100], (PaletteEntry{100, 155, 50, 0}));
  CPalId fromPcx;
  fromPcx.Create(XString((temp / "PAL.PCX").c_str()), CPalId::kPcxFile);  // names without regard to case
  // Entry 3 was written as 255 - 3, 7, 3, in the order red, green, blue.
  EXPECT_EQ(Entries(fromPcx)[3], (PaletteEntry{252, 7, 3, 0}));

  // The capture starts after the two good reads, so the message found in it comes from the bad
  // type below.
  platform::TraceCapture trace;
  CPalId other;
  other.Create(XString((temp / "pal.bmp").c_str()), 3);
  EXPECT_FALSE(other.IsValid());
  EXPECT_TRUE(trace.Contains("Bad palette file type!"));
}

TEST_F(CPalIdTest, MissingAndShortFilesRaiseTheResourceException) {
  platform::TempFolder temp;
  // Both files lack exactly one byte: 767 of the 768 a PCX palette needs, and 1023 of the 1024 in
  // a BMP colour table.
  kit::WriteHostFile(temp.HostPath() + "/short.pcx", kit::Bytes(767, 1));
  kit::WriteHostFile(temp.HostPath() + "/short.bmp", kit::Bytes(54 + 1023, 1));
  CPalId p;
  platform::TraceCapture trace;
  EXPECT_THROW(p.CreatFromBmp(XString((temp / "none.bmp").c_str())), CResourceException);
  EXPECT_TRUE(trace.Contains("Can't open file!"));
  // This file can be opened and is long enough to seek to offset 54, so it fails only at the read,
  // as the trace message confirms.
  EXPECT_THROW(p.CreatFromBmp(XString((temp / "short.bmp").c_str())), CResourceException);
  EXPECT_TRUE(trace.Contains("Can't read color table!"));
  EXPECT_THROW(p.CreatFromPcx(XString((temp / "none.pcx").c_str())), CResourceException);
  EXPECT_THROW(p.CreatFromPcx(XString((temp / "short.pcx").c_str())), CResourceException);
  // All four failures happen before a palette is made, so the object is still without one.
  EXPECT_FALSE(p.IsValid());
}

}  // namespace
