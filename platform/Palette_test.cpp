/*
 * Checks the static colours, range cutting, realising, animation and the forgetting of palettes.
 * The first two tests use the palette classes alone. The others set up a headless session and a
 * main window, realise a palette through a device context, and look at the result in the system
 * palette, a captured pixel, the host's palette log or the session. ProgramPalette puts the index
 * into green, so a colour shows which entry it came from.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/Capture.h"
#include "platform/Exceptions.h"
#include "platform/Palette.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessSession.h"
#include "platform/headless/TestWindow.h"

namespace platform {
namespace {

// An identity palette: the static colours around program colours marked for animation.
std::vector<PaletteEntry> ProgramPalette(uint8_t red) {
  std::vector<PaletteEntry> entries(kPaletteSize);
  for (int i = 0; i < kPaletteSize; ++i)
    entries[i] = IsStaticIndex(i)
                     ? StaticColor(i)
                     : PaletteEntry{red, static_cast<uint8_t>(i), 0, PC_RESERVED | PC_NOCOLLAPSE};
  return entries;
}

TEST(Palette, TheSystemPaletteHoldsTheStaticColours) {
  SystemPalette system;
  EXPECT_EQ(system.Entries()[0], (PaletteEntry{0, 0, 0, 0}));
  EXPECT_EQ(system.Entries()[7], (PaletteEntry{192, 192, 192, 0}));
  EXPECT_EQ(system.Entries()[246], (PaletteEntry{255, 251, 240, 0}));
  EXPECT_EQ(system.Entries()[249], (PaletteEntry{255, 0, 0, 0}));
  EXPECT_EQ(system.Entries()[255], (PaletteEntry{255, 255, 255, 0}));
  PaletteEntry red{255, 0, 0, 0};
  std::vector<PaletteEntry> all(kPaletteSize, red);
  // The free entries start black, so all 245 - 10 + 1 = 236 of them change to red.
  EXPECT_EQ(system.SetEntries(0, kPaletteSize, all.data()), kLastFreeIndex - kFirstFreeIndex + 1);
  EXPECT_EQ(system.Entries()[0], (PaletteEntry{0, 0, 0, 0}));  // the static ones stay
  EXPECT_EQ(system.Entries()[10], red);
  // The same colours again count as no change.
  EXPECT_EQ(system.SetEntries(0, kPaletteSize, all.data()), 0);
}

TEST(Palette, LogicalPalettesKeepTheirSizeAndCutRanges) {
  EXPECT_THROW(LogicalPalette({}), CResourceException);
  EXPECT_THROW(LogicalPalette(std::vector<PaletteEntry>(257)), CResourceException);
  LogicalPalette p(std::vector<PaletteEntry>(16));
  PaletteEntry in[20] = {}, out[20];
  in[0] = {1, 2, 3, 0};
  // Only entries 10 to 15 exist from the start asked for, so 6 of the 20 are copied.
  EXPECT_EQ(p.SetEntries(10, 20, in), 6);
  EXPECT_EQ(p.GetEntries(10, 20, out), 6);
  EXPECT_EQ(out[0], in[0]);
  EXPECT_EQ(p.GetEntries(16, 1, out), 0);
  EXPECT_EQ(p.GetEntries(-1, 5, out), 0);
  // Entry 10 is {1, 2, 3}, at squared distance 1; the black entries are at 1 + 4 + 16 = 21.
  EXPECT_EQ(p.NearestIndex(1, 2, 4), 10);
}

TEST(Palette, RealisingShowsTheProgramColoursAndCountsChanges) {
  HeadlessSession session;
  TestWindow main(TestWindow::Main());
  LogicalPalette palette(ProgramPalette(100));
  ScopedDC dc(main);
  dc->FillRect({0, 0, 2, 1}, 50);
  EXPECT_EQ(dc->SelectPalette(&palette, false), nullptr);
  // Each of the 236 free entries turns from black to a program colour; a second call finds nothing
  // left to change.
  EXPECT_EQ(dc->RealizePalette(), 236);
  EXPECT_EQ(dc->RealizePalette(), 0);
  PaletteEntry e;
  GetSystemPaletteEntries(50, 1, &e);
  EXPECT_EQ(e, (PaletteEntry{100, 50, 0, 0}));
  // Pixel value 50 shows entry 50: red 100 is 0x64 and green 50 is 0x32.
  EXPECT_EQ(CaptureWindow(main).At(0, 0), 0x643200u);
  // A background palette leaves the display alone.
  LogicalPalette other(ProgramPalette(7));
  dc->SelectPalette(&other, true);
  EXPECT_EQ(dc->RealizePalette(), 0);
}

TEST(Palette, AnimationChangesReservedEntriesOnTheDisplayAtOnce) {
  HeadlessSession session;
  TestWindow main(TestWindow::Main());
  std::vector<PaletteEntry> entries = ProgramPalette(0);
  entries[20].flags = 0;  // not marked for animation
  LogicalPalette palette(entries);
  {
    // The device context ends before the animation, so the palette has to stay realised without
    // it.
    ScopedDC dc(main);
    dc->SelectPalette(&palette, false);
    dc->RealizePalette();
  }
  // Emptied so that the log then holds only what Animate shows.
  session.Host().ClearPaletteLog();
  int presents = session.Host().PresentCount();
  std::vector<PaletteEntry> white(kPaletteSize, PaletteEntry{255, 255, 255, 0});
  EXPECT_TRUE(palette.Animate(0, kPaletteSize, white.data()));
  ASSERT_EQ(session.Host().PaletteLog().size(), 1u);
  const PaletteEntries& shown = session.Host().PaletteLog()[0];
  EXPECT_EQ(shown[19], (PaletteEntry{255, 255, 255, 0}));
  EXPECT_EQ(shown[20], (PaletteEntry{0, 20, 0, 0}));  // unmarked: kept
  // Static entries carry no PC_RESERVED flag in ProgramPalette, so Animate passes them by.
  EXPECT_EQ(shown[5], StaticColor(5));
  EXPECT_EQ(session.Host().PresentCount(), presents + 1);

  // A palette that is not on the display changes only itself.
  LogicalPalette offScreen(ProgramPalette(0));
  offScreen.Animate(10, 1, white.data());
  EXPECT_EQ(session.Host().PaletteLog().size(), 1u);
}

TEST(Palette, APaletteThatGoesIsForgotten) {
  HeadlessSession session;
  TestWindow main(TestWindow::Main());
  // Declared outside the block so that it outlives the palette selected into it.
  ScopedDC dc(main);
  {
    LogicalPalette palette(ProgramPalette(1));
    dc->SelectPalette(&palette, false);
    dc->RealizePalette();
    EXPECT_EQ(session.Get().RealizedPalette(), &palette);
  }
  EXPECT_EQ(session.Get().RealizedPalette(), nullptr);
  EXPECT_EQ(dc->GetPalette(), nullptr);
  // With no palette selected any more, there is nothing to realise.
  EXPECT_EQ(dc->RealizePalette(), 0);
}

}  // namespace
}  // namespace platform
