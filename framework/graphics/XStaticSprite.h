#pragma once
// A still sprite of a static layer: a sprite picture at a position, drawn
// with a copy mode. It joins its layer's front when made and leaves the
// layer when destroyed, reporting what it covers as damage on each change.

#include <cstdint>
#include <memory>

#include "framework/core/XGeometry.h"
#include "framework/core/XSafePtr.h"

class XEvent;
class XLayerSprite;
class XPixelMap;
class XStaticLayer;

class XStaticSprite : public MSafePtrTarget {
 public:
  // Position (0, 0), no picture (id 0), copy mode 1 (transparent).
  explicit XStaticSprite(XStaticLayer* layer = nullptr);
  virtual ~XStaticSprite();
  XStaticSprite(const XStaticSprite&) = delete;
  XStaticSprite& operator=(const XStaticSprite&) = delete;

  // The picture at the position, cut to the clip; nothing without one.
  virtual void Draw(XPixelMap& map, const XRect& clip);
  virtual void SetCopyMode(int32_t mode);
  // (x, y) from the sprite's top-left; false without a picture.
  virtual bool HitTest(int32_t x, int32_t y);
  // Static sprites take no clicks.
  virtual bool MouseDown(const XEvent& event);
  // With draw, the sprite's area is redrawn over what lies below; without,
  // the layers below are composed there again (the sprite went away).
  virtual void Invalidate(bool draw);
  virtual void SetSpriteID(int32_t id);
  virtual void MoveTo(int32_t x, int32_t y);
  virtual XSize GetSize();

  void MoveBy(int32_t dx, int32_t dy) { MoveTo(m_position.x + dx, m_position.y + dy); }
  XRect GetBounds() { return XRect(m_position, GetSize()); }
  XPoint GetPosition() const { return m_position; }
  int32_t GetSpriteID() const;
  int32_t GetCopyMode() const { return m_copyMode; }
  XStaticLayer* GetLayer() const { return m_layer; }

 private:
  XStaticLayer* m_layer;
  XPoint m_position;
  std::unique_ptr<XLayerSprite> m_sprite;
  int32_t m_copyMode = 1;
};
