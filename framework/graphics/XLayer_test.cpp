/*
 * Checks the layer stack from its links up to its pixels. Heap-made layers are chained and deleted
 * in different orders, with deletion flags showing who owned whom. Small buffers are then composed
 * over a plain painting layer, and the logged rectangles and pixel values show which areas were
 * drawn from below and which from the layer's own content. The last test follows the current
 * screen buffer and the buffer count through nested scopes.
 */
#include "framework/graphics/XLayer.h"

#include <gtest/gtest.h>

#include "content/kit/ImageWriter.h"
#include "framework/appbase/XEvent.h"
#include "framework/graphics/GraphicsTesting.h"
#include "framework/graphics/LayerTesting.h"
#include "framework/graphics/XBackgroundLayer.h"
#include "framework/graphics/XBufferedLayer.h"
#include "framework/graphics/XImageResource.h"
#include "framework/graphics/XScreenBuffer.h"
#include "platform/Exceptions.h"

using namespace layer_testing;

namespace {

// A buffered layer whose own content is a block of value 7, logging the
// damage it is asked to draw.
class BlockLayer : public XBufferedLayer {
 public:
  BlockLayer(const XSize& size, XLayer* lower, const XRect& block)
      : XBufferedLayer(size, lower, nullptr), m_block(block) {}
  void DrawContent(const XDamage& damage) override {
    for (const XRect& r : RectsOf(damage)) {
      // The log takes the whole damage rectangle, even where it misses the block, so tests see
      // what was asked for and not what was painted.
      drawn.push_back(r);
      XPixelMapDrawer drawer(*GetBuffer());
      Paint(drawer, XRectIntersection(r, m_block), 7);
    }
  }
  Rects drawn;

 private:
  XRect m_block;
};

class TaggedLayer : public PaintLayer {
 public:
  // SetTag is protected, so a test can give a layer a tag only through a derived class.
  TaggedLayer(uint32_t tag, bool* deleted) : PaintLayer(0, nullptr, deleted) { SetTag(tag); }
};

TEST(XLayerTest, TheChainLinksBothWaysAndDiesFromTheTopDown) {
  bool bottomDeleted = false;
  auto* bottom = new TaggedLayer(XLayerTag("Bott"), &bottomDeleted);
  auto* top = new BlockLayer(XSize(4, 4), bottom, XRect());
  EXPECT_EQ(bottom->GetUpperLayer(), top);
  EXPECT_EQ(top->GetLowerLayer(), bottom);
  EXPECT_EQ(bottom->GetTopLayer(), top);
  EXPECT_EQ(top->InvalidateBuffers(), bottom);
  EXPECT_EQ(top->FindLayer(XLayerTag("Bott")), bottom);
  EXPECT_EQ(top->FindLayer(XLayerTag("None")), nullptr);
  EXPECT_EQ(bottom->GetBuffer(), nullptr);
  // The click passes through the upper layer to the bottom one, which counts it and answers false.
  EXPECT_FALSE(top->HandleMouseDown(XEvent()));
  EXPECT_EQ(bottom->clicks, 1);

  // A new upper layer takes the bottom away from the old one.
  bool otherDeleted = false;
  auto* other = new TaggedLayer(XLayerTag("Othr"), &otherDeleted);
  // Relinking also moves ownership: the old upper layer loses its lower pointer, so deleting it
  // spares the bottom, and deleting the new one takes the bottom along.
  bottom->SetUpperLayer(other);
  EXPECT_EQ(top->GetLowerLayer(), nullptr);
  EXPECT_EQ(other->GetLowerLayer(), bottom);
  delete top;
  EXPECT_FALSE(bottomDeleted);
  delete other;
  EXPECT_TRUE(bottomDeleted);
}

TEST(XLayerTest, DeletingAMiddleLayerLeavesTheOneAbove) {
  bool bottomDeleted = false;
  auto* bottom = new PaintLayer(1, nullptr, &bottomDeleted);
  auto* middle = new BlockLayer(XSize(4, 4), bottom, XRect());
  auto* top = new BlockLayer(XSize(4, 4), middle, XRect());
  // The middle layer first clears the pointer held by the layer above, then deletes the one below.
  // Without that first step, deleting the top would delete the middle a second time.
  delete middle;
  EXPECT_TRUE(bottomDeleted);
  EXPECT_EQ(top->GetLowerLayer(), nullptr);
  delete top;
}

TEST(XBufferedLayerTest, ComposesStaleAreasFromBelowAndDirtyAreasFromItsContent) {
  auto* bottom = new PaintLayer(3);
  // The layer is a local that owns the heap-made bottom, so the bottom is freed when the test
  // ends.
  BlockLayer layer(XSize(20, 10), bottom, XRect(2, 2, 6, 6));
  EXPECT_TRUE(layer.NeedsRedraw());

  // The first update composes and draws the whole buffer.
  XRectListDamage d;
  layer.AddDamage(d);
  EXPECT_EQ(RectsOf(d), Rects({{0, 0, 20, 10}}));
  EXPECT_EQ(bottom->drawn, Rects({{0, 0, 20, 10}}));
  // Pixel (0, 0) lies outside the block and shows the 3 from below, while (3, 3) lies inside 2 to
  // 6 and shows the 7 drawn over it.
  EXPECT_EQ(PixelAt(*layer.GetBuffer(), 0, 0), 3);
  EXPECT_EQ(PixelAt(*layer.GetBuffer(), 3, 3), 7);
  EXPECT_FALSE(layer.NeedsRedraw());

  // Own content only: nothing below is drawn.
  bottom->drawn.clear();
  layer.drawn.clear();
  // Content damage makes the area dirty but not stale, so the pixels already composed from below
  // are kept.
  layer.AddContentDamage(XRect(3, 3, 4, 4));
  d.Clear();
  layer.AddDamage(d);
  EXPECT_TRUE(bottom->drawn.empty());
  EXPECT_EQ(layer.drawn, Rects({{3, 3, 4, 4}}));
  EXPECT_EQ(RectsOf(d), Rects({{3, 3, 4, 4}}));

  // A stale area is composed from below, then drawn over; both are clipped
  // to the buffer.
  layer.drawn.clear();
  // Cut to the 20 by 10 buffer, x from 15 to 40 becomes 15 to 20 and y from -5 to 5 becomes 0 to
  // 5.
  layer.InvalidateRect(XRect(15, -5, 40, 5));
  d.Clear();
  layer.AddDamage(d);
  EXPECT_EQ(bottom->drawn, Rects({{15, 0, 20, 5}}));
  EXPECT_EQ(layer.drawn, Rects({{15, 0, 20, 5}}));
  EXPECT_EQ(RectsOf(d), Rects({{15, 0, 20, 5}}));

  // A change reported from below reaches the buffer and the damage.
  bottom->drawn.clear();
  // Nothing is marked on the buffered layer itself, so the redraw request has to come up from the
  // layer below.
  bottom->pending = {XRect(0, 8, 2, 10)};
  EXPECT_TRUE(layer.NeedsRedraw());
  d.Clear();
  layer.AddDamage(d);
  EXPECT_EQ(bottom->drawn, Rects({{0, 8, 2, 10}}));
  EXPECT_EQ(RectsOf(d), Rects({{0, 8, 2, 10}}));
  EXPECT_FALSE(layer.NeedsRedraw());

  layer.InvalidateBuffers();
  EXPECT_EQ(layer.GetStaleDamage().GetBounds(), XRect(0, 0, 20, 10));
}

TEST(XBufferedLayerTest, DrawsItsBufferThroughADrawer) {
  BlockLayer layer(XSize(8, 8), new PaintLayer(5), XRect(0, 0, 2, 2));
  XRectListDamage d;
  layer.AddDamage(d);
  XPixelMap target(XSize(8, 8));
  XPixelMapDrawer drawer(target);
  // Right and bottom edges are exclusive: (3, 3) is copied, but (4, 4) keeps the target's 0, as
  // does (0, 0) before the left and top edges.
  layer.Draw(drawer, XRectDamage(XRect(1, 1, 4, 4)));
  EXPECT_EQ(PixelAt(target, 1, 1), 7);
  EXPECT_EQ(PixelAt(target, 3, 3), 5);
  EXPECT_EQ(PixelAt(target, 4, 4), 0);
  EXPECT_EQ(PixelAt(target, 0, 0), 0);
}

TEST(XBufferedLayerTest, ANewLowerLayerMakesEverythingStale) {
  BlockLayer layer(XSize(8, 8), nullptr, XRect());
  XRectListDamage d;
  // With no layer below, the update still uses up the initial damage, so the later damage can come
  // only from the new lower layer.
  layer.AddDamage(d);
  EXPECT_FALSE(layer.NeedsRedraw());
  layer.SetLowerLayer(new PaintLayer(2));
  EXPECT_EQ(layer.GetStaleDamage().GetBounds(), XRect(0, 0, 8, 8));
  EXPECT_EQ(layer.GetDirtyDamage().GetBounds(), XRect(0, 0, 8, 8));
}

TEST(XScreenBufferTest, TheFlaggedBufferIsTheScreenBufferWhileItLives) {
  EXPECT_EQ(XScreenBuffer::GetScreenBuffer(), nullptr);
  {
    XScreenBuffer plain(XSize(4, 4), false);
    EXPECT_EQ(XScreenBuffer::GetScreenBuffer(), nullptr);
    XScreenBuffer older(XSize(4, 4), true);
    {
      XScreenBuffer newer(XSize(4, 4), true);
      EXPECT_EQ(XScreenBuffer::GetScreenBuffer(), &newer);
      EXPECT_EQ(XScreenBuffer::GetScreenBufferCount(), 2);
    }
    // The newer one going does not make the older one current again.
    EXPECT_EQ(XScreenBuffer::GetScreenBuffer(), nullptr);
    EXPECT_EQ(XScreenBuffer::GetScreenBufferCount(), 1);
  }
  EXPECT_EQ(XScreenBuffer::GetScreenBufferCount(), 0);
  // An empty size throws, and the count must stay at 0 because no destructor runs for an object
  // whose constructor failed.
  EXPECT_THROW(XScreenBuffer(XSize(0, 0), true), CMemoryException);
  EXPECT_EQ(XScreenBuffer::GetScreenBufferCount(), 0);
}

}  // namespace
