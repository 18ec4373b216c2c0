#pragma once
// A background layer whose picture stands at an offset: the activity
// screen's scene sits below its tool bar.

#include "framework/core/XGeometry.h"
#include "framework/graphics/XBackgroundLayer.h"

class FBackgroundLayer : public XBackgroundLayer {
 public:
  using XBackgroundLayer::XBackgroundLayer;

  void SetOffset(const XPoint& offset) { m_offset = offset; }
  const XPoint& GetOffset() const { return m_offset; }

  // The picture's part under each damaged rectangle, moved by the offset;
  // black without a picture. Only pixel-map drawers are drawn into.
  void Draw(XDrawer& drawer, const XDamage& damage) override;
  // When a new picture was set: its bounds at the offset, or the no-image
  // square.
  void AddDamage(XDamage& damage) override;

 private:
  XPoint m_offset;
};
