#pragma once
// A display layer: one level of the stack a layer pane composes. Each layer
// knows the layer above it (not owned) and the one below it (owned:
// destroying a layer destroys the whole chain below it). Most operations
// pass down the chain; the buffered layers hold pixels, the pane layer at
// the top runs the updates.

#include <cstdint>

#include "framework/core/XGeometry.h"

class XDamage;
class XDrawer;
class XEvent;
class XPixelMap;

class XLayer {
 public:
  // Tag 0, then linked below upper and above lower (either may be none).
  XLayer(XLayer* lower, XLayer* upper);
  // Leaves the upper layer, then deletes the lower one.
  virtual ~XLayer();
  XLayer(const XLayer&) = delete;
  XLayer& operator=(const XLayer&) = delete;

  // Draws the layer's composed pixels of the damage through the drawer.
  virtual void Draw(XDrawer& drawer, const XDamage& damage) = 0;
  // The lower layer's answer; false at the bottom.
  virtual bool HandleMouseDown(const XEvent& event);
  // The lower layer's answer; none at the bottom.
  virtual XPixelMap* GetBuffer();
  // Marks every buffer for a full redraw; answers the bottom layer.
  virtual XLayer* InvalidateBuffers();
  virtual void SetUpperLayer(XLayer* layer);
  virtual void SetLowerLayer(XLayer* layer);
  virtual void RunAnimations();
  // The top of the chain. The pane layer answers with the damage update
  // instead, so asking any layer of a pane's stack brings it up to date.
  virtual XLayer* GetTopLayer();
  virtual bool NeedsRedraw();
  // Composes the chain below into the damage; the bottom clears it.
  virtual void AddDamage(XDamage& damage);
  virtual void DetachUpper() { m_upper = nullptr; }
  virtual void DetachLower() { m_lower = nullptr; }
  virtual void AttachUpper(XLayer* layer) { m_upper = layer; }
  virtual void AttachLower(XLayer* layer) { m_lower = layer; }

  // This layer when its tag matches, else the lower layer's answer.
  XLayer* FindLayer(uint32_t tag);
  uint32_t GetTag() const { return m_tag; }
  XLayer* GetUpperLayer() const { return m_upper; }
  XLayer* GetLowerLayer() const { return m_lower; }

 protected:
  void SetTag(uint32_t tag) { m_tag = tag; }

 private:
  uint32_t m_tag = 0;
  XLayer* m_upper = nullptr;
  XLayer* m_lower = nullptr;
};

// A four-character tag read big-endian: 'Pane' = 0x50616E65.
constexpr uint32_t XLayerTag(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
         uint32_t(uint8_t(s[3]));
}
