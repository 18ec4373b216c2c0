/*
 * Holds pictures of 8-bit palette indices and turns colours into indices and back. One
 * process-wide state carries the palette, a table of its colours and the inverse map:
 * SetStaticPalette fills them, ColorToPixel reads the map, and PixelToColor asks the palette
 * itself. A surface made through NewSurface gets the palette that is set at that moment, so the
 * palette has to be set first. Pixel addresses are given out only under a lock, and copies are
 * carried out by the destination's surface.
 */
#include "framework/graphics/XPixelMap.h"

#include <cstring>
#include <vector>

#include "framework/core/XMemHandle.h"
#include "framework/graphics/CDibG.h"
#include "framework/graphics/CPalId.h"
#include "framework/graphics/XColorTable.h"
#include "framework/graphics/XImageResource.h"
#include "framework/graphics/XInverseColorMap.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

struct StaticPaletteState {
  // Borrowed: nothing here deletes it, so its owner must keep it alive until another palette or
  // null is set.
  CPalId* palette = nullptr;
  XColorTable table;
  // Zero-filled from the start, so that a lookup before the first palette
  // answers 0 instead of reading nothing.
  XMemHandle inverseMap{XPixelMap::kInverseMapSize, true};
};

// The state is built on the first call, so it is ready even for code that runs during static
// initialisation.
StaticPaletteState& Static() {
  static StaticPaletteState state;
  return state;
}

void RebuildInverseMap() {
  StaticPaletteState& s = Static();
  s.inverseMap.SetSize(XPixelMap::kInverseMapSize, true);
  const int n = s.table.GetCount();
  // One 32-bit distance for each cell: 32768 cells need 131072 bytes, and only while the map is
  // built.
  XMemHandle distances(XPixelMap::kInverseMapSize * static_cast<int32_t>(sizeof(uint32_t)));
  std::vector<uint8_t> colors(static_cast<size_t>(n) * 3);
  for (int i = 0; i < n; ++i) {
    XColor c = s.table.GetColor(i);
    colors[3 * i] = c.GetRed();
    colors[3 * i + 1] = c.GetGreen();
    colors[3 * i + 2] = c.GetBlue();
  }
  // Both blocks stay locked until the build returns, because it works through their raw addresses.
  XLockGuard mapLock(s.inverseMap);
  XLockGuard distanceLock(distances);
  BuildInverseColorMap(n, colors.data(), XPixelMap::kInverseMapBits,
                       static_cast<uint32_t*>(distances.GetData()),
                       static_cast<uint8_t*>(s.inverseMap.GetData()));
}

std::unique_ptr<CDibG> NewSurface(const XSize& size, bool makeHeader) {
  auto surface = std::make_unique<CDibG>(makeHeader);
  surface->Create(size, XPixelMap::GetStaticPalette());
  return surface;
}

}  // namespace

XPixelMap::XPixelMap(const XSize& size, int32_t, bool makeHeader) : m_storage(NewSurface(size, makeHeader)) {}

XPixelMap::XPixelMap(const XSize& size, int16_t, const XColorTable*, bool)
    : m_storage(NewSurface(size, false)) {}

XPixelMap::XPixelMap(XImageResource* image) {
  MakeFromImage(image);
}

XPixelMap::XPixelMap(int32_t imageId) {
  MakeFromImage(XMakeImageRef(imageId));
}

// The map owns the surface from here on and deletes it, so it must come from new and have no other
// owner.
XPixelMap::XPixelMap(CDibG* surface) : m_storage(surface) {}

XPixelMap::~XPixelMap() = default;

void XPixelMap::MakeFromImage(XImageResource* image) {
  // Gives the caller's reference back on every way out, also when the depth is refused or
  // unpacking throws.
  struct Release {
    XImageResource* image;
    ~Release() {
      if (image) image->RemoveReference();
    }
  } release{image};
  if (!image) throw CResourceException();
  // Only 8-bit pictures unpack: a map for another would stay blank (-1:
  // an image that does not say).
  if (image->GetDepth() != 8 && image->GetDepth() != -1)
    throw CResourceException("the image is not of 8 bits a pixel");
  // The surface must be in place before UnpackAt, which draws into this map.
  m_storage = NewSurface(image->GetSize(), false);
  image->UnpackAt(*this, XPoint(0, 0));
}

XPixelMap* XPixelMap::Clone() {
  auto copy = std::make_unique<XPixelMap>(GetSize());
  CopyTo(GetSize(), *copy, XPoint(0, 0), nullptr, 0);
  return copy.release();
}

void XPixelMap::SetSize(const XSize& size) {
  // The old surface goes first, so the two never take up memory together. Addresses taken earlier
  // are dead after this.
  m_storage.reset();
  m_storage = NewSurface(size, false);
}

uint8_t* XPixelMap::GetBaseAddress() {
  return GetPixelAddress(0, 0);
}

int32_t XPixelMap::GetByteCount() {
  return m_storage ? m_storage->GetImageSize() : 0;
}

bool XPixelMap::IsTransparentAtScaled(const XPoint& point, const XSize& size) {
  const XSize own = GetSize();
  if (size == own) return IsTransparentAt(point);
  // An empty size would make the divisions below divide by zero.
  if (size.width <= 0 || size.height <= 0) return true;
  // For a 100 x 50 map and a size of 200 x 100, point (50, 20) becomes (25, 10). The products are
  // taken in 64 bits, as two large 32-bit factors could overflow.
  return IsTransparentAt(XPoint(static_cast<int32_t>(int64_t{point.x} * own.width / size.width),
                                static_cast<int32_t>(int64_t{point.y} * own.height / size.height)));
}

bool XPixelMap::IsTransparentAt(const XPoint& point) {
  if (!m_storage || !m_storage->IsValid() || !GetBounds().Contains(point)) return true;
  return m_storage->GetPixel(point) == 0;
}

XSize XPixelMap::GetSize() const {
  return m_storage ? m_storage->GetSize() : XSize();
}
XRect XPixelMap::GetBounds() const {
  return {XPoint(0, 0), GetSize()};
}
int32_t XPixelMap::GetRowBytes() const {
  return m_storage ? m_storage->GetRowBytes() : 0;
}

uint8_t* XPixelMap::GetPixelAddress(int32_t x, int32_t y) {
  if (!IsLocked() || !m_storage || !m_storage->IsValid()) return nullptr;
  return m_storage->GetPixelAddress(x, y);
}

void XPixelMap::CopyBits(const XRect& srcRect, XPixelMap& destMap, const XRect& destRect, const XRect* clip,
                         int flags) {
  if (!m_storage || !destMap.m_storage) return;
  // Only the three known flags pass: 9 becomes 1, for instance.
  destMap.m_storage->CopyScaled(*m_storage, destRect, srcRect, clip,
                                flags & (CDibG::kTransparent | CDibG::kMirrored | CDibG::kFlipped));
}

void XPixelMap::CopyTo(const XSize& size, XPixelMap& destMap, const XPoint& destPoint, const XRect* clip,
                       int flags) {
  CopyBits(XRect(XPoint(0, 0), size), destMap, XRect(destPoint, size), clip, flags);
}

void XPixelMap::SetStaticPalette(CPalId* palette) {
  StaticPaletteState& s = Static();
  s.palette = palette;
  s.table.SetCount(2);
  // Leaving here skips the rebuild, so ColorToPixel goes on answering from the map built last.
  if (!palette || !palette->IsValid()) return;
  platform::PaletteEntries entries{};
  const int n = palette->GetPaletteEntries(0, platform::kPaletteSize, entries.data());
  if (n > 0) {
    s.table.SetCount(static_cast<int16_t>(n));
    for (int i = 0; i < n; ++i)
      s.table.SetColor(i, XColor(entries[i].red, entries[i].green, entries[i].blue));
  } else {
    XTrace("XDebug", "XPixelMap::SetStaticPalette failed to get the palette's colors!\n");
  }
  RebuildInverseMap();
}

void XPixelMap::ResetStaticPaletteState() {
  StaticPaletteState& s = Static();
  s.palette = nullptr;
  s.table = XColorTable();
  XLockGuard lock(s.inverseMap);
  // Cleared in place, not rebuilt, so every colour gives index 0 until a palette is set.
  std::memset(s.inverseMap.GetData(), 0, kInverseMapSize);
}

CPalId* XPixelMap::GetStaticPalette() {
  return Static().palette;
}

const XColorTable& XPixelMap::GetStaticColorTable() {
  return Static().table;
}

XColor XPixelMap::PixelToColor(uint8_t index) {
  CPalId* palette = Static().palette;
  platform::PaletteEntry entry;
  if (!palette || palette->GetPaletteEntries(index, 1, &entry) != 1) {
    XTrace("XDebug", "XPixelMap::PixelToColor failed to get the colors!\n");
    return XColor::kBlack;
  }
  return XColor(entry.red, entry.green, entry.blue);
}

uint8_t XPixelMap::ColorToPixel(const XColor& color) {
  XMemHandle& map = Static().inverseMap;
  XLockGuard lock(map);
  // With 32768 cells for 16777216 colours, 512 colours on average share one answer.
  return static_cast<const uint8_t*>(
      map.GetData())[XInverseMapCell(color.GetRed(), color.GetGreen(), color.GetBlue(), kInverseMapBits)];
}
