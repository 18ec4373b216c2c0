#pragma once
// The rectangle functors the layers hand to their damage: each applies one
// drawing step to a damaged rectangle.

#include "framework/graphics/XColor.h"
#include "framework/graphics/XDamage.h"

class XDrawer;
class XImageResource;
class XLayerAnimation;
class XPixelMap;
class XStaticSprite;

// Fills the rectangle with the colour.
class XEraseFunctor : public XRectFunctor {
 public:
  XEraseFunctor(XDrawer& drawer, const XColor& color) : m_drawer(drawer), m_color(color) {}
  void Apply(const XRect& r) override;

 private:
  XDrawer& m_drawer;
  XColor m_color;
};

// Draws the map's pixels of the rectangle, the map's origin at (0, 0).
class XDrawPixelsFunctor : public XRectFunctor {
 public:
  XDrawPixelsFunctor(XDrawer& drawer, XPixelMap& map) : m_drawer(drawer), m_map(map) {}
  void Apply(const XRect& r) override;

 private:
  XDrawer& m_drawer;
  XPixelMap& m_map;
};

// Unpacks the image's pixels of the rectangle straight into the map.
class XUnpackFunctor : public XRectFunctor {
 public:
  XUnpackFunctor(XPixelMap& map, XImageResource& image) : m_map(map), m_image(image) {}
  void Apply(const XRect& r) override;

 private:
  XPixelMap& m_map;
  XImageResource& m_image;
};

// Draws the sprite when its bounds are not empty and touch the rectangle.
class XDrawStaticFunctor : public XRectFunctor {
 public:
  XDrawStaticFunctor(XPixelMap& map, XStaticSprite& sprite) : m_map(map), m_sprite(sprite) {}
  void Apply(const XRect& r) override;

 private:
  XPixelMap& m_map;
  XStaticSprite& m_sprite;
};

// Draws the animation when its bounds are not empty and touch the rectangle.
class XDrawAnimationFunctor : public XRectFunctor {
 public:
  XDrawAnimationFunctor(XDrawer& drawer, XLayerAnimation& animation)
      : m_drawer(drawer), m_animation(animation) {}
  void Apply(const XRect& r) override;

 private:
  XDrawer& m_drawer;
  XLayerAnimation& m_animation;
};
