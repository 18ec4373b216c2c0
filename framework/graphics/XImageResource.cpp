/*
 * Makes image objects from resources and unpacks their coded rows into pixel maps. The registry
 * leads from an id to a creator, which wraps the resource handle, and the constructor reads the
 * header into a decoder that also supplies size, origin and depth. An unpack locks the map and the
 * resource, hands the decoder the current bytes, gets a remap table from the subclass and lets the
 * decoder write. The remap state is one static object shared by all images, so what one image
 * draws affects what the next finds noted there.
 */
#include "framework/graphics/XImageResource.h"

#include <array>
#include <cstring>

#include "framework/core/XResource.h"
#include "framework/graphics/XPcxBits.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XRefCreatorRegistry.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

XRefCreatorRegistry<XImageResource>& Registry() {
  // Built on the first call, so it exists even when a creator is registered from another file's
  // static initializer.
  static XRefCreatorRegistry<XImageResource> registry;
  return registry;
}

// The remap table and the colour-matching bookkeeping beside it. The table
// is only ever the identity; the bookkeeping notes which colours it was
// last built for.
struct ZRemapState {
  std::array<uint8_t, 256> table;
  bool matching = true;
  XColorTable lastSource = XColorTable::FromSystemPalette();
  XColorTable lastTarget = XColorTable::FromSystemPalette();
  uint32_t lastGcdPalette = 0;

  ZRemapState() { MakeIdentity(); }
  void MakeIdentity() {
    for (int i = 0; i < 256; ++i) table[size_t(i)] = uint8_t(i);
  }
};

ZRemapState& Remap() {
  static ZRemapState state;
  return state;
}

// What unpacking needs of a locked map; an empty target without pixels.
XUnpackTarget TargetOf(XPixelMap& map) {
  XUnpackTarget target;
  const XSize size = map.GetSize();
  uint8_t* origin = map.GetPixelAddress(0, 0);
  if (!origin || size.width <= 0 || size.height <= 0) return target;
  target.origin = origin;
  // The step is measured between the addresses of rows 0 and 1. A map of one row has no second
  // address to measure, so its row size is used.
  target.stride = size.height > 1 ? map.GetPixelAddress(0, 1) - origin : map.GetRowBytes();
  target.width = size.width;
  target.height = size.height;
  return target;
}

[[noreturn]] void Corrupt(const char* why) {
  XTrace("XWarning", "Corrupt image: %s\n", why);
  throw CResourceException(std::string("the image is damaged: ") + why);
}

}  // namespace

// XImageResource

XImageResource::XImageResource(XResource* resource) : XReferenceCounted(1), m_resource(resource) {}

// Defined here because the header only forward-declares XResource, and unique_ptr needs the
// complete type to delete it.
XImageResource::~XImageResource() = default;

void XImageResource::UnloadData() {
  if (m_resource) m_resource->Unload();
}

void XImageResource::LoadData() {
  if (m_resource) m_resource->Restore();
}

int32_t XImageResource::GetMemorySize() {
  return m_resource ? m_resource->GetPurgeSize() : 0;
}

const uint8_t* XImageResource::GetColorMap(const XColorTable* source, XPixelMap& target) {
  ZRemapState& s = Remap();
  // The noted source colours may change below, so the palette id that described them is forgotten
  // first. XGcdImageResource sets it again after the call.
  s.lastGcdPalette = 0;
  if (!s.matching) return s.table.data();
  const XColorTable& targetColors = XPixelMap::GetStaticColorTable();
  // GCD images pass the noted table itself back in; the address test then skips a comparison that
  // could find no difference.
  const bool sourceChanged = source && source != &s.lastSource && source->Compare(s.lastSource) != 0;
  if (sourceChanged || targetColors.Compare(s.lastTarget) != 0) {
    // A change of the target alone also leads here, and then the source may be null or the noted
    // table itself.
    if (source && source != &s.lastSource) s.lastSource = *source;
    s.lastTarget = targetColors;
    // Pixel values are the shared palette's indices already: the colours
    // are noted, and the table stays the identity.
    s.MakeIdentity();
  }
  return s.table.data();
}

void XImageResource::SetColorMatching(bool on) {
  ZRemapState& s = Remap();
  s.matching = on;
  if (!on) s.MakeIdentity();
}

bool XImageResource::GetColorMatching() {
  return Remap().matching;
}

uint32_t XImageResource::GetLastGcdPaletteId() {
  return Remap().lastGcdPalette;
}

void XImageResource::SetLastGcdPaletteId(uint32_t id) {
  Remap().lastGcdPalette = id;
}

const XColorTable* XImageResource::GetLastSourceColors() {
  return &Remap().lastSource;
}

// XPcxBaseResource

XPcxBaseResource::XPcxBaseResource(XResource* resource) : XImageResource(resource) {}

XPcxBaseResource::~XPcxBaseResource() = default;

void XPcxBaseResource::SetDecoder(std::unique_ptr<XPcxBits> decoder) {
  m_decoder = std::move(decoder);
  m_origin = m_decoder->GetOrigin();
  m_width = int16_t(m_decoder->GetWidth());
  m_height = int16_t(m_decoder->GetHeight());
  m_depth = m_decoder->GetDepth();
}

void XPcxBaseResource::UnpackRect(XPixelMap& map, const XRect& source, const XRect& dest) {
  if (!m_decoder || !m_resource) return;
  XLockGuard mapLock(map);
  XLockGuard resourceLock(*m_resource);
  // UnloadData may have dropped the bytes since the last draw, so the decoder is given their
  // address anew each time, and the lock must last until Unpack is done.
  m_decoder->SetData(static_cast<const uint8_t*>(m_resource->GetData()), m_resource->GetSize());
  const uint8_t* remap = GetRemapTable(map);
  // The decoder clips against the image, the destination and the map
  // together, so a destination that starts outside the map still gets each
  // pixel at its own place.
  m_decoder->Unpack(TargetOf(map), source, dest, remap);
}

void XPcxBaseResource::UnpackAt(XPixelMap& map, const XPoint& point) {
  // Clips in map coordinates, then shifts back to image coordinates. A 30 x 20 image at (-10, -10)
  // in a 12 x 8 map gives the destination (0, 0, 12, 8) and the source (10, 10, 22, 18).
  const XRect dest = XRect(point, GetSize()) & map.GetBounds();
  if (dest.IsEmpty()) return;
  UnpackRect(map, dest - point, dest);
}

int32_t XPcxBaseResource::GetMemorySize() {
  return XImageResource::GetMemorySize() + (m_decoder ? m_decoder->GetMemorySize() : 0);
}

// XPcxResource

XPcxResource::XPcxResource(XResource* resource) : XPcxBaseResource(resource) {
  // Covers the reading of the header and the palette only; UnpackRect takes its own lock for each
  // draw.
  XLockGuard lock(*m_resource);
  auto decoder =
      std::make_unique<XPcxData>(static_cast<const uint8_t*>(m_resource->GetData()), m_resource->GetSize());
  if (const XColorTable* colors = decoder->GetColorTable()) m_colors.emplace(*colors);
  SetDecoder(std::move(decoder));
}

XImageResource* XPcxResource::Create(XResType type, XResId id) {
  auto handle = std::make_unique<XResource>(type, id);
  // The base class puts the handle into its unique_ptr before the bytes are read, so the handle is
  // freed even when the constructor throws on a damaged picture.
  return new XPcxResource(handle.release());
}

const uint8_t* XPcxResource::GetRemapTable(XPixelMap& target) {
  return GetColorMap(GetColorTable(), target);
}

int32_t XPcxResource::GetMemorySize() {
  return XPcxBaseResource::GetMemorySize() + (m_colors ? XColorTable::GetStorageSize() : 0);
}

// XGcdImageResource

XGcdImageResource::XGcdImageResource(XResource* resource) : XPcxBaseResource(resource) {
  XLockGuard lock(*m_resource);
  const int32_t length = m_resource->GetSize();
  // Must come before the copy, which would otherwise read past the end of a short resource.
  if (length < XGcdPcxData::kHeaderCopySize) Corrupt("shorter than a GCD header");
  uint8_t header[XGcdPcxData::kHeaderCopySize];
  // Swapping works in place, so it is done on a copy and the resource's own bytes keep their
  // order.
  std::memcpy(header, m_resource->GetData(), sizeof header);
  if (m_resource->NeedsByteSwap()) XGcdPcxData::SwapHeader(header);
  m_paletteId = XGcdPcxData::ReadPaletteId(header);
  // The decoder gets only the header and the total length here; the coded rows reach it through
  // SetData when something is drawn.
  SetDecoder(std::make_unique<XGcdPcxData>(header, length));
}

XImageResource* XGcdImageResource::Create(XResType type, XResId id) {
  auto handle = std::make_unique<XResource>(type, id);
  return new XGcdImageResource(handle.release());
}

const uint8_t* XGcdImageResource::GetRemapTable(XPixelMap& target) {
  // No palette resource is loaded on this path, so an image whose palette is missing can still be
  // drawn with matching off.
  if (!GetColorMatching()) {
    SetLastGcdPaletteId(0);
    return GetColorMap(nullptr, target);
  }
  const uint8_t* table;
  // The noted colours still belong to this palette, so they are used again. Two draws in a row
  // with palette 300 load it once.
  if (m_paletteId == GetLastGcdPaletteId()) {
    table = GetColorMap(GetLastSourceColors(), target);
  } else {
    XColorTable colors;
    // A missing palette throws here, before GetColorMap, so the noted id and colours still belong
    // together.
    colors.FromPaletteResource(int32_t(m_paletteId));
    table = GetColorMap(&colors, target);
  }
  // Must follow GetColorMap, which sets the id to 0; set earlier, it would be lost and the next
  // draw would load the palette again.
  SetLastGcdPaletteId(m_paletteId);
  return table;
}

// The creator registry

void XRegisterImageCreator(XResType type, XImageCreator creator) {
  Registry().Register(type, creator);
}

bool XIsImageTypeRegistered(XResType type) {
  return Registry().IsRegistered(type);
}

XImageResource* XMakeImageRef(XResId id) {
  return Registry().Make(id);
}

void ClearImageCreators() {
  Registry() = XRefCreatorRegistry<XImageResource>();
}
