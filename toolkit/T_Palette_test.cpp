#include "toolkit/T_Palette.h"

#include <gtest/gtest.h>

#include "framework/graphics/XColorTable.h"

namespace {

class PaletteTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetPaletteTable(); }
  void TearDown() override { ResetPaletteTable(); }
  // Every entry grey 1, with the given colours set.
  void Refresh(std::initializer_list<std::pair<int, XColor>> colours) {
    XColorTable table;
    for (int i = 0; i < XColorTable::kMaxEntries; ++i) table.SetColor(i, XColor(1, 1, 1));
    for (const auto& [index, colour] : colours) table.SetColor(index, colour);
    RefreshPaletteTable(&table);
  }
};

TEST_F(PaletteTest, BeforeAnyScreenEveryColourIsIndexZeroAndBlack) {
  EXPECT_EQ(FindNearestPaletteIndex(XColor(200, 10, 10), 0, 256), 0);
  EXPECT_EQ(GetPaletteColor(12), XColor::kBlack);
}

TEST_F(PaletteTest, TheSearchFollowsTheRules) {
  Refresh({{20, XColor(200, 0, 0)},
           {30, XColor(200, 0, 0)},
           {40, XColor(0, 100, 0)},
           {50, XColor(0, 104, 0)},
           {60, XColor(0, 0, 250)},
           {255, XColor(9, 9, 250)}});
  struct Case {
    XColor colour;
    int16_t first, count;
    int expected;
  } cases[] = {
      {XColor(200, 0, 0), 10, 236, 20},    // present twice: the lower index
      {XColor(200, 0, 0), 25, 100, 30},    // the range starts past the first
      {XColor(0, 102, 0), 10, 236, 40},    // equally near 40 and 50: the lower
      {XColor(0, 103, 0), 10, 236, 50},    // nearer to 50
      {XColor(200, 0, 0), 10, 0, 0},       // empty range
      {XColor(200, 0, 0), 10, -5, 0},      // negative count
      {XColor(9, 9, 250), 250, 100, 255},  // the range is cut at the table's end
      {XColor(9, 9, 250), 300, 10, 0},     // a range wholly past it finds nothing
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindNearestPaletteIndex(c.colour, c.first, c.count), c.expected)
        << "first " << c.first << " count " << c.count;
}

TEST_F(PaletteTest, BetweenScreensTheCopyAnswersAndIndicesAreChecked) {
  Refresh({{12, XColor(1, 2, 3)}});
  EXPECT_EQ(GetPaletteColor(12), XColor(1, 2, 3)) << "no current module";
  EXPECT_EQ(GetPaletteColor(-1), XColor::kBlack);
  EXPECT_EQ(GetPaletteColor(256), XColor::kBlack);
}

TEST_F(PaletteTest, AScreenWithoutColoursGivesABlackTable) {
  RefreshPaletteTable(nullptr);
  EXPECT_TRUE(gPaletteTableValid);
  EXPECT_EQ(FindNearestPaletteIndex(XColor::kBlack, 10, 236), 10);
}

}  // namespace
