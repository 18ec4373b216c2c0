/*
 * Paints the lowest layer from a reference-counted image, or in black when there is none. Setting
 * an image raises a flag, which the next damage pass turns into one rectangle and lowers again.
 * Drawing does not look at that flag: it covers whatever damage it is given, loading the image's
 * bytes for that one draw.
 */
#include "framework/graphics/XBackgroundLayer.h"

#include <exception>
#include <memory>

#include "framework/graphics/XDamage.h"
#include "framework/graphics/XImageResource.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XPixelMapDrawer.h"
#include "framework/graphics/XRectFunctors.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

XBackgroundLayer::XBackgroundLayer(XLayer* upper, XImageResource* image) : XLayer(nullptr, upper) {
  SetTag(kTag);
  SetImage(image);
}

XBackgroundLayer::XBackgroundLayer(XLayer* upper, int32_t imageId) : XLayer(nullptr, upper) {
  SetTag(kTag);
  SetImageByID(imageId);
}

XBackgroundLayer::~XBackgroundLayer() {
  if (m_image) m_image->RemoveReference();
}

void XBackgroundLayer::SetImage(XImageResource* image) {
  if (image != m_image && m_image) m_image->RemoveReference();
  m_image = image;
  m_changed = true;
}

void XBackgroundLayer::SetImageByID(int32_t id) {
  XImageResource* image = nullptr;
  if (id >= 1) {
    try {
      image = XMakeImageRef(id);
    } catch (const std::exception& e) {
      XTrace("XWarning", "No background image %d (%s)\n", id, e.what());
    }
  }
  // Reached with no image too, so a low id or a failed creation still replaces the old picture and
  // marks the layer as changed.
  SetImage(image);
}

XImageResource* XBackgroundLayer::GetImage() {
  if (m_image) m_image->AddReference();
  return m_image;
}

void XBackgroundLayer::AddDamage(XDamage& damage) {
  if (!m_changed) return;
  damage.Add(m_image ? m_image->GetBounds() : XRect(0, 0, kNoImageExtent, kNoImageExtent));
  m_changed = false;
}

void XBackgroundLayer::Draw(XDrawer& drawer, const XDamage& damage) {
  try {
    if (!m_image) {
      XEraseFunctor erase(drawer, XColor::kBlack);
      damage.ForEachRect(erase);
      return;
    }
    DrawImage(drawer, damage);
  } catch (const std::exception& e) {
    XTrace("XException", "Drawing the background failed (%s)\n", e.what());
  }
}

void XBackgroundLayer::DrawImage(XDrawer& drawer, const XDamage& damage) {
  struct Unload {
    XImageResource* image;
    ~Unload() { image->UnloadData(); }
  };
  m_image->LoadData();
  // Made only after the load has succeeded; from then on the bytes are let go on every way out,
  // including an exception while drawing.
  Unload unload{m_image};
  if (auto* pixels = dynamic_cast<XPixelMapDrawer*>(&drawer)) {
    XUnpackFunctor unpack(pixels->GetPixelMap(), *m_image);
    damage.ForEachRect(unpack);
    return;
  }
  // The pixel map gives back one reference when it goes, so it gets one of its own and the layer's
  // stays untouched.
  m_image->AddReference();
  XPixelMap whole(m_image);
  XDrawPixelsFunctor draw(drawer, whole);
  damage.ForEachRect(draw);
}
