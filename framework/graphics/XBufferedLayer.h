#pragma once
// A layer with a pixel buffer of its own. Two damage lists say what to
// redraw: stale, where the layers below must be composed into the buffer
// again, and dirty, where this layer's own content must be drawn again.
// Both start as the whole buffer, so the first update draws everything.

#include <memory>

#include "framework/graphics/XDamage.h"
#include "framework/graphics/XLayer.h"

class XBufferedLayer : public XLayer {
 public:
  // A new buffer of the size (not the screen buffer), owned.
  XBufferedLayer(const XSize& size, XLayer* lower, XLayer* upper);
  // The layer pane's form: a new buffer of the pane's size, the screen
  // buffer when isScreen, owned.
  XBufferedLayer(const XSize& paneSize, bool isScreen, XLayer* lower, XLayer* upper);
  // The given buffer, owned when ownsBuffer.
  XBufferedLayer(XPixelMap* buffer, bool ownsBuffer, XLayer* lower, XLayer* upper);
  ~XBufferedLayer() override;

  // The buffer's pixels of each damaged rectangle go to the drawer.
  void Draw(XDrawer& drawer, const XDamage& damage) override;
  XPixelMap* GetBuffer() override { return m_buffer; }
  XLayer* InvalidateBuffers() override;
  // A new lower layer makes the whole buffer stale and dirty.
  void SetLowerLayer(XLayer* layer) override;
  bool NeedsRedraw() override;
  // The composition step: the layers below first, then the stale area of
  // the buffer composed from them, then the dirty area drawn over it; the
  // damage ends holding every rectangle in which the buffer changed.
  void AddDamage(XDamage& damage) override;

  // This layer's own content must be drawn again there.
  virtual void AddContentDamage(const XRect& r);
  // What lies below must be composed again there, and the content redrawn.
  virtual void InvalidateRect(const XRect& r);
  // Draws this layer's own content of the damage into the buffer.
  virtual void DrawContent(const XDamage& damage) = 0;
  virtual XRectListDamage* CreateDamage() { return new XRectListDamage; }

  const XRect& GetBounds() const { return m_bounds; }
  const XDamage& GetStaleDamage() const { return *m_stale; }
  const XDamage& GetDirtyDamage() const { return *m_dirty; }

 private:
  XRect m_bounds;
  std::unique_ptr<XRectListDamage> m_stale;
  std::unique_ptr<XRectListDamage> m_dirty;
  XPixelMap* m_buffer;
  bool m_ownsBuffer;
};
