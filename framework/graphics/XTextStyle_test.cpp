/*
 * Checks the default style, equality field by field, loading from records held in memory, and the
 * colour's conversion to and from a packed integer. The load test registers a fetcher holding a
 * font and several text styles, then builds styles by id. Registered fetchers outlast a test body,
 * so the fixture removes them after each test.
 */
#include "framework/graphics/XTextStyle.h"

#include <gtest/gtest.h>

#include "content/kit/MemoryFetcher.h"
#include "content/kit/TextRecords.h"
#include "framework/core/XResourceMgr.h"
#include "platform/Exceptions.h"

namespace {

class TextStyleTest : public ::testing::Test {
 protected:
  void TearDown() override { RemoveAllResourceFetchers(); }
};

TEST_F(TextStyleTest, DefaultsToCentredVerticallyInBlackSystemText) {
  XTextStyle style;
  EXPECT_EQ(style.GetFormat(), 4u);
  EXPECT_EQ(style.GetSecondValue(), 0);
  EXPECT_EQ(style.GetColor(), XColor::kBlack);
  EXPECT_EQ(style.GetFont().GetFaceName(), XString("system"));
  EXPECT_EQ(style.GetFont().GetSize(), 12);
  EXPECT_EQ(style.GetFont().GetStyle(), 0);
}

TEST_F(TextStyleTest, StylesDifferByEitherValueTheColourOrTheFont) {
  // Each unequal style below changes a single argument of this one, so a failure points to the
  // field that the comparison missed.
  const XTextStyle base(1, XColor::kRed, XFont("system", 12, 0), 7);
  EXPECT_TRUE(base == XTextStyle(1, XColor::kRed, XFont("system", 12, 0), 7));
  EXPECT_FALSE(base == XTextStyle(2, XColor::kRed, XFont("system", 12, 0), 7));
  EXPECT_FALSE(base == XTextStyle(1, XColor::kRed, XFont("system", 12, 0), 8));
  EXPECT_FALSE(base == XTextStyle(1, XColor::kBlue, XFont("system", 12, 0), 7));
  EXPECT_FALSE(base == XTextStyle(1, XColor::kRed, XFont("DejaVu Serif", 12, 0), 7));
  EXPECT_FALSE(base == XTextStyle(1, XColor::kRed, XFont("system", 14, 0), 7));
  EXPECT_FALSE(base == XTextStyle(1, XColor::kRed, XFont("system", 12, XFont::kBold), 7));
  XTextStyle changed = base;
  changed.SetColor(XColor::kBlue);
  changed.SetFormat(2);
  changed.SetSecondValue(-1);
  changed.SetFont(XFont("system", 20, XFont::kItalic));
  EXPECT_EQ(changed.GetFont().GetSize(), 20);
  EXPECT_EQ(changed.GetColor(), XColor::kBlue);
  EXPECT_EQ(changed.GetSecondValue(), -1);
}

TEST_F(TextStyleTest, StylesFromResources) {
  auto* fetcher = new kit::MemoryFetcher;
  fetcher->Add(kFontResourceType, 3, kit::FontRecord("DejaVu Serif", 18, XFont::kItalic));
  // The colour's high bytes are not used; the format is widened with its sign.
  fetcher->Add(kTextStyleResourceType, 10, kit::TextStyleRecord({3, -2, 5, 0x1FF, 0x180, 0x0010}));
  // One byte short of the 12 that a record needs.
  fetcher->Add(kTextStyleResourceType, 11, kit::Bytes(11, 0));
  // This record is long enough to parse, so the throw for id 12 has to come from font 99, which
  // the fetcher was not given.
  fetcher->Add(kTextStyleResourceType, 12, kit::TextStyleRecord({99, 0, 0, 0, 0, 0}));
  AddResourceFetcher(fetcher);
  XTextStyle style(10);
  // The 16-bit -2 is 0xFFFE; widened with its sign it becomes 0xFFFFFFFE, not 0x0000FFFE.
  EXPECT_EQ(style.GetFormat(), 0xFFFFFFFEu);
  EXPECT_EQ(style.GetSecondValue(), 5);
  EXPECT_EQ(style.GetColor(), XColor(0xFF, 0x80, 0x10));
  EXPECT_EQ(style.GetFont().GetFaceName(), XString("DejaVu Serif"));
  EXPECT_EQ(style.GetFont().GetSize(), 18);
  EXPECT_EQ(style.GetFont().GetStyle(), XFont::kItalic);
  EXPECT_THROW(XTextStyle(11), CResourceException);  // too short
  EXPECT_THROW(XTextStyle(12), CResourceException);  // its font is missing
  EXPECT_THROW(XTextStyle(13), CResourceException);  // missing
  // The length is sufficient, so the null pointer alone must cause the throw.
  EXPECT_THROW(XTextStyle::ParseRecord(nullptr, 12), CResourceException);
}

}  // namespace

namespace {

TEST(ColorRef, RedInTheLowByteAndBack) {
  // Three different channels reveal a swap: 0x12 + (0x34 << 8) + (0x56 << 16) is 0x563412.
  const XColor c(0x12, 0x34, 0x56);
  EXPECT_EQ(c.ToColorRef(), 0x563412u);
  EXPECT_EQ(XColor::FromColorRef(c.ToColorRef()), c);
}

}  // namespace
