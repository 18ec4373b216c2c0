#include "toolkit/T_EmbedAnimation.h"

#include <gtest/gtest.h>

#include "toolkit/EmbedTesting.h"

namespace {

using embed_testing::EmbedTest;

TEST_F(EmbedTest, AnAnimationFromMarkUpHoldsNoneTakesNoRoomAndDoesNothing) {
  T_TextBox* box = Make("a<<anim>>b");
  T_EmbedRef* ref = box->GetText().FindObjectRef(1);
  ASSERT_NE(ref, nullptr);
  T_EmbedObj& object = *ref->GetObject();
  EXPECT_TRUE(object.IsAnimation());
  EXPECT_EQ(object.GetAnimation(), nullptr);
  XSize size(1, 1);
  object.GetSize(size, box->GetText(), font.get());
  EXPECT_EQ(size, XSize(0, 0));
  object.ResortAnimation();
  object.SetAnimationLayer(3);
  object.SetAnimationVisible(false);
  EXPECT_EQ(box->GetLine(0).width, Make("ab")->GetLine(0).width);
}

}  // namespace
