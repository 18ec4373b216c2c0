/*
 * Tests the schedule, enabling, visibility and stacking of an animation, alone and inside an
 * XAnimationLayer. A Probe logs the event codes handed to its hook, and the fixture turns the
 * layer's collected damage into plain rectangles to compare. Time comes from a clock that the
 * tests set or advance by hand, so due times can be checked to the exact tick. Tests of damage
 * drain the layer first, so that the lists they check hold only what the tested call reported.
 */
#include "framework/media/XAnimation.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/appbase/XEvent.h"
#include "framework/graphics/LayerTesting.h"
#include "framework/media/MediaTesting.h"

namespace {

using namespace media_testing;
using layer_testing::RectsOf;
using Rects = std::vector<XRect>;

// An animation of fixed bounds that logs its events and, inside the hook,
// whether it was still enabled.
class Probe : public XAnimation {
 public:
  explicit Probe(XAnimationLayer* layer = nullptr, XSize size = XSize(10, 10))
      : XAnimation(layer), m_size(size) {}
  void OnEvent(int32_t code) override {
    events.push_back(code);
    enabledInHook.push_back(IsEnabled());
  }
  // Follows the position, so a move changes the reported area without the test doing more.
  XRect GetBounds() override { return XRect(GetPosition(), m_size); }
  bool HandleMouseDown(const XEvent&) override {
    ++clicks;
    return true;
  }

  std::vector<int32_t> events;
  std::vector<bool> enabledInHook;
  int clicks = 0;

 private:
  XSize m_size;
};

class XAnimationTest : public MediaTest {
 protected:
  // The damage the layer collected since the last call: (stale, dirty).
  std::pair<Rects, Rects> TakeDamage() {
    auto damage = std::make_pair(RectsOf(layer.GetStaleDamage()), RectsOf(layer.GetDirtyDamage()));
    XRectListDamage sink;
    // Handing the damage to a throwaway sink empties the layer's lists, so the rectangles must be
    // copied out before this.
    layer.AddDamage(sink);
    return damage;
  }

  // A fixture member, so it outlives the Probes that tests declare as locals.
  XAnimationLayer layer{XSize(100, 100), nullptr, nullptr};
};

TEST_F(XAnimationTest, StartedAtTIsDueAfterT) {
  Probe a;
  EXPECT_FALSE(a.IsDue());
  a.Start();
  EXPECT_EQ(a.GetNextFrameTime(), 1000);
  // Due means strictly later than the frame time: at 1000 it is not yet due, at 1001 it is.
  EXPECT_FALSE(a.IsDue());
  clock.Advance(1);
  EXPECT_TRUE(a.IsDue());
  a.Start();  // already scheduled: nothing
  EXPECT_EQ(a.events, std::vector<int32_t>{XAnimation::kStarted});
  a.SetFrameDelay(50);
  // The delay counts from the present reading, not from the old frame time: 1001 + 50.
  EXPECT_EQ(a.GetNextFrameTime(), 1051);
}

TEST_F(XAnimationTest, DueTimesAreComparedAcrossTheClocksWrap) {
  struct Case {
    const char* what;
    uint32_t startAt;  // the reading at the start
    int32_t delay;     // then a frame delay, or -1 for none
    int32_t next;      // the next frame time it takes
    uint32_t notDueAt;
    uint32_t dueAt;
  };
  // 0x7FFFFFFF is the value for "unscheduled", so a time landing on it moves one on to 0x80000000,
  // which is INT32_MIN when signed. In the third case a plain signed comparison would take
  // 0x80000005 for earlier than 0x7FFFFFF0; the wrapped difference is 21, so it is due.
  const Case cases[] = {
      {"a delay ending on the unscheduled value", 0x7FFFFFFE, 1, INT32_MIN, 0x80000000, 0x80000001},
      {"a start at the unscheduled value", 0x7FFFFFFF, -1, INT32_MIN, 0x80000000, 0x80000001},
      {"a time stepped over just below the wrap", 0x7FFFFF00, 0xF0, 0x7FFFFFF0, 0x7FFFFF00, 0x80000005},
      {"a delay across the wrap", 0x7FFFFF00, 0x200, int32_t(0x80000100), 0x80000100, 0x80000101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Probe a;
    clock.Set(c.startAt);
    a.Start();
    if (c.delay >= 0) a.SetFrameDelay(c.delay);
    EXPECT_EQ(a.GetNextFrameTime(), c.next);
    EXPECT_EQ(a.events, std::vector<int32_t>{XAnimation::kStarted});
    clock.Set(c.notDueAt);
    EXPECT_FALSE(a.IsDue());
    clock.Set(c.dueAt);
    EXPECT_TRUE(a.IsDue());
  }
  Probe idle;
  // Six past the unscheduled value, so a wrapped difference alone would call this animation due;
  // the value has to be tested for itself.
  clock.Set(0x80000005);
  EXPECT_FALSE(idle.IsDue()) << "an unscheduled animation is never due";
}

TEST_F(XAnimationTest, StopAlwaysReportsAndDisabledRefusesTimes) {
  Probe a;
  a.Stop();
  EXPECT_EQ(a.events, std::vector<int32_t>{XAnimation::kStopped});
  a.events.clear();
  a.SetEnabled(false);
  a.Start();
  a.SetFrameDelay(5);
  a.SetNextFrameTime(2000);
  EXPECT_EQ(a.GetNextFrameTime(), XAnimation::kUnscheduled);
  EXPECT_EQ(a.events, std::vector<int32_t>{XAnimation::kDisabling});
}

TEST_F(XAnimationTest, EnableEventsComeBeforeTheFlagChanges) {
  Probe a;
  a.SetEnabled(true);
  // A new animation is already enabled, so this call changes nothing and sends no event.
  EXPECT_TRUE(a.events.empty());
  a.SetEnabled(false);
  a.SetEnabled(false);
  a.SetEnabled(true);
  EXPECT_EQ(a.events, (std::vector<int32_t>{XAnimation::kDisabling, XAnimation::kEnabling}));
  // The hook sees the old state each time: still enabled while disabling, still disabled while
  // enabling.
  EXPECT_EQ(a.enabledInHook, (std::vector<bool>{true, false}));
  // Disabling keeps the time: enabled again, it is due at once.
  a.Start();
  a.SetEnabled(false);
  clock.Advance(10);
  a.SetEnabled(true);
  EXPECT_TRUE(a.IsDue());
}

TEST_F(XAnimationTest, MovesReportOldAreaErasedAndNewDrawn) {
  Probe a(&layer);
  TakeDamage();
  a.MoveTo(XPoint(20, 30));
  auto [stale, dirty] = TakeDamage();
  EXPECT_EQ(stale, Rects{XRect(0, 0, 10, 10)});
  // The old area is in both lists, the new one only among the dirty.
  EXPECT_EQ(dirty, (Rects{XRect(0, 0, 10, 10), XRect(20, 30, 30, 40)}));
  a.MoveTo(XPoint(20, 30));
  a.MoveBy(0, 0);
  auto [stale2, dirty2] = TakeDamage();
  EXPECT_TRUE(stale2.empty());
  EXPECT_TRUE(dirty2.empty());
}

TEST_F(XAnimationTest, HidingErasesWhileStillVisible) {
  Probe a(&layer);
  TakeDamage();
  a.SetVisible(false);
  EXPECT_FALSE(a.IsVisible());
  // A hidden animation reports nothing, so its area has to be reported before the flag is cleared.
  EXPECT_EQ(TakeDamage().first, Rects{XRect(0, 0, 10, 10)});
  a.MoveBy(5, 5);  // hidden: nothing to report
  EXPECT_TRUE(TakeDamage().second.empty());
  a.SetVisible(true);
  // The move made while hidden did count: the animation reappears at its new place.
  EXPECT_EQ(TakeDamage().second, Rects{XRect(5, 5, 15, 15)});
  EXPECT_FALSE(a.HitTest(XPoint(0, 0)));
  EXPECT_TRUE(a.HitTest(XPoint(5, 5)));
}

TEST_F(XAnimationTest, EmptyBoundsOrNoContainerReportNothing) {
  // One side of zero is enough to make the bounds empty.
  Probe empty(&layer, XSize(0, 4));
  Probe alone;
  TakeDamage();
  empty.MoveBy(3, 3);
  alone.MoveBy(3, 3);
  auto [stale, dirty] = TakeDamage();
  EXPECT_TRUE(stale.empty());
  EXPECT_TRUE(dirty.empty());
}

TEST_F(XAnimationTest, StackingSortsAndTheLimitDisables) {
  Probe back(&layer);
  Probe front(&layer);
  back.SetLayer(5);
  EXPECT_EQ(layer.GetAnimationAt(0), &back);
  front.SetLayer(10);
  // The limit is inclusive: layer 5 is disabled, layer 10 stays enabled.
  layer.SetPriorityLimit(5);
  EXPECT_FALSE(back.IsEnabled());
  EXPECT_TRUE(front.IsEnabled());
  // Joining at the limit disables too.
  Probe late;
  late.SetLayer(5);
  late.SetContainer(&layer, true);
  EXPECT_FALSE(late.IsEnabled());
  EXPECT_EQ(late.events, std::vector<int32_t>{XAnimation::kDisabling});
  // A change of layer is checked against the limit in both directions: 4 disables, and 6 below
  // enables again.
  front.SetLayer(4);
  EXPECT_FALSE(front.IsEnabled());
  late.SetLayer(6);
  EXPECT_TRUE(late.IsEnabled());
}

TEST_F(XAnimationTest, ContainerStepsDueAnimationsAndOffersClicks) {
  Probe a(&layer);
  a.SetLayer(1);
  Probe b(&layer);
  b.MoveTo(XPoint(50, 50));
  a.Start();
  clock.Advance(1);
  layer.RunAnimations();
  EXPECT_TRUE(a.IsDue());  // a step that sets no time stays due
  XEvent down;
  // Inside a's square of 0..10 and outside b's of 50..60, so the answer depends on a alone.
  down.SetWhere(XPoint(5, 5));
  EXPECT_TRUE(layer.HandleMouseDown(down));
  EXPECT_EQ(a.clicks, 1);
  a.SetAttached(false);
  EXPECT_FALSE(layer.HandleMouseDown(down));
  // Leaving the container unattaches.
  b.SetContainer(nullptr, true);
  EXPECT_FALSE(b.IsAttached());
  // The one left is a: unattaching it stopped its clicks but did not take it out of the layer.
  EXPECT_EQ(layer.GetAnimationCount(), 1);
}

// A layer deletes only the animations it owns; the others outlive it and
// must not reach back into it when they change or go.
TEST_F(XAnimationTest, AnAnimationTheLayerDoesNotOwnOutlivesIt) {
  // On the heap, so that it can go while the animation is still alive.
  auto* own = new XAnimationLayer(XSize(100, 100), nullptr, nullptr);
  Probe kept;
  kept.SetContainer(own, false);
  delete own;
  EXPECT_EQ(kept.GetContainer(), nullptr);
  EXPECT_FALSE(kept.IsAttached());
  // With the container pointer cleared, neither call may touch the freed layer.
  kept.MoveBy(5, 5);
  kept.SetLayer(3);
}

}  // namespace
