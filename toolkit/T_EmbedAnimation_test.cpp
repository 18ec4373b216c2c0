/*
 * Checks embedded animations both with and without an animation inside: the room they take in a
 * line, how drawing the text moves them, and who deletes them.
 */
#include "toolkit/T_EmbedAnimation.h"

#include <gtest/gtest.h>

#include "framework/media/XPixMapAnimation.h"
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
  // Starts at 1 by 1, so the zero size below must have been written by GetSize.
  XSize size(1, 1);
  object.GetSize(size, box->GetText(), font.get());
  EXPECT_EQ(size, XSize(0, 0));
  object.ResortAnimation();
  object.SetAnimationLayer(3);
  object.SetAnimationVisible(false);
  EXPECT_EQ(box->GetLine(0).width, Make("ab")->GetLine(0).width);
}

// Says when it is deleted, so the test sees the object own it.
class WatchedAnimation : public XPixMapAnimation {
 public:
  WatchedAnimation(bool& deleted) : XPixMapAnimation(nullptr, XSize(9, 4)), m_deleted(deleted) {}
  ~WatchedAnimation() override { m_deleted = true; }

 private:
  // Refers to the test's own flag, which must outlive the animation because the destructor writes
  // to it.
  bool& m_deleted;
};

TEST_F(EmbedTest, AnAnimationTakesItsSizeFollowsItsPlaceAndIsDeletedWithTheObject) {
  bool deleted = false;
  auto* animation = new WatchedAnimation(deleted);
  {
    auto* object = new T_EmbedAnimation(animation);
    T_Text keyword("anim");
    int32_t at = 0;
    object->Read(keyword, at);
    T_Text text("a b");
    // The object replaces the blank at 1, so the text reads a, animation, b, and from here the
    // text's reference keeps the object alive.
    ASSERT_TRUE(text.InsertObject(T_EmbedRef(object), 1, true));
    T_FontMetrics metrics;
    font->MeasureText(text, metrics, nullptr);
    EXPECT_EQ(metrics.width, 6 + 9 + 1 + 5) << "a, the animation with spacing, b";
    EXPECT_EQ(metrics.ascent, 6);

    XPixelMap map(XSize(40, 20));
    font->DrawText(map, 2, 10, text, nullptr, nullptr);
    EXPECT_EQ(animation->GetBounds(), XRect::FromSize(2 + 6, 10 - 4 + 1, 9, 4)) << "moved to its place";
    // Only x changes, by 10, and the animation follows from 8 to 18.
    font->DrawText(map, 12, 10, text, nullptr, nullptr);
    EXPECT_EQ(animation->GetBounds().TopLeft(), XPoint(18, 7));

    EXPECT_EQ(object->GetAnimation(), animation);
    object->SetAnimationLayer(3);
    object->SetAnimationVisible(false);
    EXPECT_EQ(animation->GetLayer(), 3);
    EXPECT_FALSE(animation->IsVisible());
    object->ResortAnimation();  // outside any layer: nothing to sort
    EXPECT_FALSE(deleted);
  }
  // The text went out of scope with the last reference, which deleted the object and, through it,
  // the animation.
  EXPECT_TRUE(deleted);
}

}  // namespace
