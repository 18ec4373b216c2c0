/*
 * Runs a static layer over a painted bottom layer and checks its pixels, reported rectangles and
 * click routing. Sprites join the layer through their constructor, so the one made last is in
 * front. Compose makes the layer work off its pending damage and stores the changed rectangles for
 * comparison. The sprite maker is replaced by a fake one during each test, which makes the
 * pictures predictable from their ids.
 */
#include "framework/graphics/XStaticLayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "framework/appbase/XEvent.h"
#include "framework/graphics/GraphicsTesting.h"
#include "framework/graphics/LayerTesting.h"
#include "framework/graphics/XStaticSprite.h"

using namespace layer_testing;

namespace {

// Takes clicks when told to; may delete another sprite when clicked.
class ClickSprite : public XStaticSprite {
 public:
  ClickSprite(XStaticLayer* layer, bool takes) : XStaticSprite(layer), m_takes(takes) {}
  bool MouseDown(const XEvent&) override {
    ++downs;
    // The pointer is cleared before the deletion, so a second click doesn't delete the victim
    // again.
    delete std::exchange(victim, nullptr);
    return m_takes;
  }
  int downs = 0;
  XStaticSprite* victim = nullptr;

 private:
  bool m_takes;
};

class XStaticLayerTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    m_previousMaker = XSetLayerSpriteMaker(&FakeSprite::Make);
  }
  // The layer and its sprites go while the graphics set-up still stands. The saved maker is put
  // back so that later tests don't inherit the fake one.
  void TearDown() override {
    m_layer.reset();
    XSetLayerSpriteMaker(m_previousMaker);
    GraphicsTest::TearDown();
  }
  // Call it after each group of changes; the stored rectangles cover only the latest pass.
  void Compose() {
    XRectListDamage d;
    m_layer->AddDamage(d);
    m_changed = RectsOf(d);
  }
  static XEvent ClickAt(int32_t x, int32_t y) {
    XEvent e;
    e.SetWhere(XPoint(x, y));
    return e;
  }

  XLayerSpriteMaker m_previousMaker = nullptr;
  // Declared before m_layer, whose initialiser takes it as the lower layer.
  PaintLayer* m_bottom = new PaintLayer(1);
  std::unique_ptr<XStaticLayer> m_layer = std::make_unique<XStaticLayer>(XSize(40, 40), m_bottom, nullptr);
  Rects m_changed;
};

TEST_F(XStaticLayerTest, SpritesDrawFromTheBackAndReportTheirChanges) {
  auto* a = new XStaticSprite(m_layer.get());
  a->SetSpriteID(6);  // 6 x 6 of value 6
  auto* b = new XStaticSprite(m_layer.get());
  b->SetSpriteID(4);
  b->MoveTo(3, 3);
  EXPECT_EQ(m_layer->GetSpriteAt(0), b);
  Compose();
  XPixelMap& buffer = *m_layer->GetBuffer();
  EXPECT_EQ(PixelAt(buffer, 1, 1), 6);
  EXPECT_EQ(PixelAt(buffer, 4, 4), 4);  // the front one on top
  EXPECT_EQ(PixelAt(buffer, 10, 10), 1);

  m_layer->MoveBehind(b, a);
  // MoveBehind only reorders the list and adds no damage, so this pass leaves the overlap as it
  // was.
  Compose();
  EXPECT_EQ(PixelAt(buffer, 4, 4), 4);  // only redrawn where damaged
  b->MoveTo(30, 30);
  Compose();
  // The move damages the old and the new place of the 4 x 4 picture: (3, 3) to (7, 7) and (30, 30)
  // to (34, 34).
  EXPECT_EQ(m_changed, Rects({{3, 3, 7, 7}, {30, 30, 34, 34}}));
  EXPECT_EQ(PixelAt(buffer, 4, 4), 6);
  // The 6 x 6 sprite ends at pixel 5, so here the bottom layer shows again.
  EXPECT_EQ(PixelAt(buffer, 6, 6), 1);
  EXPECT_EQ(PixelAt(buffer, 31, 31), 4);

  m_layer->BringToFront(b);
  EXPECT_EQ(m_layer->GetSpriteAt(0), b);
  // The destructor also unlinks the sprite, which is why one remains in the count below.
  delete b;  // the area it covered is composed again
  Compose();
  EXPECT_EQ(m_changed, Rects({{30, 30, 34, 34}}));
  EXPECT_EQ(PixelAt(buffer, 31, 31), 1);
  EXPECT_EQ(m_layer->GetSpriteCount(), 1);
}

TEST_F(XStaticLayerTest, ChangesThatChangeNothingReportNothing) {
  auto* s = new XStaticSprite(m_layer.get());
  Compose();
  s->MoveTo(5, 5);  // no picture yet: nothing to redraw
  s->SetSpriteID(0);
  // Mode 1 is the default, so this returns before any damage is reported.
  s->SetCopyMode(1);
  EXPECT_FALSE(m_layer->NeedsRedraw());
  s->SetSpriteID(3);
  // Repeating the id or the position returns early; the 3 x 3 picture at (5, 5) is reported once.
  s->SetSpriteID(3);
  s->MoveTo(5, 5);
  Compose();
  EXPECT_EQ(m_changed, Rects({{5, 5, 8, 8}}));
  s->SetCopyMode(0);
  EXPECT_TRUE(m_layer->NeedsRedraw());
  EXPECT_EQ(s->GetBounds(), XRect(5, 5, 8, 8));
}

TEST_F(XStaticLayerTest, ClicksGoToTheFrontSpriteThatTakesThem) {
  auto* back = new ClickSprite(m_layer.get(), true);
  back->SetSpriteID(10);
  auto* front = new ClickSprite(m_layer.get(), false);
  front->SetSpriteID(10);
  // The front sprite is asked first and refuses, so both counters rise and the click stops at the
  // back one.
  EXPECT_TRUE(m_layer->HandleMouseDown(ClickAt(5, 5)));
  EXPECT_EQ(front->downs, 1);
  EXPECT_EQ(back->downs, 1);
  EXPECT_EQ(m_bottom->clicks, 0);
  // The sprites' solid-test: their top-left pixel is a hole.
  EXPECT_FALSE(m_layer->HandleMouseDown(ClickAt(0, 0)));
  EXPECT_EQ(m_bottom->clicks, 1);
  // Without a filter of its own the search only tests for a hit, and no sprite receives a
  // mouse-down.
  EXPECT_EQ(m_layer->FindSpriteAt(XPoint(5, 5)), front);
  EXPECT_EQ(m_layer->FindSpriteAt(XPoint(20, 20)), nullptr);
  // A plain static sprite takes no clicks.
  auto* plain = new XStaticSprite(m_layer.get());
  plain->SetSpriteID(30);
  EXPECT_TRUE(m_layer->HandleMouseDown(ClickAt(5, 5)));
  EXPECT_EQ(back->downs, 2);
}

TEST_F(XStaticLayerTest, AClickHandlerMayDeleteTheSpriteBehindIt) {
  auto* back = new ClickSprite(m_layer.get(), true);
  back->SetSpriteID(10);
  auto* middle = new ClickSprite(m_layer.get(), true);
  middle->SetSpriteID(10);
  auto* front = new ClickSprite(m_layer.get(), false);
  front->SetSpriteID(10);
  front->victim = middle;
  // The deleted one is skipped; the click still reaches the one behind it.
  EXPECT_TRUE(m_layer->HandleMouseDown(ClickAt(5, 5)));
  // The victim was in the snapshot but no longer in the list when its turn came.
  EXPECT_EQ(back->downs, 1);
  EXPECT_EQ(m_layer->GetSpriteCount(), 2);
}

TEST_F(XStaticLayerTest, WithoutASpriteMakerNothingHasAPicture) {
  XSetLayerSpriteMaker(nullptr);
  // This sprite lives on the stack. It unlinks itself at the end of the test, before TearDown has
  // the layer delete what is left.
  XStaticSprite s(m_layer.get());
  s.SetSpriteID(5);
  EXPECT_EQ(s.GetSpriteID(), 0);
  EXPECT_EQ(s.GetSize(), XSize());
  EXPECT_FALSE(s.HitTest(1, 1));
  // Without a layer there is nowhere to report damage, yet the position still changes.
  XStaticSprite alone;
  alone.MoveBy(2, 3);
  EXPECT_EQ(alone.GetPosition(), XPoint(2, 3));
}

}  // namespace
