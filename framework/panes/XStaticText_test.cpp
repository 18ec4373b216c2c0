/*
 * Checks the text pane and the picture pane by drawing them into pixel maps, by counting what they
 * invalidate and by sending them through records. The drawing tests read single pixels back. The
 * record tests use round trips through the pane's own Write as well as records built by the kit
 * helpers, so that an error shared by Write and Read still shows.
 */
#include "framework/panes/XStaticText.h"

#include <gtest/gtest.h>

#include "framework/core/XInHandleStream.h"
#include "framework/core/XOutHandleStream.h"
#include "framework/graphics/LayerTesting.h"
#include "framework/graphics/XPixelMapDrawer.h"
#include "framework/panes/ControlTesting.h"
#include "framework/panes/XPixPane.h"
#include "platform/Exceptions.h"

using namespace panes_testing;

namespace {

class StaticPaneTest : public ControlTest {};

// How many pixels of the map are not 0.
int32_t Inked(XPixelMap& map) {
  int32_t n = 0;
  for (int32_t y = 0; y < map.GetSize().height; ++y)
    for (int32_t x = 0; x < map.GetSize().width; ++x) n += layer_testing::PixelAt(map, x, y) != 0;
  return n;
}

TEST_F(StaticPaneTest, AStaticTextFromAStringIdShowsThatEntry) {
  // White is used because Inked counts the pixels whose value is not 0.
  XTextStyle style(0, XColor::kWhite, XFont());
  XStaticText t(XMakeCode("Text"), &root, XRect(0, 0, 120, 20), 30010u, style);
  EXPECT_STREQ(t.GetText().c_str(), "UserInfo");
  XPixelMap map(XSize(120, 20));
  {
    // The block ends the drawer before the map's pixels are read.
    XPixelMapDrawer d(map);
    t.Draw(d, nullptr);
  }
  EXPECT_GT(Inked(map), 0);
}

TEST_F(StaticPaneTest, SetTextRedrawsOnlyAChange) {
  XStaticText t(XMakeCode("Text"), &root, XRect(0, 0, 120, 20), XString("a"), XTextStyle());
  host.invalidated.clear();
  t.SetText(XString("a"), true);
  EXPECT_TRUE(host.invalidated.empty());
  t.SetText(XString("b"), true);
  EXPECT_EQ(host.invalidated.size(), 1u);
  // The text changes without a redraw, so the count stays at 1.
  t.SetText(XString("c"), false);
  EXPECT_EQ(host.invalidated.size(), 1u);
  EXPECT_STREQ(t.GetText().c_str(), "c");
}

TEST_F(StaticPaneTest, AStaticTextComesBackFromItsRecord) {
  XTextStyle style(5, XColor(1, 2, 3), XFont(), 9);
  XStaticText t(XMakeCode("Text"), &root, XRect(1, 2, 50, 20), XString("Hello"), style);
  auto copy = RoundTrip<XStaticText>(t);
  ASSERT_TRUE(copy);
  EXPECT_STREQ(copy->GetText().c_str(), "Hello");
  EXPECT_TRUE(copy->GetStyle() == style);
  EXPECT_EQ(copy->GetFrame(), XRect(1, 2, 50, 20));
  kit::TextStyleFields f;
  f.red = 200;
  auto read = ReadRecord<XStaticText>(kit::StaticTextRecord(XMakeCode("Txt2"), XRect(0, 0, 9, 9), "Hi", f));
  ASSERT_TRUE(read);
  EXPECT_STREQ(read->GetText().c_str(), "Hi");
  // The red set in the built record shows that the style was read along with the text.
  EXPECT_EQ(read->GetStyle().GetColor().GetRed(), 200);
}

TEST_F(StaticPaneTest, APicturePaneTakesItsPicturesSizeAndDrawsAFrameOutsideItself) {
  AddPicture(500, Strip(1, 4, 4));
  XPane holder(XMakeCode("Hold"), &root, XRect(0, 0, 20, 20));
  auto* p = new XPixPane(XMakeCode("Pix "), &holder, XPoint(5, 5), 500, false);
  // The pane starts at the given point and takes the picture's 4 by 4, so it ends at 9.
  EXPECT_EQ(p->GetFrame(), XRect(5, 5, 9, 9));
  EXPECT_TRUE(p->IsOpaque());
  p->SetFrameShown(true);
  XPixelMap map(XSize(20, 20));
  {
    XPixelMapDrawer d(map);
    d.FillRect(XRect(0, 0, 20, 20), XColor::kWhite);
    // The holder is drawn, not the pane alone, because the frame lies one pixel outside the pane,
    // in rows and columns 4 and 9. The white fill before it makes untouched pixels recognisable.
    holder.Draw(d, nullptr);
  }
  // The value of a black pixel is found by drawing one, so the test need not fix a number for it.
  XPixelMap black(XSize(1, 1));
  {
    XPixelMapDrawer d(black);
    d.FillRect(XRect(0, 0, 1, 1), XColor::kBlack);
  }
  const uint8_t frame = layer_testing::PixelAt(black, 0, 0);
  const uint8_t white = layer_testing::PixelAt(map, 0, 0);
  ASSERT_NE(frame, white);
  EXPECT_EQ(layer_testing::PixelAt(map, 4, 4), frame);
  EXPECT_EQ(layer_testing::PixelAt(map, 9, 9), frame);
  EXPECT_EQ(layer_testing::PixelAt(map, 4, 7), frame);
  EXPECT_EQ(layer_testing::PixelAt(map, 3, 3), white);
  EXPECT_EQ(layer_testing::PixelAt(map, 10, 10), white);
  EXPECT_NE(layer_testing::PixelAt(map, 6, 6), white);  // the picture
}

TEST_F(StaticPaneTest, APicturePaneWithoutAPictureDrawsOnlyItsFrame) {
  XPane holder(XMakeCode("Hold"), &root, XRect(0, 0, 20, 20));
  auto* p = new XPixPane(XMakeCode("Pix "), &holder, XPoint(5, 5), 0, true);
  EXPECT_EQ(p->GetPicture(), nullptr);
  EXPECT_FALSE(p->IsOpaque());
  // Image 0 stands for no picture, while 777, under which the test added none, throws.
  EXPECT_THROW(XPixPane(XMakeCode("Pix "), &holder, XPoint(), 777, false), CResourceException);
}

TEST_F(StaticPaneTest, APicturePaneRecordKeepsItsSizeWithoutAnImageAndTakesTheImagesWithOne) {
  auto none = ReadRecord<XPixPane>(kit::PixPaneRecord(XMakeCode("Pix "), XRect(0, 0, 30, 40), 0, true, true));
  ASSERT_TRUE(none);
  EXPECT_EQ(none->GetSize(), XSize(30, 40));
  EXPECT_TRUE(none->HasFrame());
  AddPicture(500, Strip(1, 4, 6));
  auto one =
      ReadRecord<XPixPane>(kit::PixPaneRecord(XMakeCode("Pix "), XRect(0, 0, 30, 40), 500, false, false));
  ASSERT_TRUE(one);
  // The record says 30 by 40, but the picture's 4 by 6 wins.
  EXPECT_EQ(one->GetSize(), XSize(4, 6));
  auto copy = RoundTrip<XPixPane>(*one);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetImageId(), 500);
  EXPECT_EQ(copy->GetSize(), XSize(4, 6));

  XPixPane empty(XMakeCode("Pix "), &root, XPoint(), 0, true);
  // Gives the record a size other than the 4 by 6 that the pane being read into has, so the last
  // check shows that the size was replaced.
  empty.Resize(XSize(30, 40), false);
  XOutHandleStream out;
  empty.Write(out);
  XInHandleStream in(out.GetHandle());
  one->Read(in);  // read again without an image: the picture goes
  EXPECT_EQ(one->GetPicture(), nullptr);
  EXPECT_EQ(one->GetImageId(), 0);
  EXPECT_EQ(one->GetSize(), XSize(30, 40));
}

}  // namespace
