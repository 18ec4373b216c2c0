/*
 * Fake animations join a 50 by 50 layer that lies over a painted one, and the tests check how that
 * layer sorts, draws, hits, steps, enables and deletes them. List order is read back as a string
 * of names from the front, and the fakes write clicks, steps, deletions and new neighbours into
 * one shared log, so a test can check what happened and in which order. The log is cleared between
 * phases where only the next call counts. A test that deletes an animation early must also take it
 * out of the fixture's list, because teardown goes through that list.
 */
#include "framework/graphics/XAnimationLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/appbase/XEvent.h"
#include "framework/graphics/GraphicsTesting.h"
#include "framework/graphics/LayerTesting.h"

using namespace layer_testing;

namespace {

using Log = std::vector<std::string>;

class XAnimationLayerTest : public GraphicsTest {
 protected:
  // The layer deletes what it owns; the rest goes first, while the layer
  // can still be left.
  void TearDown() override {
    for (FakeAnimation* a : m_owned)
      if (!a->IsAttached()) delete a;
    m_layer.reset();
    GraphicsTest::TearDown();
  }

  // Made in this order, joining the layer.
  FakeAnimation* Add(const std::string& name, int32_t layer, const XRect& bounds = XRect(),
                     bool attach = true) {
    auto* a = new FakeAnimation(name, layer, &m_log);
    a->bounds = bounds;
    a->JoinLayer(*m_layer, attach);
    m_owned.push_back(a);
    return a;
  }
  // The names from the front, parted by spaces. The cast holds because only fakes ever join this
  // layer.
  std::string Order() const {
    std::string order;
    for (int32_t i = 0; i < m_layer->GetAnimationCount(); ++i) {
      if (i) order += " ";
      order += static_cast<FakeAnimation*>(m_layer->GetAnimationAt(i))->name;
    }
    return order;
  }
  static XEvent ClickAt(int32_t x, int32_t y) {
    XEvent e;
    e.SetWhere(XPoint(x, y));
    return e;
  }

  Log m_log;
  PaintLayer* m_bottom = new PaintLayer(1);
  std::unique_ptr<XAnimationLayer> m_layer =
      std::make_unique<XAnimationLayer>(XSize(50, 50), m_bottom, nullptr);
  std::vector<FakeAnimation*> m_owned;
};

// Layer values decide first and age second: 3b is added after 3a, so it stands before it, while 5
// goes to the front although it came later than 1. Index 4 is one past the last entry and gives
// none, as a negative index does.
TEST_F(XAnimationLayerTest, KeepsAnimationsSortedWithTheNewestInFrontOfItsEquals) {
  Add("3a", 3);
  Add("1", 1);
  Add("5", 5);
  Add("3b", 3);
  EXPECT_EQ(Order(), "5 3b 3a 1");
  EXPECT_EQ(m_layer->GetTag(), XAnimationLayer::kTag);
  EXPECT_EQ(m_layer->GetAnimationAt(4), nullptr);
  EXPECT_EQ(m_layer->GetAnimationAt(-1), nullptr);
}

// Pixel (7, 7) lies in both visible squares, and the front one wins because it is drawn last. The
// hidden animation covers the whole buffer, so it would show at (20, 20) if it were drawn.
TEST_F(XAnimationLayerTest, DrawsFromTheBackSoTheFrontIsOnTop) {
  FakeAnimation* low = Add("1", 1, XRect(0, 0, 10, 10));
  FakeAnimation* high = Add("5", 5, XRect(5, 5, 15, 15));
  FakeAnimation* hidden = Add("9", 9, XRect(0, 0, 50, 50));
  low->value = 11;
  high->value = 55;
  hidden->visible = false;
  XRectListDamage d;
  m_layer->AddDamage(d);
  XPixelMap& buffer = *m_layer->GetBuffer();
  EXPECT_EQ(PixelAt(buffer, 2, 2), 11);
  EXPECT_EQ(PixelAt(buffer, 7, 7), 55);
  EXPECT_EQ(PixelAt(buffer, 20, 20), 1);  // the layer below
  EXPECT_TRUE(hidden->drawnClips.empty());
  // Only damage that touches an animation draws it.
  low->drawnClips.clear();
  high->drawnClips.clear();
  m_layer->AddContentDamage(XRect(30, 30, 40, 40));
  // Damage left in the list would count as a change from below, and its area would be composed and
  // drawn again, so it is emptied before each update.
  d.Clear();
  m_layer->AddDamage(d);
  EXPECT_TRUE(low->drawnClips.empty());
  EXPECT_TRUE(high->drawnClips.empty());
  // This rectangle overlaps the high animation, which ends at 15, but not the low one, which ends
  // at 10. The clip handed on is the damaged rectangle itself, not cut to the animation's bounds.
  m_layer->AddContentDamage(XRect(12, 12, 20, 20));
  d.Clear();
  m_layer->AddDamage(d);
  EXPECT_EQ(high->drawnClips, Rects({{12, 12, 20, 20}}));
}

TEST_F(XAnimationLayerTest, ClicksGoFromTheFrontDownToTheFloorThenBelow) {
  FakeAnimation* low = Add("1", 1, XRect(0, 0, 10, 10));
  FakeAnimation* high = Add("5", 5, XRect(0, 0, 10, 10));
  high->takesClicks = false;
  EXPECT_TRUE(m_layer->HandleMouseDown(ClickAt(3, 3)));
  EXPECT_EQ(m_log, Log({"5 down", "1 down"}));
  EXPECT_EQ(m_bottom->clicks, 0);

  m_log.clear();
  // With the floor at 2 the animation of value 1 is out of reach. The front one is still asked and
  // declines, so the click goes to the bottom layer, whose answer is false.
  m_layer->SetHitFloor(2);
  EXPECT_FALSE(m_layer->HandleMouseDown(ClickAt(3, 3)));
  EXPECT_EQ(m_log, Log({"5 down"}));
  EXPECT_EQ(m_bottom->clicks, 1);
  // The layer's own filter does not ask whether clicks are taken, so an animation that declines
  // them is still found.
  EXPECT_EQ(m_layer->FindAnimationAt(XPoint(3, 3)), high);

  // Hidden, disabled or unattached animations are not hit.
  m_layer->SetHitFloor(XAnimationLayer::kNoLimit);
  high->visible = false;
  low->SetEnabled(false);
  EXPECT_EQ(m_layer->FindAnimationAt(XPoint(3, 3)), nullptr);
  FakeAnimation* loose = Add("7", 7, XRect(0, 0, 10, 10), false);
  EXPECT_EQ(m_layer->FindAnimationAt(XPoint(3, 3)), nullptr);
  EXPECT_EQ(m_layer->GetAnimationAt(0), loose);
}

TEST_F(XAnimationLayerTest, AClickHandlerMayDeleteTheAnimationBehindIt) {
  Add("1", 1, XRect(0, 0, 10, 10));
  FakeAnimation* middle = Add("3", 3, XRect(0, 0, 10, 10));
  FakeAnimation* front = Add("5", 5, XRect(0, 0, 10, 10));
  front->takesClicks = false;
  // When the handler runs, 5 is at index 0 and 3 at index 1, so it deletes the animation the
  // search would come to next.
  front->onMouseDown = [](FakeAnimation& self) { delete self.GetContainer()->GetAnimationAt(1); };
  m_owned.erase(std::find(m_owned.begin(), m_owned.end(), middle));
  // The deleted one is skipped; the click still reaches the one behind it.
  EXPECT_TRUE(m_layer->HandleMouseDown(ClickAt(3, 3)));
  EXPECT_EQ(m_log, Log({"5 down", "3 deleted", "1 down"}));
  EXPECT_EQ(Order(), "5 1");
}

TEST_F(XAnimationLayerTest, ThePriorityLimitDisablesWhatIsAtOrBelowIt) {
  FakeAnimation* one = Add("1", 1);
  FakeAnimation* three = Add("3", 3);
  FakeAnimation* five = Add("5", 5);
  // The limit itself is included: 3 is disabled along with 1, and 5 stays enabled. Animations
  // added later are judged by the same limit, so 2 starts disabled and 4 enabled.
  m_layer->SetPriorityLimit(3);
  EXPECT_FALSE(one->IsEnabled());
  EXPECT_FALSE(three->IsEnabled());
  EXPECT_TRUE(five->IsEnabled());

  FakeAnimation* two = Add("2", 2);
  EXPECT_FALSE(two->IsEnabled());
  FakeAnimation* four = Add("4", 4);
  EXPECT_TRUE(four->IsEnabled());

  // A layer value that crosses the limit follows it.
  five->SetLayer(0);
  EXPECT_FALSE(five->IsEnabled());
  EXPECT_EQ(Order(), "4 3 2 1 5");
  five->SetLayer(5);
  EXPECT_TRUE(five->IsEnabled());

  // Lifting the limit enables again everything it had disabled, including those that were added
  // under it.
  m_layer->SetPriorityLimit(XAnimationLayer::kNoLimit);
  for (FakeAnimation* a : {one, two, three, four, five}) EXPECT_TRUE(a->IsEnabled()) << a->name;
}

TEST_F(XAnimationLayerTest, StepsEnabledDueAnimationsFromTheFront) {
  FakeAnimation* low = Add("1", 1);
  FakeAnimation* high = Add("5", 5);
  FakeAnimation* idle = Add("3", 3);
  idle->due = false;
  low->SetEnabled(false);
  m_layer->RunAnimations();
  EXPECT_EQ(m_log, Log({"5 steps"}));
  EXPECT_EQ(high->steps, 1);

  // A step that deletes a later animation: that one is not stepped.
  low->SetEnabled(true);
  idle->due = true;
  // The front animation's step deletes index 1, the one of value 3, in the middle of the run. The
  // run must go on to value 1 without touching the deleted one.
  high->onAnimate = [](FakeAnimation& self) {
    XLayerAnimation* victim = self.GetContainer()->GetAnimationAt(1);
    delete victim;
  };
  m_owned.erase(std::find(m_owned.begin(), m_owned.end(), idle));
  m_log.clear();
  m_layer->RunAnimations();
  EXPECT_EQ(m_log, Log({"5 steps", "3 deleted", "1 steps"}));
}

TEST_F(XAnimationLayerTest, SavedStackPositionsComeBack) {
  FakeAnimation* a = Add("3a", 3);
  FakeAnimation* b = Add("3b", 3);
  Add("3c", 3);
  EXPECT_EQ(Order(), "3c 3b 3a");
  // The saved place is value 3 directly behind 3c. Raising 3b to 8 moves it to the front, and
  // restoring brings it back between its old neighbours.
  const XAnimationLayer::StackPosition middle = m_layer->GetStackPosition(b);
  EXPECT_EQ(middle.layer, 3);
  EXPECT_EQ(static_cast<FakeAnimation*>(middle.inFront)->name, "3c");

  b->SetLayer(8);
  EXPECT_EQ(Order(), "3b 3c 3a");
  m_layer->RestoreStackPosition(b, middle);
  EXPECT_EQ(Order(), "3c 3b 3a");

  FakeAnimation* c = static_cast<FakeAnimation*>(m_layer->GetAnimationAt(0));
  const XAnimationLayer::StackPosition front = m_layer->GetStackPosition(c);
  // The front animation has no neighbour to save, so restoring it means going in front of its
  // equals: from the last place back to the first.
  EXPECT_EQ(front.inFront, nullptr);
  m_layer->MoveBehind(c, a);
  EXPECT_EQ(Order(), "3b 3a 3c");
  m_layer->RestoreStackPosition(c, front);
  EXPECT_EQ(Order(), "3c 3b 3a");
}

// A drag saves the dragged animation's place; what happens to its
// neighbour meanwhile decides whether that place can still be had.
TEST_F(XAnimationLayerTest, ARestoredStackPositionNeverReachesAGoneNeighbour) {
  struct Case {
    const char* what;
    bool deleteNeighbour;
    bool addAfter;
    bool removeOther;
    const char* order;
    const char* told;  // the neighbour the animation is told of, if any
  };
  // A saved neighbour is used if either count stands still. With no removal it cannot have left;
  // with no addition its address cannot belong to a newcomer, so finding it in the list is proof
  // enough. When it was deleted and 3n was added, both counts have moved, and 3b goes in front of
  // its equals instead, with no neighbour told.
  const Case cases[] = {
      {"neighbour deleted", true, false, false, "3b 3a", nullptr},
      {"neighbour deleted, another added", true, true, false, "3b 3n 3a", nullptr},
      {"another removed", false, false, true, "3c 3b", "3b children 3c"},
      {"another added", false, true, false, "3n 3c 3b 3a", "3b children 3c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one layer, so the animations of the last case go before the new ones are
    // added.
    for (FakeAnimation* gone : m_owned) delete gone;
    m_owned.clear();
    FakeAnimation* a = Add("3a", 3);
    FakeAnimation* b = Add("3b", 3);
    FakeAnimation* neighbour = Add("3c", 3);
    const XAnimationLayer::StackPosition saved = m_layer->GetStackPosition(b);
    b->SetLayer(8);
    if (c.deleteNeighbour) {
      m_owned.erase(std::find(m_owned.begin(), m_owned.end(), neighbour));
      delete neighbour;
    }
    if (c.removeOther) {
      m_owned.erase(std::find(m_owned.begin(), m_owned.end(), a));
      delete a;
    }
    if (c.addAfter) Add("3n", 3);
    // Drops the entries written by the deletions, so that only what the restore itself causes is
    // compared.
    m_log.clear();
    m_layer->RestoreStackPosition(b, saved);
    EXPECT_EQ(Order(), c.order);
    EXPECT_EQ(m_log, c.told ? Log({c.told}) : Log());
  }
}

// A changed animation stops at the near edge of its new equals: coming from below it ends behind
// them, coming from above in front of them.
TEST_F(XAnimationLayerTest, ChangedLayerValuesLandBesideTheirNewEquals) {
  Add("5", 5);
  FakeAnimation* x = Add("x", 1);
  Add("1", 1);
  Add("3", 3);
  EXPECT_EQ(Order(), "5 3 1 x");
  x->SetLayer(5);  // moved up: behind its new equals
  EXPECT_EQ(Order(), "5 x 3 1");
  x->SetLayer(1);  // moved down: in front of them
  EXPECT_EQ(Order(), "5 3 x 1");
}

TEST_F(XAnimationLayerTest, MovesPlaceAnimationsRelativeToOthers) {
  FakeAnimation* a = Add("a", 3);
  FakeAnimation* b = Add("b", 3);
  FakeAnimation* c = Add("c", 3);
  FakeAnimation* low = Add("low", 1);
  EXPECT_EQ(Order(), "c b a low");

  m_log.clear();
  m_layer->MoveBehind(c, a);
  EXPECT_EQ(Order(), "b a c low");
  EXPECT_EQ(m_log, Log({"c children a"}));
  m_layer->MoveInFrontOf(c, a);
  EXPECT_EQ(Order(), "b c a low");
  m_log.clear();
  m_layer->MoveInFrontOf(c, a);  // there already
  EXPECT_TRUE(m_log.empty());
  // Nothing stands before b that a could be put behind, so a goes to the front of its equals by a
  // re-sort.
  m_layer->MoveInFrontOf(a, b);  // b is the front one: a is re-sorted
  EXPECT_EQ(Order(), "a b c low");
  m_layer->MoveBehind(a, nullptr);  // behind its equals
  EXPECT_EQ(Order(), "b c a low");
  // A lower animation is not lifted among higher ones.
  m_layer->MoveBehind(low, b);
  EXPECT_EQ(Order(), "b c a low");
  m_layer->Resort(a);
  EXPECT_EQ(Order(), "a b c low");
  m_layer->Resort(a);  // the front one already
  EXPECT_EQ(Order(), "a b c low");
  // An animation paired with itself, or no animation at all, leaves the order as it was.
  m_layer->MoveInFrontOf(a, a);
  m_layer->MoveBehind(nullptr, a);
  EXPECT_EQ(Order(), "a b c low");
}

TEST_F(XAnimationLayerTest, FindsAnimationsByTheirData) {
  Add("a", 1)->data = 40;
  FakeAnimation* b = Add("b", 2);
  b->data = 40;
  // Both animations carry 40; b has the higher layer value, so the search from the front meets it
  // first.
  EXPECT_EQ(m_layer->FindAnimationWithData(40), b);
  EXPECT_EQ(m_layer->FindAnimationWithData(41), nullptr);
}

TEST_F(XAnimationLayerTest, DeletesOnlyTheAnimationsItOwnsWhenItGoes) {
  Add("owned", 2);
  FakeAnimation* loose = Add("loose", 1, XRect(), false);
  m_layer->AddAnimation(loose);  // twice: still one entry
  EXPECT_EQ(m_layer->GetAnimationCount(), 2);
  m_layer.reset();
  EXPECT_EQ(m_log, Log({"owned deleted"}));
  loose->LeaveContainer();
  // The attached animation went with the layer, so its pointer must leave the list. The loose one
  // outlives the layer and is left for teardown to delete.
  m_owned = {loose};
}

}  // namespace
