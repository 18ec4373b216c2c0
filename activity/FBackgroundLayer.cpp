/*
 * Paints the damaged parts of a picture that stands at an offset, and reports the area to repaint
 * when the picture changes. Both sides move the picture's bounds by the same m_offset, so the
 * reported area is the one that Draw fills.
 */
#include "activity/FBackgroundLayer.h"

#include <exception>

#include "framework/graphics/XColor.h"
#include "framework/graphics/XDamage.h"
#include "framework/graphics/XImageResource.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XPixelMapDrawer.h"
#include "framework/graphics/XRectFunctors.h"
#include "platform/Trace.h"

namespace {

class OffsetUnpack : public XRectFunctor {
 public:
  OffsetUnpack(XPixelMap& map, XImageResource& image, const XRect& area, const XPoint& offset)
      : m_map(map), m_image(image), m_area(area), m_offset(offset) {}
  void Apply(const XRect& r) override {
    const XRect dest = r & m_area;
    if (dest.IsEmpty()) return;
    XRect source = dest;
    // Back to the picture's own coordinates: with an offset of (114, 0), a destination starting at
    // x 200 is read from x 86.
    source.Offset(XPoint(-m_offset.x, -m_offset.y));
    m_image.UnpackRect(m_map, source, dest);
  }

 private:
  XPixelMap& m_map;
  XImageResource& m_image;
  XRect m_area;
  XPoint m_offset;
};

}  // namespace

void FBackgroundLayer::Draw(XDrawer& drawer, const XDamage& damage) {
  try {
    XImageResource* image = PeekImage();
    if (!image) {
      XEraseFunctor erase(drawer, XColor::kBlack);
      damage.ForEachRect(erase);
      return;
    }
    auto* pixels = dynamic_cast<XPixelMapDrawer*>(&drawer);
    if (!pixels) return;
    struct Unload {
      XImageResource* image;
      ~Unload() { image->UnloadData(); }
    };
    image->LoadData();
    // Made only after LoadData has returned, so a failed load is not unloaded, while a throw
    // during unpacking still is.
    Unload unload{image};
    XRect area = image->GetBounds();
    area.Offset(m_offset);
    OffsetUnpack unpack(pixels->GetPixelMap(), *image, area, m_offset);
    damage.ForEachRect(unpack);
  } catch (const std::exception& e) {
    XTrace("XException", "Drawing the background failed (%s)\n", e.what());
  }
}

void FBackgroundLayer::AddDamage(XDamage& damage) {
  if (!IsImageChanged()) return;
  if (XImageResource* image = PeekImage()) {
    XRect bounds = image->GetBounds();
    bounds.Offset(m_offset);
    damage.Add(bounds);
  } else {
    damage.Add(XRect(0, 0, kNoImageExtent, kNoImageExtent));
  }
  // Until the next new picture, further calls add nothing.
  ClearImageChanged();
}
