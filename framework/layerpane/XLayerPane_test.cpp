/*
 * Runs a layer pane on a fake host that records the rectangles and updates reaching the window.
 * The fixture builds a stack of three layers under the pane, and Tick runs one pass and returns
 * what that pass reported; most tests change a layer, sprite or child, then check the rectangles
 * and the composed pixels. The rest cover clicks, replacing the content layer, reading a pane
 * back, and a pane without a parent. Rectangles reported to the window are the pane's own moved by
 * its origin, (10, 10) in the fixture.
 */
#include "framework/layerpane/XLayerPane.h"

#include <gtest/gtest.h>

#include <memory>

#include "content/kit/ImageWriter.h"
#include "framework/core/XInHandleStream.h"
#include "framework/core/XOutHandleStream.h"
#include "framework/core/XTimer.h"
#include "framework/graphics/GraphicsTesting.h"
#include "framework/graphics/LayerTesting.h"
#include "framework/graphics/XBackgroundLayer.h"
#include "framework/graphics/XScreenBuffer.h"
#include "framework/graphics/XStaticLayer.h"
#include "framework/layerpane/XPaneLayer.h"
#include "framework/panes/PaneTesting.h"

using namespace layer_testing;
using panes_testing::FakeHost;
using panes_testing::HostedRoot;

namespace {

// A child pane that fills its area with one value.
class SolidPane : public XPane {
 public:
  SolidPane(XPane* parent, const XRect& frame, uint8_t value) : XPane(1, parent, frame), m_value(value) {}
  // Fills the whole pane whatever the update rectangle is; draws counts the calls, which is how
  // the tests tell a repaint from a reused buffer.
  void DrawContent(XDrawer& d, const XRect*) override {
    ++draws;
    Paint(d, GetLocalRect(), m_value);
  }
  int draws = 0;

 private:
  uint8_t m_value;
};

// The stack a module builds: background, static, animation (the screen
// buffer) under the pane layer of a 50 x 40 layer pane at (10, 10).
class XLayerPaneTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    m_pane = new XLayerPane(&m_root, XRect(10, 10, 60, 50));
    m_background = new XBackgroundLayer(nullptr, nullptr);
    // Each layer is given the one below it, so only the topmost has to be handed to the pane.
    m_static = new XStaticLayer(m_pane->GetSize(), false, m_background, nullptr);
    m_animations = new XAnimationLayer(m_pane->GetSize(), true, m_static, nullptr);
    m_pane->SetContentLayer(m_animations);
  }
  void TearDown() override {
    // Deletes the pane and, through it, the stack, so a test deletes only layers it has detached.
    m_root.DeleteChildren(false);
    GraphicsTest::TearDown();
  }
  // Runs one tick and answers what reached the window.
  Rects Tick() {
    // Cleared first, so that earlier reports, such as those from setting up, do not count.
    m_host.invalidated.clear();
    m_pane->UpdateNow();
    return m_host.invalidated;
  }

  FakeHost m_host;
  HostedRoot m_root{&m_host, XRect(0, 0, 100, 80)};
  XLayerPane* m_pane = nullptr;
  XBackgroundLayer* m_background = nullptr;
  XStaticLayer* m_static = nullptr;
  XAnimationLayer* m_animations = nullptr;
};

TEST_F(XLayerPaneTest, TheFirstTickReportsTheWholePaneAndAnIdleOneNothing) {
  EXPECT_EQ(m_pane->GetID(), XLayerPane::kDefaultID);
  EXPECT_EQ(m_pane->GetBuffer(), XScreenBuffer::GetScreenBuffer());
  EXPECT_EQ(m_pane->GetPaneLayer()->FindLayer(XStaticLayer::kTag), m_static);
  EXPECT_EQ(GetLayerPane(m_background), m_pane);
  const Rects first = Tick();
  ASSERT_EQ(first.size(), 1u);
  // Setting the content layer invalidated an area far larger than the pane, so the test asks only
  // that the report covers the pane.
  EXPECT_TRUE(first[0].Contains(XRect(10, 10, 60, 50)));
  EXPECT_EQ(PixelAt(*m_pane->GetBuffer(), 49, 39), 0);  // black
  EXPECT_TRUE(Tick().empty());
  EXPECT_FALSE(m_pane->GetPaneLayer()->NeedsRedraw());
}

TEST_F(XLayerPaneTest, EveryLayerOfTheStackFindsItsPaneAndALoneStackNone) {
  for (const XLayer* layer : {static_cast<const XLayer*>(m_background), static_cast<const XLayer*>(m_animations),
                              static_cast<const XLayer*>(m_pane->GetPaneLayer())})
    EXPECT_EQ(GetLayerPane(layer), m_pane);
  EXPECT_EQ(GetLayerPane(nullptr), nullptr);
  PaintLayer bottom(0);
  PaintLayer top(0);
  bottom.SetUpperLayer(&top);
  EXPECT_EQ(GetLayerPane(&bottom), nullptr) << "a stack without a pane layer";
  // Unlinked by hand: top is declared last and destroyed first, and bottom must not be left
  // pointing at it.
  bottom.SetUpperLayer(nullptr);
}

TEST_F(XLayerPaneTest, InvalidatingComposesAtOnceWhileVisible) {
  Tick();
  m_host.invalidated.clear();
  m_pane->Invalidate(XRect(5, 5, 10, 10), true);
  // (5, 5, 10, 10) moved by the pane's origin, and reported without a tick.
  EXPECT_EQ(m_host.invalidated, Rects({{15, 15, 20, 20}}));
  m_pane->Hide(false);
  m_host.invalidated.clear();
  m_pane->Invalidate(XRect(5, 5, 10, 10), true);
  EXPECT_TRUE(m_host.invalidated.empty());
  // The hidden pane returned before marking its content layer, so no work is left pending either.
  EXPECT_FALSE(m_pane->GetPaneLayer()->NeedsRedraw());
}

TEST_F(XLayerPaneTest, AnimationsStepAndRedrawOnEachTick) {
  Tick();
  auto* sprite = new FakeAnimation("s", 10);
  sprite->bounds = XRect(0, 0, 4, 4);
  sprite->value = 77;
  sprite->JoinLayer(*m_animations);
  sprite->onAnimate = [](FakeAnimation& self) {
    // The old place is invalidated so that the layers below show there again; the new place only
    // needs this layer's content drawn.
    self.GetContainer()->InvalidateRect(self.bounds);
    self.bounds.Offset(XPoint(10, 0));
    self.GetContainer()->AddContentDamage(self.bounds);
  };
  // The sprite moves from (0, 0, 4, 4) to (10, 0, 14, 4); the two together span (0, 0, 14, 4),
  // which the pane's origin moves to (10, 10, 24, 14).
  EXPECT_EQ(Tick(), Rects({{10, 10, 24, 14}}));  // old and new place, one rectangle
  XPixelMap& buffer = *m_pane->GetBuffer();
  EXPECT_EQ(PixelAt(buffer, 11, 1), 77);
  EXPECT_EQ(PixelAt(buffer, 1, 1), 0);
  EXPECT_EQ(sprite->steps, 1);
  // Through the timer manager: period 0, so every pass.
  XTimerMgr::IdleAll();
  EXPECT_EQ(sprite->steps, 2);
}

TEST_F(XLayerPaneTest, ABackgroundChangeReportsItsBounds) {
  XRegisterImageCreator(XPcxResource::kType, &XPcxResource::Create);
  kit::MemoryFetcher* fetcher = AddFetcher();
  // A picture of 20 x 10 pixels, all of value 33, hence 200 bytes.
  fetcher->Add(XPcxResource::kType, 128, kit::WritePcx(kit::Picture{20, 10, kit::Bytes(200, 33)}));
  Tick();
  m_background->SetImageByID(128);
  EXPECT_EQ(Tick(), Rects({{10, 10, 30, 20}}));
  // The last pixel of the picture, at its bottom right corner.
  EXPECT_EQ(PixelAt(*m_pane->GetBuffer(), 19, 9), 33);
  m_background->SetImage(nullptr);
  const Rects none = Tick();
  ASSERT_EQ(none.size(), 1u);
  // Without an image the change has no picture bounds to keep to, and the whole pane is reported.
  EXPECT_TRUE(none[0].Contains(XRect(10, 10, 60, 50)));
}

TEST_F(XLayerPaneTest, ChildPanesAreCompositedIntoTheTopBuffer) {
  auto* child = new SolidPane(m_pane, XRect(2, 3, 6, 7), 44);
  Tick();
  XPixelMap window(XSize(100, 80));
  {
    XPixelMapDrawer drawer(window);
    m_root.Draw(drawer, nullptr);
  }
  EXPECT_EQ(child->draws, 1);  // into the buffer only, not again over it
  // Pixel (3, 4) of the buffer lies in the child's frame and appears at (13, 14) in the window;
  // (11, 11) is pane pixel (1, 1), outside the child.
  EXPECT_EQ(PixelAt(*m_pane->GetBuffer(), 3, 4), 44);
  EXPECT_EQ(PixelAt(window, 13, 14), 44);
  EXPECT_EQ(PixelAt(window, 11, 11), 0);
  // Drawn again only once its area is damaged.
  {
    XPixelMapDrawer drawer(window);
    m_root.Draw(drawer, nullptr);
  }
  EXPECT_EQ(child->draws, 1);
  child->InvalidateAll(true);
  {
    XPixelMapDrawer drawer(window);
    m_root.Draw(drawer, nullptr);
  }
  EXPECT_EQ(child->draws, 2);
  EXPECT_EQ(PixelAt(window, 13, 14), 44);
}

TEST_F(XLayerPaneTest, WithoutAContentLayerTheChildrenAreDrawnOnEveryDraw) {
  auto* plain = new XLayerPane(&m_root, XRect(60, 50, 90, 70));
  auto* child = new SolidPane(plain, XRect(2, 3, 6, 7), 44);
  for (int pass = 1; pass <= 3; ++pass) {
    XPixelMap window(XSize(100, 80));
    {
      XPixelMapDrawer drawer(window);
      m_root.Draw(drawer, nullptr);
    }
    EXPECT_EQ(child->draws, pass);
    // The child covers (62, 53) to (66, 57) in the window; (61, 51) is inside the pane but outside
    // the child.
    EXPECT_EQ(PixelAt(window, 63, 54), 44) << pass;
    EXPECT_EQ(PixelAt(window, 61, 51), 0) << pass;
  }
  // Only where the draw asks.
  XPixelMap window(XSize(100, 80));
  XPixelMapDrawer drawer(window);
  // In the pane's coordinates, and clear of the child's frame (2, 3, 6, 7), so the count stays at
  // 3.
  const XRect elsewhere(20, 10, 30, 20);
  plain->DrawContent(drawer, &elsewhere);
  EXPECT_EQ(child->draws, 3);
}

TEST_F(XLayerPaneTest, AClickBringsTheStackUpToDateThenGoesDownItsLayers) {
  auto* button = new FakeAnimation("b", 10);
  button->bounds = XRect(0, 0, 10, 10);
  button->JoinLayer(*m_animations);
  EXPECT_TRUE(m_pane->OnMouseDown(panes_testing::MouseAt(5, 5)));
  // No tick was run by the test: the one step comes from the update that OnMouseDown makes before
  // passing the click on.
  EXPECT_EQ(button->steps, 1);
  // This point lies outside the button's 10 x 10 bounds, so no layer takes the click.
  EXPECT_FALSE(m_pane->OnMouseDown(panes_testing::MouseAt(20, 20)));
}

TEST_F(XLayerPaneTest, AnImmediateUpdateRepaintsTheWindowOnEachTick) {
  m_pane->SetImmediateUpdate(true);
  EXPECT_TRUE(m_pane->IsImmediateUpdate());
  // Compared as a difference, so updates made during setup do not matter.
  const int before = m_host.updates;
  Tick();
  EXPECT_EQ(m_host.updates, before + 1);
}

TEST_F(XLayerPaneTest, ANewContentLayerDetachesTheOldOneWithoutDeletingIt) {
  Tick();
  XStaticLayer* replacement = new XStaticLayer(XSize(50, 40), nullptr, nullptr);
  m_pane->SetContentLayer(replacement);
  EXPECT_EQ(m_pane->GetContentLayer(), replacement);
  EXPECT_EQ(m_animations->GetUpperLayer(), nullptr);
  EXPECT_EQ(m_pane->GetPaneLayer()->GetLowerLayer(), replacement);
  EXPECT_EQ(m_pane->GetBuffer(), replacement->GetBuffer());
  const Rects all = Tick();
  ASSERT_EQ(all.size(), 1u);
  // The whole pane of 50 x 40 at its place in the window: the oversized invalidation is cut to it.
  EXPECT_EQ(all[0], XRect(10, 10, 60, 50));
  delete m_animations;  // the caller's again, with the layers below it
}

TEST_F(XLayerPaneTest, ReadsBackFromItsPaneRecord) {
  XReanimator reanimator;
  XLayerPane::RegisterClass(reanimator);
  EXPECT_TRUE(reanimator.IsRegistered(XLayerPane::kClassTag));
  XOutHandleStream out;
  reanimator.WriteObject(out, *m_pane);
  XInHandleStream in(out.GetHandle());
  std::unique_ptr<XStreamable> read(reanimator.ReadObject(in));
  auto* pane = dynamic_cast<XLayerPane*>(read.get());
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->GetFrame(), XRect(10, 10, 60, 50));
  EXPECT_NE(pane->GetPaneLayer(), nullptr);
  // The record carries the pane but not its stack: a pane read back has a fresh pane layer and
  // needs a content layer set again.
  EXPECT_EQ(pane->GetContentLayer(), nullptr);
}

}  // namespace

namespace {

// A layer pane at the root of a window's tree, as a module's screen may be.
class RootLayerPane : public XLayerPane {
 public:
  // The null parent makes ReportDamage fall through to GetPaneHost, which is overridden to answer
  // the given host.
  RootLayerPane(XPaneHost* host, const XRect& frame) : XLayerPane(nullptr, frame), m_host(host) {}
  XPaneHost* GetPaneHost() override { return m_host; }

 private:
  XPaneHost* m_host;
};

TEST_F(XLayerPaneTest, WithoutAParentTheDamageGoesToTheWindow) {
  // Declared before the pane so that it outlives it.
  FakeHost host;
  RootLayerPane root(&host, XRect(0, 0, 30, 20));
  root.SetContentLayer(
      new XStaticLayer(root.GetSize(), false, new XBackgroundLayer(nullptr, nullptr), nullptr));
  XRectListDamage damage;
  damage.Add(XRect(0, 0, 4, 4));
  damage.Add(XRect(20, 10, 25, 15));
  root.ReportDamage(damage);
  // The pane lies at (0, 0), so the rectangles arrive unmoved, and as two rather than as one
  // bounding box.
  EXPECT_EQ(host.invalidated, Rects({{0, 0, 4, 4}, {20, 10, 25, 15}}));
  host.invalidated.clear();
  root.UpdateNow();
  ASSERT_EQ(host.invalidated.size(), 1u);
  EXPECT_TRUE(host.invalidated[0].Contains(XRect(0, 0, 30, 20)));
}

}  // namespace
