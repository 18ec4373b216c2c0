#pragma once
// The buffered layer of still sprites. The sprites stand in a list whose
// front is on top: they are drawn from the back to the front and hit-tested
// from the front to the back; a click no sprite takes goes to the layer
// below.

#include <cstdint>
#include <memory>

#include "framework/core/XGeometry.h"
#include "framework/core/XPtrList.h"
#include "framework/graphics/XBufferedLayer.h"

class XStaticSprite;

// Accepts a sprite whose bounds hold the point and whose picture is solid there.
class XStaticHitTestFilter {
 public:
  virtual ~XStaticHitTestFilter() = default;
  virtual bool Accept(XStaticSprite& sprite, XPoint p);
};

// The inner filter's answer, and then the sprite's mouse-down.
class XStaticMouseDownFilter : public XStaticHitTestFilter {
 public:
  XStaticMouseDownFilter(XStaticHitTestFilter& inner, const XEvent& event) : m_inner(inner), m_event(event) {}
  bool Accept(XStaticSprite& sprite, XPoint p) override;

 private:
  XStaticHitTestFilter& m_inner;
  const XEvent& m_event;
};

class XStaticLayer : public XBufferedLayer {
 public:
  static constexpr uint32_t kTag = XLayerTag("Stat");

  XStaticLayer(const XSize& paneSize, bool isScreen, XLayer* lower, XLayer* upper);
  XStaticLayer(const XSize& size, XLayer* lower, XLayer* upper);
  // Deletes the filter and every sprite still in the list, from the back.
  ~XStaticLayer() override;

  // At the front.
  void AddSprite(XStaticSprite* sprite);
  void RemoveSprite(XStaticSprite* sprite);
  void BringToFront(XStaticSprite* sprite);
  // Directly behind other, or at the back without one.
  void MoveBehind(XStaticSprite* sprite, XStaticSprite* other);

  void DrawContent(const XDamage& damage) override;
  bool HandleMouseDown(const XEvent& event) override;
  // The first sprite from the front that the filter (none: the layer's
  // own) accepts at the point.
  XStaticSprite* FindSpriteAt(XPoint p, XStaticHitTestFilter* filter = nullptr);
  // Made on first use.
  XStaticHitTestFilter& GetHitTestFilter();
  // Replaces (and deletes) the layer's filter; takes over the new one.
  void SetHitTestFilter(XStaticHitTestFilter* filter);

  int32_t GetSpriteCount() const { return m_sprites.GetCount(); }
  // From the front, 0 first; none outside the list.
  XStaticSprite* GetSpriteAt(int32_t index) const;

 private:
  XPtrList<XStaticSprite*> m_sprites;
  std::unique_ptr<XStaticHitTestFilter> m_filter;
};
