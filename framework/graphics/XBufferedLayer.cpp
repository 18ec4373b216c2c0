/*
 * Keeps a layer's composed pixels in a buffer and brings them up to date only where something
 * changed. Changes are collected as rectangles between updates; an update composes the lower
 * layers first, draws the layer's own content over them and empties both lists. Drawing then
 * merely copies from the buffer, so it shows the state of the last update.
 */
#include "framework/graphics/XBufferedLayer.h"

#include "framework/graphics/XPixelMapDrawer.h"
#include "framework/graphics/XRectFunctors.h"
#include "framework/graphics/XScreenBuffer.h"

XBufferedLayer::XBufferedLayer(const XSize& size, XLayer* lower, XLayer* upper)
    : XBufferedLayer(new XScreenBuffer(size, false), true, lower, upper) {}

XBufferedLayer::XBufferedLayer(const XSize& paneSize, bool isScreen, XLayer* lower, XLayer* upper)
    : XBufferedLayer(new XScreenBuffer(paneSize, isScreen), true, lower, upper) {}

XBufferedLayer::XBufferedLayer(XPixelMap* buffer, bool ownsBuffer, XLayer* lower, XLayer* upper)
    : XLayer(lower, upper), m_buffer(buffer), m_ownsBuffer(ownsBuffer) {
  m_bounds = m_buffer->GetBounds();
  m_dirty.reset(CreateDamage());
  m_dirty->Set(m_bounds);
  m_stale.reset(CreateDamage());
  m_stale->Set(m_bounds);
}

XBufferedLayer::~XBufferedLayer() {
  if (m_ownsBuffer) delete m_buffer;
}

void XBufferedLayer::Draw(XDrawer& drawer, const XDamage& damage) {
  XDrawPixelsFunctor draw(drawer, *m_buffer);
  damage.ForEachRect(draw);
}

XLayer* XBufferedLayer::InvalidateBuffers() {
  InvalidateRect(m_bounds);
  return XLayer::InvalidateBuffers();
}

void XBufferedLayer::SetLowerLayer(XLayer* layer) {
  XLayer::SetLowerLayer(layer);
  if (!layer || !m_stale) return;
  m_stale->Set(m_bounds);
  m_dirty->Set(m_bounds);
}

bool XBufferedLayer::NeedsRedraw() {
  return XLayer::NeedsRedraw() || !m_stale->IsEmpty() || !m_dirty->IsEmpty();
}

void XBufferedLayer::AddContentDamage(const XRect& r) {
  // Cut to the buffer: in one 50 wide, a rectangle from 40 to 60 counts as 40 to 50.
  m_dirty->Add(XRectIntersection(r, m_bounds));
}

void XBufferedLayer::InvalidateRect(const XRect& r) {
  m_stale->Add(XRectIntersection(r, m_bounds));
  AddContentDamage(r);
}

void XBufferedLayer::AddDamage(XDamage& damage) {
  XLayer::AddDamage(damage);
  if (!damage.IsEmpty() || !m_stale->IsEmpty()) {
    damage.Absorb(*m_stale);
    if (XLayer* lower = GetLowerLayer()) {
      XPixelMapDrawer drawer(*m_buffer);
      lower->Draw(drawer, damage);
    }
    // Composing has painted over this layer's own content there, so the whole composed area must
    // be drawn again, not just what was dirty before.
    m_dirty->Absorb(damage);
    m_stale->Clear();
  }
  if (m_dirty->IsEmpty()) return;
  // With only dirty rectangles the composition above is skipped, and the content is drawn over the
  // pixels already in the buffer.
  damage.Absorb(*m_dirty);
  DrawContent(damage);
  m_dirty->Clear();
}
