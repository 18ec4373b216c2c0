/*
 * Runs sprite animations and their drag tracker against a real layer in a headless session. The
 * fixture makes its own layer the current pane's, so animations built by Make join it. EdgeCreator
 * supplies a picture with one transparent column, which tells pixel hits and copies from plain
 * bounds. The drag tests press through HandleMouseDown, then call Begin, Track and End themselves
 * in the order of a real drag.
 */
#include "toolkit/T_SpriteAnimation.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/appbase/XEvent.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XPixelMapDrawer.h"
#include "framework/media/MediaTesting.h"
#include "platform/Cursor.h"
#include "platform/headless/HeadlessSession.h"
#include "toolkit/T_LayerPane.h"
#include "toolkit/T_PixelDraw.h"
#include "toolkit/T_SpriteAnimationTracker.h"
#include "toolkit/T_SpriteData.h"

namespace {

// A picture of its size whose left column is transparent and the rest 5.
class EdgeCreator : public T_PixMapCreator {
 public:
  explicit EdgeCreator(XSize size) : m_size(size) {}
  XPixelMap* CreatePixMap() override { return new XPixelMap(m_size); }
  void Fill(XPixelMap& map) override {
    FillPixelRect(map, map.GetBounds(), 5, nullptr);
    // Column 0 gets the value 0, which the hit and draw tests expect to be transparent.
    FillPixelRect(map, XRect(0, 0, 1, map.GetSize().height), 0, nullptr);
  }

 private:
  XSize m_size;
};

XEvent At(XPoint p, bool shift = false, bool control = false, bool alt = false) {
  XEventMessage m;
  m.shift = shift;
  m.control = control;
  m.alt = alt;
  XEvent e = XEvent::Mouse(m);
  e.SetWhere(p);
  return e;
}

// The display count, left as it was.
int CursorCount() {
  // ShowCursor returns the count after its change, so one less is the count before; the second
  // call undoes the first.
  const int count = platform::ShowCursor(true) - 1;
  platform::ShowCursor(false);
  return count;
}

class SpriteAnimationTest : public media_testing::MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    pane.SetModuleLayers(nullptr, nullptr, &layer);
    // Must be set before Make is called, as an animation picks its layer in its constructor.
    gCurrentPane = &pane;
  }
  std::unique_ptr<T_SpriteAnimation> Make(XPoint at, XSize size, bool draggable = true, int16_t kind = 0) {
    // Id -1 gives each animation data of its own, so the creator passed in is used and not dropped
    // for shared data.
    return std::make_unique<T_SpriteAnimation>(at, -1, new EdgeCreator(size), draggable, kind);
  }
  // Presses on the animation; the tracker it made, if any.
  T_SpriteAnimationTracker* Press(T_SpriteAnimation& a, const XEvent& e) {
    if (!a.HandleMouseDown(e)) return nullptr;
    // HandleMouseDown does not return its tracker, so it is fetched as the current one; the caller
    // then has to delete it.
    return dynamic_cast<T_SpriteAnimationTracker*>(XTracker::GetCurrent());
  }

  platform::HeadlessSession session;
  T_LayerPane pane{nullptr, 900012};
  XAnimationLayer layer{XSize(200, 200), nullptr, nullptr};
};

TEST_F(SpriteAnimationTest, ItStandsInTheCurrentPanesLayerAtThePointWithThePicturesSize) {
  auto a = Make(XPoint(10, 20), XSize(30, 20));
  EXPECT_EQ(a->GetContainer(), &layer);
  EXPECT_EQ(a->GetBounds(), XRect(10, 20, 40, 40));
  EXPECT_EQ(a->GetPosition(), XPoint(10, 20));
  a->MoveTo(XPoint(0, 0));
  EXPECT_EQ(a->GetBounds(), XRect(0, 0, 30, 20));
  a->SetVisible(false);
  EXPECT_TRUE(a->GetBounds().IsEmpty());
  EXPECT_FALSE(a->HitTest(XPoint(5, 5)));
}

TEST_F(SpriteAnimationTest, ATransparentPixelMissesUnlessTheBoundsDecide) {
  auto a = Make(XPoint(10, 10), XSize(4, 4));
  EXPECT_TRUE(a->HitTest(XPoint(12, 12)));
  EXPECT_FALSE(a->HitTest(XPoint(10, 12))) << "the transparent column";
  // The bounds are 10 to 14 with the right edge outside, so x 14 misses.
  EXPECT_FALSE(a->HitTest(XPoint(14, 12))) << "outside";
  a->SetHitByBounds(true);
  EXPECT_TRUE(a->HitTest(XPoint(10, 12)));
  // The clip ends before x 12, so it turns down a point that the bounds alone would accept.
  a->SetClip(std::make_shared<const XRect>(0, 0, 12, 100));
  EXPECT_FALSE(a->HitTest(XPoint(12, 12))) << "outside the shared clip";
  EXPECT_EQ(a->GetVisibleBounds(), XRect(10, 10, 12, 14));
}

TEST_F(SpriteAnimationTest, ItDrawsItsPictureCutToTheClips) {
  auto a = Make(XPoint(2, 1), XSize(4, 3));
  XPixelMap target(XSize(10, 10));
  XPixelMapDrawer drawer(target);
  // The clip leaves columns 2 and 3 of the picture's 2 to 5; column 2 is the transparent one.
  a->Draw(drawer, XRect(0, 0, 4, 10));
  EXPECT_EQ(media_testing::PixelAt(target, 3, 1), 5);
  EXPECT_EQ(media_testing::PixelAt(target, 2, 1), 0) << "transparent copy";
  EXPECT_EQ(media_testing::PixelAt(target, 4, 1), 0) << "outside the clip";
}

TEST_F(SpriteAnimationTest, TheDragKindNamesTheModifierNeeded) {
  struct Case {
    int16_t kind;
    bool shift, control, alt, drags;
  } cases[] = {
      {0, false, false, false, true}, {1, false, false, false, false}, {1, true, false, false, true},
      {2, true, false, true, false},  {2, false, true, false, true},   {3, false, false, true, true},
      {4, true, true, true, false},
  };
  for (const Case& c : cases) {
    auto a = Make(XPoint(0, 0), XSize(5, 5), true, c.kind);
    T_SpriteAnimationTracker* t = Press(*a, At(XPoint(1, 1), c.shift, c.control, c.alt));
    EXPECT_EQ(t != nullptr, c.drags) << "kind " << c.kind;
    delete t;
  }
  auto still = Make(XPoint(0, 0), XSize(5, 5), false);
  EXPECT_EQ(Press(*still, At(XPoint(1, 1))), nullptr);
}

TEST_F(SpriteAnimationTest, ADragComesToTheFrontWithinLimitsAndGoesBack) {
  auto a = Make(XPoint(10, 10), XSize(30, 20));
  auto b = Make(XPoint(100, 100), XSize(5, 5));
  // Index 0 is the front, and the later of two animations on the same layer value stands there.
  ASSERT_EQ(layer.GetAnimationAt(0), b.get());
  const int cursor = CursorCount();
  std::unique_ptr<T_SpriteAnimationTracker> t(Press(*a, At(XPoint(15, 12))));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetGrabOffset(), XPoint(5, 2));
  // Less the 30 by 20 picture, the top left corner may range over (0, 0) to (70, 80).
  t->SetLimits(XRect(0, 0, 100, 100));
  t->Begin(At(XPoint(15, 12)));
  EXPECT_EQ(a->GetLayer(), T_SpriteAnimation::kDragLayer);
  EXPECT_EQ(layer.GetAnimationAt(0), a.get());
  EXPECT_LT(CursorCount(), 0);
  // Less the grab offset this is (495, -52), which is held to (70, 0).
  t->Track(At(XPoint(500, -50)));
  EXPECT_EQ(a->GetPosition(), XPoint(70, 0));
  // This gives (-55, 498), held to (0, 80).
  t->Track(At(XPoint(-50, 500)));
  EXPECT_EQ(a->GetPosition(), XPoint(0, 80));
  // Following this event would put the animation at (35, 38).
  t->End(At(XPoint(40, 40)));
  EXPECT_EQ(a->GetPosition(), XPoint(0, 80)) << "the mouse-up does not move it";
  EXPECT_EQ(a->GetLayer(), 0);
  EXPECT_EQ(layer.GetAnimationAt(0), b.get());
  EXPECT_EQ(CursorCount(), cursor);
}

TEST_F(SpriteAnimationTest, ADragCutShortShowsThePointerAgainAndOutlivesItsAnimation) {
  auto a = Make(XPoint(10, 10), XSize(30, 20));
  const int cursor = CursorCount();
  std::unique_ptr<T_SpriteAnimationTracker> t(Press(*a, At(XPoint(15, 12))));
  t->Begin(At(XPoint(15, 12)));
  // The animation goes first, so the next Track has nothing to move and must not touch it.
  a.reset();
  t->Track(At(XPoint(50, 50)));
  EXPECT_EQ(t->GetAnimation(), nullptr);
  // End was never called, so the destructor has to bring the display count back.
  t.reset();
  EXPECT_EQ(CursorCount(), cursor);
}

TEST_F(SpriteAnimationTest, SetSizeResizesWithoutRefilling) {
  auto a = Make(XPoint(3, 4), XSize(4, 4));
  EXPECT_FALSE(a->SetSize(XSize(4, 4)));
  EXPECT_TRUE(a->SetSize(XSize(8, 2)));
  // The top left corner stays: 3 + 8 = 11 and 4 + 2 = 6.
  EXPECT_EQ(a->GetBounds(), XRect(3, 4, 11, 6));
  EXPECT_TRUE(a->GetSpriteData()->IsFillOnBuild());
  // A refill would have left the value 5 in columns 1 to 7.
  EXPECT_TRUE(a->GetSpriteData()->CollectPixelValues() == std::vector<uint8_t>{0}) << "not refilled";
}

TEST_F(SpriteAnimationTest, WithoutACurrentPaneItStandsAlone) {
  gCurrentPane = nullptr;
  auto a = Make(XPoint(0, 0), XSize(2, 2));
  EXPECT_EQ(a->GetContainer(), nullptr);
}

}  // namespace
