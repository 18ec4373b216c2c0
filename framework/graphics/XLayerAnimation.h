#pragma once
// What the animation layer needs of an animation (the animations
// themselves come with the animation classes, which derive from this): its
// flags and layer value, its bounds, stepping, drawing, hit testing and
// the mouse-down, and the re-stacking of its parts. The layer owns the
// animations whose container is set and whose attached flag is set.

#include <cstdint>

#include "framework/core/XGeometry.h"

class XAnimationLayer;
class XDrawer;
class XEvent;

class XLayerAnimation {
 public:
  virtual ~XLayerAnimation() = default;

  virtual bool IsVisible() const = 0;
  virtual bool IsEnabled() const = 0;
  virtual void SetEnabled(bool on) = 0;
  // The stacking value: higher is further in front.
  virtual int32_t GetLayer() const = 0;
  // Stores the value and tells the container (OnAnimationLayerChanged).
  virtual void SetLayer(int32_t layer) = 0;
  virtual XAnimationLayer* GetContainer() const = 0;
  virtual bool IsAttached() const = 0;
  // The first data field, which the layer's lookup compares.
  virtual int32_t GetData() const = 0;

  virtual bool IsDue() = 0;
  virtual void Animate() = 0;
  // Draws into the layer's buffer through the drawer, limited to the clip.
  virtual void Draw(XDrawer& drawer, const XRect& clip) = 0;
  virtual XRect GetBounds() = 0;
  virtual bool HitTest(XPoint p) = 0;
  // True when the animation takes the click.
  virtual bool MouseDown(const XEvent& event) = 0;
  // Called after the layer re-stacked this animation, with the animation
  // it was placed next to (or none).
  virtual void UpdateChildLayers(XLayerAnimation* neighbour) = 0;
  // The container is being destroyed and does not own this animation: it
  // must not be reached through it again.
  virtual void ForgetContainer() {}
};
