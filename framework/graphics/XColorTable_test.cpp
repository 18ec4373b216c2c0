/*
 * Tests the colour table from its stamps up to whole fills from palette resources. The plain tests
 * need only a table, while those on the fixture put resource bytes into a memory fetcher and let
 * the initter registry find them by id. The later tests cover the gamma preference and the system
 * palette, with and without a display session.
 */
#include "framework/graphics/XColorTable.h"

#include <gtest/gtest.h>

#include "framework/core/XPrefs.h"
#include "framework/graphics/GraphicsTesting.h"
#include "framework/graphics/XColorsInitter.h"
#include "framework/graphics/XGamma.h"
#include "platform/Exceptions.h"
#include "platform/TempFolder.h"
#include "platform/Trace.h"
#include "platform/headless/HeadlessSession.h"

namespace {

constexpr XResType kPAL = XVrkColorsInitter::kType;

// Gives each test one fetcher and the 'PAL ' creator, registered before anything a test adds
// itself; the test on type order depends on that.
class XColorTableTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    RegisterColorsInitter(kPAL, &XVrkColorsInitter::Create);
    m_fetcher = AddFetcher();
  }
  kit::MemoryFetcher* m_fetcher = nullptr;
};

TEST(XColorTableStamps, ChangesTakeFreshStampsAndEqualValuesDoNot) {
  XColorTable t;
  EXPECT_EQ(t.GetCount(), 256);
  uint32_t s = t.GetStamp();
  t.SetColor(5, XColor::kBlack);  // equal
  t.SetCount(256);                // same
  t.SetStamp(0);                  // 0 is not a stamp
  // A single new stamp from the three calls above would show here, since the counter only moves
  // on.
  EXPECT_EQ(t.GetStamp(), s);
  t.SetColor(5, XColor::kRed);
  EXPECT_GT(t.GetStamp(), s);
  s = t.GetStamp();
  t.SetCount(100);
  EXPECT_GT(t.GetStamp(), s);
  s = t.GetStamp();
  // With a count of 100 the last valid index is 99. GetColor still reads entry 100, which shows
  // that the white was not stored.
  t.SetColor(100, XColor::kWhite);  // beyond the count: ignored
  EXPECT_EQ(t.GetColor(100), XColor::kBlack);
  EXPECT_EQ(t.GetStamp(), s);
  t.SetStamp(77);
  EXPECT_EQ(t.GetStamp(), 77u);
  EXPECT_EQ(t.GetColor(999), XColor::kBlack);  // outside the table
}

TEST(XColorTableStamps, SetColorsEndsWithTheGivenStamp) {
  XColor colors[3] = {XColor::kRed, XColor::kGreen, XColor::kBlue};
  XColorTable t;
  // Setting the count and the three entries draws new stamps on the way; 1234 survives only
  // because it is set after them.
  t.SetColors(colors, 3, 1234);
  EXPECT_EQ(t.GetCount(), 3);
  EXPECT_EQ(t.GetColor(2), XColor::kBlue);
  EXPECT_EQ(t.GetStamp(), 1234u);
}

TEST(XColorTableCompare, CountsThenStampsThenEntries) {
  XColorTable big, small;
  big.SetCount(200);
  small.SetCount(100);
  // White in entry 0 would make the smaller table rank higher if entries were looked at before
  // counts.
  small.SetColor(0, XColor::kWhite);
  EXPECT_EQ(big.Compare(small), 1);
  EXPECT_EQ(small.Compare(big), -1);

  XColorTable a, b;
  // The value 0x000001 is above black's 0, so b ranks higher at the first differing entry.
  b.SetColor(3, XColor(0, 0, 1));
  EXPECT_EQ(a.Compare(b), -1);
  EXPECT_EQ(b.Compare(a), 1);
  b.SetColor(3, XColor::kBlack);
  EXPECT_EQ(a.Compare(b), 0);  // different stamps, equal entries
  // Equal stamps decide without the entries.
  b.SetColor(3, XColor::kWhite);
  // The stamp is forced equal while entry 3 is black in one table and white in the other, so a
  // result of 0 proves that the entries were not read.
  b.SetStamp(a.GetStamp());
  EXPECT_EQ(a.Compare(b), 0);
}

TEST(XColorTableGamma, ChangesOnlyTenUpToTheLastTwenty) {
  XColorTable t;
  // A mid grey is used because black and white stay the same under gamma; at 1.4 a component of
  // 100 becomes 131.
  for (int i = 0; i < 256; ++i) t.SetColor(i, XColor(100, 100, 100));
  XColorTable same = t;
  same.ApplyGamma(1.0);
  EXPECT_EQ(same.GetStamp(), t.GetStamp());
  t.ApplyGamma(1.4);
  for (int i = 0; i < 256; ++i) {
    bool changed = t.GetColor(i) != XColor(100, 100, 100);
    // The end is 256 - 20 = 236, not included, so 235 is the last entry to change.
    EXPECT_EQ(changed, i >= 10 && i <= 235) << i;
  }
}

TEST_F(XColorTableTest, FillsFromEachLayout) {
  const std::vector<kit::Rgb> colors = Ramp(256);
  for (uint16_t layout = 1; layout <= 4; ++layout) {
    // Each layout gets its own id, 800001 to 800004, so the stamp check below also tells which
    // resource was read.
    const XResId id = 800000 + layout;
    m_fetcher->Add(kPAL, id, kit::WritePaletteResource(colors, layout));
    XColorTable t;
    t.FromPaletteResource(id);
    EXPECT_EQ(t.GetCount(), 256);
    EXPECT_EQ(t.GetStamp(), static_cast<uint32_t>(id));
    // Entries 10 and 128 lie in the range that gamma corrects, so this match also needs a process
    // gamma that leaves them alone.
    for (int i : {0, 9, 10, 128, 255})
      EXPECT_EQ(t.GetColor(i), XColor(colors[i].red, colors[i].green, colors[i].blue)) << layout << " " << i;
  }
}

TEST_F(XColorTableTest, TwoFillsOfOnePaletteCompareEqualByStamp) {
  // A gamma other than 1.0 is set so that the corrected entries would take new stamps if the
  // correction ran on the table after the id was stored.
  SetGamma(1.4);
  m_fetcher->Add(kPAL, 800000, kit::WritePaletteResource(Ramp(256), 1));
  XColorTable a, b;
  a.FromPaletteResource(800000);
  b.FromPaletteResource(800000);
  EXPECT_EQ(a.GetStamp(), 800000u);
  EXPECT_EQ(b.GetStamp(), 800000u);
  EXPECT_EQ(a.Compare(b), 0);
  EXPECT_NE(a.GetColor(100), XColor(100, 155, 50));  // gamma was applied
  EXPECT_EQ(a.GetColor(240), XColor(240, 15, 120));  // but not up here
  // Writing back the corrected colour is no change, so the id stays as the stamp.
  b.SetColor(100, b.GetColor(100));
  EXPECT_EQ(b.GetStamp(), 800000u);
}

TEST_F(XColorTableTest, AnUnknownLayoutGivesBlackWithTheIdAsStamp) {
  m_fetcher->Add(kPAL, 42, kit::WritePaletteResource(Ramp(20), 5));
  XColorTable t;
  // The white entry must be overwritten: an unknown layout delivers 20 real black colours and does
  // not leave the old ones in place.
  t.SetColor(3, XColor::kWhite);
  t.FromPaletteResource(42);
  EXPECT_EQ(t.GetCount(), 20);
  EXPECT_EQ(t.GetColor(3), XColor::kBlack);
  EXPECT_EQ(t.GetStamp(), 42u);
}

TEST_F(XColorTableTest, CountsAreCutToTheColoursTheResourceHolds) {
  // A count of 300 over 300 colours: 256 of them.
  m_fetcher->Add(kPAL, 1, kit::WritePaletteResource(Ramp(300), 1));
  // A count of 200 over the bytes of 50 colours (layout 2: 4 bytes each).
  m_fetcher->Add(kPAL, 2, kit::WritePaletteResource(Ramp(50), 2, 200));
  // A count of 65535 and no colours at all; and a resource cut inside its header.
  m_fetcher->Add(kPAL, 3, kit::WritePaletteResource({}, 3, 65535));
  kit::Bytes cut = kit::WritePaletteResource(Ramp(4), 1);
  // The layout field ends at byte 8, so with 7 bytes the header cannot be read and the count is 0.
  cut.resize(7);
  m_fetcher->Add(kPAL, 4, cut);
  struct Case {
    XResId id;
    int count;
  } cases[] = {{1, 256}, {2, 50}, {3, 0}, {4, 0}};
  for (const Case& c : cases) {
    // The count is asked from the initter and then from a filled table, since GetCount and Fill
    // each work it out from the bytes.
    std::unique_ptr<XColorsInitter> initter(CreateColorsInitter(c.id));
    EXPECT_EQ(initter->GetCount(), c.count) << c.id;
    XColorTable t;
    t.FromPaletteResource(c.id);
    EXPECT_EQ(t.GetCount(), c.count) << c.id;
  }
  XColorTable t;
  t.FromPaletteResource(2);
  // Entry 49 is the last one the bytes hold. With a count of 50 gamma stops before entry 30, so
  // the colour arrives as stored.
  EXPECT_EQ(t.GetColor(49), XColor(49, 206, 24));
}

TEST_F(XColorTableTest, NoInitterForTheIdKeepsTheColoursAndRaises) {
  XColorTable t;
  t.SetColor(12, XColor::kRed);
  const uint32_t before = t.GetStamp();
  EXPECT_THROW(t.FromPaletteResource(999), CResourceException);
  EXPECT_EQ(t.GetColor(12), XColor::kRed);
  // The stamp moves although the colours do not, because it is taken before the lookup fails.
  EXPECT_NE(t.GetStamp(), before);
}

TEST_F(XColorTableTest, TheNewestFetcherWinsThenTheEarliestType) {
  constexpr XResType kOther = XMakeResType("PALX");
  // Ignores the id it is given and opens palette 77, so the colour (1, 2, 3) shows that this
  // creator was the one chosen.
  RegisterColorsInitter(kOther, [](XResType type, XResId id) -> XColorsInitter* {
    return new XVrkColorsInitter(XVrkColorsInitter::kType, 77);  // stands for another format
  });
  RegisterColorsInitter(kOther, nullptr);  // ignored
  EXPECT_TRUE(IsColorsInitterRegistered(kOther));
  EXPECT_FALSE(IsColorsInitterRegistered(XMakeResType("NONE")));
  m_fetcher->Add(kPAL, 77, kit::WritePaletteResource({{1, 2, 3}}, 1));
  m_fetcher->Add(kPAL, 5, kit::WritePaletteResource({{5, 5, 5}}, 1));
  kit::MemoryFetcher* newer = AddFetcher();
  // Id 5 now exists under both types. 'PAL ' was registered first but sits in the older fetcher,
  // so the fetcher must outweigh the type order.
  newer->Add(kOther, 5, {});
  XColorTable t;
  t.FromPaletteResource(5);
  EXPECT_EQ(t.GetColor(0), XColor(1, 2, 3));  // the newer fetcher's type
  // The other type is added to the fetcher first, so the result below cannot come from the order
  // in which resources were added.
  m_fetcher->Add(kOther, 6, {});
  m_fetcher->Add(kPAL, 6, kit::WritePaletteResource({{6, 6, 6}}, 1));
  t.FromPaletteResource(6);
  EXPECT_EQ(t.GetColor(0), XColor(6, 6, 6));  // one fetcher: the type registered first
}

TEST(XGamma, ComesFromThePreferenceAndFallsBackTo14) {
  struct Case {
    const char* line;
    double gamma;
    bool warned;
  } cases[] = {{"Gamma Correction = \"2.2\"", 2.2, false}, {"Gamma Correction = 1.0", 1.0, false},
               {"Gamma Correction = \"0\"", 1.4, true},    {"Gamma Correction = abc", 1.4, true},
               {"Gamma Correction = \"\"", 1.4, true},     {"Gamma Correction = -2", 1.4, true},
               {"Gamma Correction = INF", 1.4, true},      {"Other = 3", 1.4, false}};
  platform::TempFolder temp;  // the application folder while it lives
  for (const Case& c : cases) {
    // Drops the preferences held from the previous case, so that the file written next is the one
    // read.
    XPrefs::DeleteSingletons();
    const std::string ini = std::string("[General]\r\n") + c.line + "\r\n";
    kit::WriteHostFile(temp.HostPath() + "/Prefs.ini", kit::Bytes(ini.begin(), ini.end()));
    // The capture must exist before GetGamma runs, as the warning is expected from that call; a
    // missing key falls back without one.
    platform::TraceCapture trace;
    SetGamma(0.0);
    EXPECT_DOUBLE_EQ(GetGamma(), c.gamma) << c.line;
    EXPECT_EQ(trace.Contains(">>> Illegal value for ResetGammaCorrection()"), c.warned) << c.line;
  }
  SetGamma(3.0);
  EXPECT_DOUBLE_EQ(GetGamma(), 3.0);
  // Leaves neither the fixed gamma of 3.0 nor the loaded preferences behind for later tests.
  SetGamma(0.0);
  XPrefs::DeleteSingletons();
}

TEST(XColorTableSystem, TakesTheDisplaysColoursOrStaysBlack) {
  // Taken before the session exists, so the palette query finds no display; the count is still
  // 256.
  XColorTable none = XColorTable::FromSystemPalette();
  EXPECT_EQ(none.GetCount(), 256);
  EXPECT_EQ(none.GetColor(255), XColor::kBlack);
  platform::HeadlessSession session;
  XColorTable t = XColorTable::FromSystemPalette();
  EXPECT_EQ(t.GetColor(255), XColor::kWhite);
  EXPECT_EQ(t.GetColor(249), XColor::kRed);
  EXPECT_EQ(t.GetColor(1), XColor(128, 0, 0));
}

}  // namespace
