#pragma once
// Image resources: run-length coded 8-bit pictures that unpack any
// rectangle of themselves straight into a pixel map, row by row from the
// coded bytes, never held decoded. 'PCX ' resources are PCX files; 'IMG '
// resources are the container's GCD form. Both register their creators by
// resource type; XMakeImageRef makes the image of an id.
//
// Every stored value passes through one process-wide remap table on its way
// into a map. The table is the identity; beside it the process keeps the
// colour-matching flag and the last source and target colour tables seen.

#include <cstdint>
#include <memory>
#include <optional>

#include "framework/core/XGeometry.h"
#include "framework/core/XReferenceCounted.h"
#include "framework/core/XResType.h"
#include "framework/graphics/XColorTable.h"

class XPcxBits;
class XPixelMap;
class XResource;

class XImageResource : public XReferenceCounted {
 public:
  // One reference, the creator's. Owns the handle (none for images made in
  // memory).
  explicit XImageResource(XResource* resource = nullptr);
  ~XImageResource() override;

  // Writes the source rectangle of the image into the destination
  // rectangle of the map, clipped to the map. Here: nothing (images made in
  // memory need only UnpackAt).
  virtual void UnpackRect(XPixelMap& map, const XRect& source, const XRect& dest) {}
  // Writes the image into the map with its top-left corner at the point,
  // clipped to the map.
  virtual void UnpackAt(XPixelMap& map, const XPoint& point) = 0;
  // Lets the resource bytes go, or loads them again.
  virtual void UnloadData();
  virtual void LoadData();
  virtual int32_t GetMemorySize();
  // The remap table from the source colours to the map's.
  virtual const uint8_t* GetColorMap(const XColorTable* source, XPixelMap& target);
  // Here: the colour map of no particular colours.
  virtual const uint8_t* GetRemapTable(XPixelMap& target) { return GetColorMap(nullptr, target); }

  XSize GetSize() const { return {m_width, m_height}; }
  XRect GetBounds() const { return {0, 0, m_width, m_height}; }
  XPoint GetOrigin() const { return m_origin; }
  int16_t GetDepth() const { return m_depth; }
  XResource* GetResource() const { return m_resource.get(); }

  // Turning matching off also makes the remap table the identity.
  static void SetColorMatching(bool on);
  static bool GetColorMatching();
  // The last GCD palette id used (0: none).
  static uint32_t GetLastGcdPaletteId();
  static void SetLastGcdPaletteId(uint32_t id);
  // The copy of the last source table, as GCD images pass it back.
  static const XColorTable* GetLastSourceColors();

 protected:
  std::unique_ptr<XResource> m_resource;
  XPoint m_origin;
  int16_t m_width = -1;
  int16_t m_height = -1;
  int16_t m_depth = -1;
};

// The images that keep PCX-coded pixels.
class XPcxBaseResource : public XImageResource {
 public:
  explicit XPcxBaseResource(XResource* resource);
  ~XPcxBaseResource() override;

  void UnpackRect(XPixelMap& map, const XRect& source, const XRect& dest) override;
  void UnpackAt(XPixelMap& map, const XPoint& point) override;
  int32_t GetMemorySize() override;

  XPcxBits* GetDecoder() const { return m_decoder.get(); }

 protected:
  // Takes the size, origin and depth from the decoder.
  void SetDecoder(std::unique_ptr<XPcxBits> decoder);

  std::unique_ptr<XPcxBits> m_decoder;
};

// A 'PCX ' resource with a copy of its palette's colours.
class XPcxResource : public XPcxBaseResource {
 public:
  static constexpr XResType kType = XMakeResType("PCX ");

  // CResourceException for bytes that are no usable PCX picture.
  explicit XPcxResource(XResource* resource);
  static XImageResource* Create(XResType type, XResId id);

  const uint8_t* GetRemapTable(XPixelMap& target) override;
  int32_t GetMemorySize() override;
  // Null for images above 8 bits.
  const XColorTable* GetColorTable() const { return m_colors ? &*m_colors : nullptr; }

 private:
  std::optional<XColorTable> m_colors;
};

// An 'IMG ' resource: a GCD header naming its palette resource.
class XGcdImageResource : public XPcxBaseResource {
 public:
  static constexpr XResType kType = XMakeResType("IMG ");

  // CResourceException for bytes that are no usable GCD picture.
  explicit XGcdImageResource(XResource* resource);
  static XImageResource* Create(XResType type, XResId id);

  // With matching on, the colours of its 'PAL ' resource (a missing one
  // raises CResourceException).
  const uint8_t* GetRemapTable(XPixelMap& target) override;
  uint32_t GetPaletteId() const { return m_paletteId; }

 private:
  uint32_t m_paletteId = 0;
};

using XImageCreator = XImageResource* (*)(XResType type, XResId id);

// Appends the pair; a null creator is ignored.
void XRegisterImageCreator(XResType type, XImageCreator creator);
bool XIsImageTypeRegistered(XResType type);
// The image of the id with one reference for the caller;
// CResourceException when nothing claims the id.
XImageResource* XMakeImageRef(XResId id);
// Empties the registry (for tests).
void ClearImageCreators();
