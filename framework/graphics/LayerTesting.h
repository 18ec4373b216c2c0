#pragma once
// Test doubles for the layers: animations and sprite pictures that paint a
// pixel value of their own over their bounds, a bottom layer that paints
// one value and logs what it was asked to draw, and pixel reading.

#include <string>
#include <vector>

#include "framework/graphics/XAnimationLayer.h"
#include "framework/graphics/XDamage.h"
#include "framework/graphics/XLayer.h"
#include "framework/graphics/XLayerAnimation.h"
#include "framework/graphics/XLayerSprite.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XPixelMapDrawer.h"

namespace layer_testing {

using Rects = std::vector<XRect>;

inline uint8_t PixelAt(XPixelMap& map, int32_t x, int32_t y) {
  XLockGuard lock(map);
  return *map.GetPixelAddress(x, y);
}

// Writes the value over r (in the drawer's coordinates) where the drawer
// may draw, straight into its pixel map.
inline void Paint(XDrawer& drawer, const XRect& r, uint8_t value) {
  auto* pixels = dynamic_cast<XPixelMapDrawer*>(&drawer);
  if (!pixels) return;
  XPixelMap& map = pixels->GetPixelMap();
  const XRect target = XRectIntersection(r + drawer.GetOrigin(), map.GetBounds());
  XLockGuard lock(map);
  for (int32_t y = target.top; y < target.bottom; ++y)
    for (int32_t x = target.left; x < target.right; ++x) *map.GetPixelAddress(x, y) = value;
}

class Collector : public XRectFunctor {
 public:
  void Apply(const XRect& r) override { rects.push_back(r); }
  Rects rects;
};

inline Rects RectsOf(const XDamage& d) {
  Collector c;
  d.ForEachRect(c);
  return c.rects;
}

// The bottom of a stack: paints its value over each damaged rectangle.
class PaintLayer : public XLayer {
 public:
  explicit PaintLayer(uint8_t value, XLayer* upper = nullptr, bool* deleted = nullptr)
      : XLayer(nullptr, upper), m_value(value), m_deleted(deleted) {}
  ~PaintLayer() override {
    if (m_deleted) *m_deleted = true;
  }
  void Draw(XDrawer& drawer, const XDamage& damage) override {
    for (const XRect& r : RectsOf(damage)) {
      drawn.push_back(r);
      Paint(drawer, r, m_value);
    }
  }
  bool NeedsRedraw() override { return !pending.empty(); }
  // Reports the pending rectangles as changed, once.
  void AddDamage(XDamage& damage) override {
    for (const XRect& r : pending) damage.Add(r);
    pending.clear();
  }
  bool HandleMouseDown(const XEvent&) override {
    ++clicks;
    return takesClicks;
  }

  Rects drawn;
  Rects pending;
  int clicks = 0;
  bool takesClicks = false;

 private:
  uint8_t m_value;
  bool* m_deleted;
};

// An animation that paints its value over its bounds.
class FakeAnimation : public XLayerAnimation {
 public:
  FakeAnimation(std::string name, int32_t layer, std::vector<std::string>* log = nullptr)
      : name(std::move(name)), m_layer(layer), m_log(log) {}
  ~FakeAnimation() override {
    if (m_log) m_log->push_back(name + " deleted");
    if (m_container) m_container->RemoveAnimation(this);
  }

  // Joins the layer, as an animation given a container does.
  void JoinLayer(XAnimationLayer& layer, bool attach = true) {
    m_container = &layer;
    m_attached = attach;
    layer.AddAnimation(this);
  }

  // Forgets a container that is gone.
  void LeaveContainer() { m_container = nullptr; }

  bool IsVisible() const override { return visible; }
  bool IsEnabled() const override { return m_enabled; }
  void SetEnabled(bool on) override { m_enabled = on; }
  int32_t GetLayer() const override { return m_layer; }
  void SetLayer(int32_t layer) override {
    if (layer == m_layer) return;
    m_layer = layer;
    if (m_container) m_container->OnAnimationLayerChanged(this);
  }
  XAnimationLayer* GetContainer() const override { return m_container; }
  bool IsAttached() const override { return m_attached; }
  int32_t GetData() const override { return data; }
  bool IsDue() override { return due; }
  void Animate() override {
    ++steps;
    if (m_log) m_log->push_back(name + " steps");
    if (onAnimate) onAnimate(*this);
  }
  void Draw(XDrawer& drawer, const XRect& clip) override {
    drawnClips.push_back(clip);
    Paint(drawer, XRectIntersection(bounds, clip), value);
  }
  XRect GetBounds() override { return bounds; }
  bool HitTest(XPoint p) override { return bounds.Contains(p); }
  bool MouseDown(const XEvent&) override {
    if (m_log) m_log->push_back(name + " down");
    if (onMouseDown) onMouseDown(*this);
    return takesClicks;
  }
  void UpdateChildLayers(XLayerAnimation* neighbour) override {
    if (m_log)
      m_log->push_back(name + " children " +
                       (neighbour ? static_cast<FakeAnimation*>(neighbour)->name : std::string("none")));
  }

  std::string name;
  bool visible = true;
  bool due = true;
  bool takesClicks = true;
  int32_t data = 0;
  uint8_t value = 9;
  XRect bounds;
  int steps = 0;
  Rects drawnClips;
  void (*onAnimate)(FakeAnimation&) = nullptr;
  void (*onMouseDown)(FakeAnimation&) = nullptr;

 private:
  int32_t m_layer;
  bool m_enabled = true;
  XAnimationLayer* m_container = nullptr;
  bool m_attached = false;
  std::vector<std::string>* m_log;
};

// A sprite picture of the id's size (id x id) painting the id's value;
// solid except at its top-left pixel.
class FakeSprite : public XLayerSprite {
 public:
  explicit FakeSprite(int32_t id) : m_id(id) {}
  void Draw(int32_t x, int32_t y, XPixelMap& map, const XRect& clip, int32_t, XFixed, XFixed) override {
    const XRect r =
        XRectIntersection(XRectIntersection(XRect(XPoint(x, y), GetSize()), clip), map.GetBounds());
    XLockGuard lock(map);
    for (int32_t py = r.top; py < r.bottom; ++py)
      for (int32_t px = r.left; px < r.right; ++px) *map.GetPixelAddress(px, py) = uint8_t(m_id);
  }
  bool HitTest(int32_t x, int32_t y, XFixed) override { return !(x == 0 && y == 0); }
  XSize GetSize() override { return XSize(m_id, m_id); }
  int32_t GetID() override { return m_id; }

  static XLayerSprite* Make(int32_t id) { return new FakeSprite(id); }

 private:
  int32_t m_id;
};

}  // namespace layer_testing
