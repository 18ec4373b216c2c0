#pragma once
// What pixel maps need of an image resource: its size and the unpacking of
// itself into a map. The image formats derive from it and register their
// creators by resource type; XMakeImageRef makes the image of an id.

#include <cstdint>

#include "framework/core/XGeometry.h"
#include "framework/core/XReferenceCounted.h"
#include "framework/core/XResType.h"

class XPixelMap;

class XImageResource : public XReferenceCounted {
 public:
  // One reference, the creator's.
  XImageResource() : XReferenceCounted(1) {}

  // Writes the image into the map with its top-left corner at the point,
  // clipped to the map.
  virtual void UnpackAt(XPixelMap& map, const XPoint& point) = 0;

  XSize GetSize() const { return {m_width, m_height}; }
  XRect GetBounds() const { return {0, 0, m_width, m_height}; }
  XPoint GetOrigin() const { return m_origin; }

 protected:
  XPoint m_origin;
  int16_t m_width = -1;
  int16_t m_height = -1;
  int16_t m_depth = -1;
};

using XImageCreator = XImageResource* (*)(XResType type, XResId id);

// Appends the pair; a null creator is ignored.
void RegisterImageCreator(XResType type, XImageCreator creator);
bool IsImageCreatorRegistered(XResType type);
// The image of the id with one reference for the caller;
// CResourceException when nothing claims the id.
XImageResource* XMakeImageRef(XResId id);
// Empties the registry (for tests).
void ClearImageCreators();
