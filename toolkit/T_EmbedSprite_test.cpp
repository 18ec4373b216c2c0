/*
 * Checks the sprt kind both inside a laid-out text box and on its own, where Read is called
 * directly on a command's content.
 */
#include "toolkit/T_EmbedSprite.h"

#include <gtest/gtest.h>

#include <string>

#include "toolkit/EmbedTesting.h"

namespace {

using embed_testing::EmbedTest;

constexpr int32_t kPicture = 770;

TEST_F(EmbedTest, APictureTakesItsSizeAndDrawsInTheText) {
  AddPicture(kPicture, media_testing::Solid(6, 5, 9));
  T_TextBox* box = Make("a<<sprt 770 0 0>>b");
  // The picture is 6 by 5 with the value 9 throughout, so 30 pixels of that value mean it was
  // drawn whole and once.
  EXPECT_EQ(Histogram(*box)[9], 30);
  EXPECT_EQ(box->GetLine(0).width, 5 + 1 + 6 + 1 + 5) << "a, the picture, b, each with its spacing";
}

TEST_F(EmbedTest, APictureReadsItsOffsetsWritesThemAndAMissingOneShowsNothing) {
  AddPicture(kPicture, media_testing::Solid(6, 5, 9));
  T_EmbedSprite sprite;
  T_Text content("sprt 770 3 -2");
  int32_t pos = 0;
  sprite.Read(content, pos);
  EXPECT_TRUE(sprite.HasSprite());
  EXPECT_EQ(sprite.GetXOffset(), 3);
  EXPECT_EQ(sprite.GetYOffset(), -2);
  T_Text out;
  sprite.Write(out);
  // The text written equals the content read, so a command survives a round trip.
  EXPECT_EQ(std::string(out.GetChars(), size_t(out.GetLength())), "sprt 770 3 -2");
  sprite.SetChanged(false);
  sprite.SetSpriteID(770);
  EXPECT_FALSE(sprite.IsChanged()) << "the same id";
  // No picture was added for 771, so the change is marked although the load fails.
  sprite.SetSpriteID(771);
  EXPECT_TRUE(sprite.IsChanged());
  EXPECT_FALSE(sprite.HasSprite());
  XSize size(1, 1);
  T_Text none;
  sprite.GetSize(size, none, nullptr);
  EXPECT_EQ(size, XSize(0, 0));
  T_TextBox* box = Make("a<<sprt>>b");
  EXPECT_EQ(box->GetLineCount(), 1) << "a picture no fetcher has does not stop the parse";
}

}  // namespace
